// Node: actions and scheduled calls, through the director's managers.
#include "platform/engine/Action.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"

namespace engine {

// The action comes back even when there is no director to run it, so a non-null result does not
// mean it is running.
Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director* director = Director::instance();
  if (!director) {
    log("runAction: no director; the action does not run");
    return action;
  }
  // An action started while the node is off stage or paused is added paused, and waits until the
  // node is both on stage and not paused.
  director->actionManager().addAction(action, this, !isActive());
  markDirty();
  return action;
}

// The director is looked up on each call rather than kept, so with none these stop calls do
// nothing.
void Node::stopAction(Action* action) {
  if (Director* director = Director::instance()) director->actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  if (Director* director = Director::instance()) director->actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  if (Director* director = Director::instance()) director->actionManager().removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
  if (Director* director = Director::instance()) director->actionManager().removeAllActionsFromTarget(this);
}

Action* Node::actionByTag(int tag) const {
  Director* director = Director::instance();
  return director ? director->actionManager().actionByTag(tag, this) : nullptr;
}

std::size_t Node::numberOfRunningActions() const {
  Director* director = Director::instance();
  return director ? director->actionManager().numberOfRunningActionsInTarget(this) : 0;
}

// The call is registered under the key together with this node, the same pair that unschedule()
// and isScheduled() pass.
void Node::schedule(Scheduler::Callback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  Director* director = Director::instance();
  if (!director) {
    log("schedule %s: no director; not scheduled", key.c_str());
    return;
  }
  // The last argument starts the call paused unless the node is active, as in runAction().
  director->scheduler().schedule(std::move(callback), this, key, interval, repeat, delay, !isActive());
}

void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
  Director* director = Director::instance();
  if (!director) {
    log("scheduleOnce %s: no director; not scheduled", key.c_str());
    return;
  }
  director->scheduler().scheduleOnce(std::move(callback), this, key, delay, !isActive());
}

void Node::unschedule(const std::string& key) {
  if (Director* director = Director::instance()) director->scheduler().unschedule(key, this);
}

// Goes by the node alone, so it takes no key and covers calls from both schedule() and
// scheduleOnce().
void Node::unscheduleAll() {
  if (Director* director = Director::instance()) director->scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
  Director* director = Director::instance();
  // Without a director the && stops here and the answer is false.
  return director && director->scheduler().isScheduled(key, this);
}

}  // namespace engine

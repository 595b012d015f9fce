/*
 * Keeps one element per node with that node's actions, and steps the unpaused ones on each
 * update(). Removal has two stages: an entry is first marked removed, its action normally stopped,
 * and sweep() erases it later, once no update() is on the stack. That lets an action add or remove
 * actions from inside its own step without shifting the vectors being walked. Lookups therefore
 * have to skip entries already marked.
 */
#include "platform/engine/ActionManager.h"

#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
  for (const auto& element : elements_) {
    if (element->target == target) return element.get();
  }
  return nullptr;
}

// The paused flag belongs to the node's element, so it also pauses or resumes the actions already
// there. The entry takes its reference before the action starts.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->target()) {
    log("runAction: the action already runs on a node; run a clone instead");
    return;
  }
  Element* element = find(target);
  if (!element) {
    elements_.push_back(std::make_unique<Element>());
    element = elements_.back().get();
    element->target = target;
  }
  element->paused = paused;
  element->entries.push_back(Entry{RefPtr<Action>(action), false});
  action->startWithTarget(target);
}

// Marked before stop(), so a removal made from inside stop() finds the entry done and returns.
void ActionManager::removeEntry(Entry& entry) {
  if (entry.removed) return;
  entry.removed = true;
  // Held while stopping: the entry may be its last owner.
  const RefPtr<Action> action = entry.action;
  if (action->target()) action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& element : elements_) {
    for (Entry& entry : element->entries) {
      if (!entry.removed && entry.action.get() == action) {
        removeEntry(entry);
        sweep();
        // Returning is required: sweep() may have erased what both loops iterate over.
        return;
      }
    }
  }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  Element* element = find(target);
  if (!element) return;
  for (Entry& entry : element->entries) {
    if (!entry.removed && entry.action->tag() == tag) {
      removeEntry(entry);
      break;
    }
  }
  sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  Element* element = find(target);
  if (!element) return;
  // By index: stopping an action may add entries.
  for (std::size_t i = 0; i < element->entries.size(); ++i) {
    if (!element->entries[i].removed && element->entries[i].action->tag() == tag) {
      removeEntry(element->entries[i]);
    }
  }
  sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  Element* element = find(target);
  if (!element) return;
  for (std::size_t i = 0; i < element->entries.size(); ++i) removeEntry(element->entries[i]);
  sweep();
}

// Marks the entries without stop(), which could touch the dying node; the null target makes
// update() and sweep() give up on the element.
void ActionManager::forgetTarget(const Node* target) {
  Element* element = find(target);
  if (!element) return;
  for (Entry& entry : element->entries) entry.removed = true;
  element->target = nullptr;
  sweep();
}

void ActionManager::removeAllActions() {
  for (std::size_t e = 0; e < elements_.size(); ++e) {
    for (std::size_t i = 0; i < elements_[e]->entries.size(); ++i) {
      removeEntry(elements_[e]->entries[i]);
    }
  }
  sweep();
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
  const Element* element = find(target);
  if (!element) return nullptr;
  for (const Entry& entry : element->entries) {
    if (!entry.removed && entry.action->tag() == tag) return entry.action.get();
  }
  return nullptr;
}

// Paused actions count too.
std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  const Element* element = find(target);
  if (!element) return 0;
  return static_cast<std::size_t>(
      std::count_if(element->entries.begin(), element->entries.end(), [](const Entry& e) { return !e.removed; }));
}

bool ActionManager::hasActiveActions() const {
  for (const auto& element : elements_) {
    if (element->paused || !element->target) continue;
    for (const Entry& entry : element->entries) {
      if (!entry.removed) return true;
    }
  }
  return false;
}

// Without actions there is no element to mark, so a pause is not remembered; addAction() takes the
// state from its caller.
void ActionManager::pauseTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = false;
}

void ActionManager::sweep() {
  // An update() in progress holds indexes and a raw element pointer; it sweeps by itself when it
  // ends.
  if (updateDepth_ > 0) return;
  for (auto& element : elements_) {
    std::erase_if(element->entries, [](const Entry& e) { return e.removed; });
  }
  std::erase_if(elements_, [](const auto& element) { return element->entries.empty() || !element->target; });
}

void ActionManager::update(float dt) {
  ++updateDepth_;
  // Elements and actions added while stepping start with the next frame.
  const std::size_t elementCount = elements_.size();
  for (std::size_t e = 0; e < elementCount; ++e) {
    // The pointer survives additions to elements_, since the vector holds unique_ptrs; entries are
    // stored by value and may move, hence the fresh index on each access below.
    Element* element = elements_[e].get();
    if (element->paused || !element->target) continue;
    // Keeps the node from being destroyed by one of its own actions until its entries are done.
    const RefPtr<Node> keepAlive(element->target);
    const std::size_t entryCount = element->entries.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
      // The element may have lost its target while an earlier action ran.
      if (!element->target || element->paused) break;
      if (element->entries[i].removed) continue;
      const RefPtr<Action> action = element->entries[i].action;
      action->step(dt);
      // step() may itself have removed the entry, so the flag is read again.
      if (!element->entries[i].removed && action->isDone()) removeEntry(element->entries[i]);
    }
  }
  --updateDepth_;
  sweep();
}

}  // namespace engine

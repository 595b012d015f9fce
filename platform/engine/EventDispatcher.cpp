/*
 * Delivers touches, keys and custom events to registered listeners in a fixed order: negative
 * priorities, then listeners tied to nodes with the frontmost first, then positive priorities.
 * Each dispatch ranks the candidates into a list of its own and calls them one by one until a
 * callback ends the round or stops the event. Removing a listener only marks it; the entry is
 * erased once no dispatch is under way. A touch goes first to listeners that may claim it, and its
 * later phases go only to those that did.
 */
#include "platform/engine/EventDispatcher.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventCustom.h"
#include "platform/engine/EventKeyboard.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerKeyboard.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Touch.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

struct NodeRank {
  int order = -1;  // not met in the tree (yet)
  bool visible = true;
};

// Walks the tree in drawing order and ranks the nodes asked for (the keys of
// ranks), with whether each and all its ancestors are visible; `left` counts
// those still to meet, and the walk stops once it is zero.
void rankNodes(const Node& node, bool visible, int& counter, std::unordered_map<const Node*, NodeRank>& ranks,
               std::size_t& left) {
  const bool shown = visible && node.isVisible();
  const std::vector<Node*>& children = node.children();
  std::size_t i = 0;
  // Children with a negative z order are drawn before their parent, so they get lower ranks; the
  // loop relies on the children being sorted by z order. For a parent with children at -1 and 0,
  // the first child gets 0, the parent 1 and the second child 2.
  for (; left > 0 && i < children.size() && children[i]->localZOrder() < 0; ++i) {
    rankNodes(*children[i], shown, counter, ranks, left);
  }
  if (left == 0) return;
  if (const auto asked = ranks.find(&node); asked != ranks.end() && asked->second.order < 0) {
    asked->second = NodeRank{counter, shown};
    --left;
  }
  // Nodes nobody asked for are counted too; only the relative order of the ranks matters.
  ++counter;
  for (; left > 0 && i < children.size(); ++i) rankNodes(*children[i], shown, counter, ranks, left);
}

bool isCandidate(const EventListener& listener, int type) {
  return listener.isRegistered() && listener.isEnabled() && static_cast<int>(listener.type()) == type;
}

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return autoreleased(new EventListenerTouchOneByOne());
}

// Matches by pointer, so a new touch that reuses an earlier id is not taken for the claimed one.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
  return std::find(claimed_.begin(), claimed_.end(), touch) != claimed_.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  return autoreleased(new EventListenerCustom(eventName, std::move(callback)));
}

// One entry of a dispatch's private list. The pointer does not hold the listener, so entries of
// listeners_ must not be erased while such a list is in use; sweep sees to that.
struct EventDispatcher::Ranked {
  EventListener* listener;
  // Sort key: fixed negative, scene graph (front first), fixed positive.
  int group;
  // Smaller runs first: the negated drawing rank for node listeners, priority and arrival combined
  // for fixed ones.
  long key;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::registerListener(EventListener* listener) {
  listener->registered_ = true;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log("addEventListenerWithSceneGraphPriority: null listener or node");
    return;
  }
  // A listener has a single node or priority, so it must be removed before it can be added again.
  if (listener->registered_) {
    log("addEventListener: the listener is already registered");
    return;
  }
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener) {
    log("addEventListenerWithFixedPriority: null listener");
    return;
  }
  if (listener->registered_) {
    log("addEventListener: the listener is already registered");
    return;
  }
  if (priority == 0) {
    log("addEventListenerWithFixedPriority: priority 0 is the scene graph's; 1 is used");
    priority = 1;
  }
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  registerListener(listener);
}

// Priority 1 places the listener after those of nodes; listeners added this way hear an event in
// the order they were added. The pointer returned is what removeEventListener takes.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
  EventListenerCustom* listener = EventListenerCustom::create(name, std::move(callback));
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

// Only marks the listener, which is enough for a running dispatch to skip it; the caller follows
// with sweep. Clearing the node keeps no pointer to a node that may be about to go.
void EventDispatcher::unregister(EventListener& listener) {
  listener.registered_ = false;
  listener.node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  unregister(*listener);
  sweep();
}

// Listeners with a fixed priority have no node and are not touched here. The recursion follows the
// children the node has now, so a child detached earlier keeps its listeners.
void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
  if (!node) return;
  for (auto& listener : listeners_) {
    if (listener->registered_ && listener->node_ == node) unregister(*listener);
  }
  if (recursive) {
    for (const Node* child : node->children()) removeEventListenersForTarget(child, true);
  }
  sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
  for (auto& listener : listeners_) {
    if (listener->registered_ && listener->type() == EventListener::Type::Custom &&
        static_cast<EventListenerCustom&>(*listener).eventName() == name) {
      unregister(*listener);
    }
  }
  sweep();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& listener : listeners_) unregister(*listener);
  sweep();
}

std::size_t EventDispatcher::listenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->registered_; }));
}

// Does nothing during a dispatch, since erasing could free a listener the ranked list still points
// to. Dispatches may nest; the sweep at the end of the outermost one removes what was marked
// meanwhile.
void EventDispatcher::sweep() {
  if (dispatchDepth_ > 0) return;
  std::erase_if(listeners_, [](const auto& listener) { return !listener->registered_; });
}

// Builds the calling order for one event. With claimedTouch set, the type must be that of touch
// listeners, because the candidates are cast to it.
std::vector<EventDispatcher::Ranked> EventDispatcher::orderedListeners(int type, bool visibleNodesOnly,
                                                                      const Touch* claimedTouch) const {
  const auto candidate = [&](const EventListener& listener) {
    return isCandidate(listener, type) &&
           (!claimedTouch || static_cast<const EventListenerTouchOneByOne&>(listener).hasClaimed(claimedTouch));
  };
  // Only the candidates' nodes are ranked: a walk of the whole tree for each
  // touch moved would cost more than the touch's own work.
  std::unordered_map<const Node*, NodeRank> ranks;
  // Several listeners on one node share one entry, so the size of the map is the number of nodes
  // the walk has to meet.
  for (const auto& listener : listeners_) {
    if (candidate(*listener) && listener->node_) ranks.emplace(listener->node_, NodeRank{});
  }
  const Director* director = Director::instance();
  // Without a running scene no node gets a rank, and only listeners with a fixed priority remain.
  if (const Scene* scene = director ? director->runningScene() : nullptr) {
    int counter = 0;
    std::size_t left = ranks.size();
    if (left > 0) rankNodes(*scene, true, counter, ranks, left);
  }
  std::vector<Ranked> ordered;
  long arrival = 0;
  for (const auto& listener : listeners_) {
    ++arrival;
    if (!candidate(*listener)) continue;
    if (const Node* node = listener->node_) {
      const auto rank = ranks.find(node);
      // Off stage (not in the running scene), paused, or hidden for touches.
      if (rank == ranks.end() || rank->second.order < 0 || !node->isRunning() || node->isPaused()) continue;
      if (visibleNodesOnly && !rank->second.visible) continue;
      // Nodes drawn later lie in front, so the rank is negated: ranks 3 and 7 give keys -3 and -7,
      // and the node with 7 is called first.
      ordered.push_back(Ranked{listener.get(), 1, -static_cast<long>(rank->second.order)});
    } else {
      const int priority = listener->fixedPriority_;
      // Priority decides and arrival breaks ties, as long as fewer than a million listeners are
      // registered. Priority -2 at arrival 5 gives -1999995 and priority -1 at arrival 1 gives
      // -999999, so -2 goes first.
      ordered.push_back(Ranked{listener.get(), priority < 0 ? 0 : 2, priority * 1000000L + arrival});
    }
  }
  // Listeners on the same node have equal keys; the stable sort keeps them in the order they were
  // added.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Ranked& a, const Ranked& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.key < b.key;
  });
  return ordered;
}

void EventDispatcher::forEachListener(int type, bool visibleNodesOnly, Event& event,
                                      const std::function<bool(EventListener&)>& call, const Touch* claimedTouch) {
  if (!enabled_) return;
  // The order is fixed before the first call, so a listener added by a callback does not hear the
  // current event.
  const std::vector<Ranked> ordered = orderedListeners(type, visibleNodesOnly, claimedTouch);
  ++dispatchDepth_;
  for (const Ranked& ranked : ordered) {
    // Held while it runs: a callback may remove its own listener or node.
    const RefPtr<EventListener> listener(ranked.listener);
    // An earlier callback in this round may have removed or disabled this one.
    if (!listener->registered_ || !listener->enabled_) continue;
    const RefPtr<Node> node(listener->node_);
    event.setCurrentTarget(node.get());
    // A call that returns true ends the round, as stopPropagation does.
    if (call(*listener) || event.isStopped()) break;
  }
  --dispatchDepth_;
  sweep();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 location) {
  if (phase == TouchPhase::Began) {
    const auto stale = touches_.find(touchId);
    // A begin without the end of the previous touch of this id cancels that one.
    if (stale != touches_.end()) dispatchTouch(TouchPhase::Cancelled, touchId, stale->second->location());
    const RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(touchId, location));
    touches_[touchId] = touch;
    dispatchTouchPhase(*touch, phase);
    return;
  }
  const auto found = touches_.find(touchId);
  // Moves and ends of a touch that is not under way are dropped.
  if (found == touches_.end()) return;
  const RefPtr<Touch> touch = found->second;
  touch->moveTo(location);
  // Taken out of the map before the callbacks run, so one that begins a new touch with this id
  // does not cancel a touch already ending. The local reference keeps the object alive until they
  // return.
  if (phase != TouchPhase::Moved) touches_.erase(found);
  dispatchTouchPhase(*touch, phase);
}

// A beginning touch is offered to listeners on visible nodes only. Later phases go to the claimers
// even if their node has been hidden since, so a press that hides its button still gets its end.
void EventDispatcher::dispatchTouchPhase(Touch& touch, TouchPhase phase) {
  EventTouch event(phase);
  const int type = static_cast<int>(EventListener::Type::TouchOneByOne);
  const bool began = phase == TouchPhase::Began;
  forEachListener(type, began, event, [&](EventListener& base) {
    auto& listener = static_cast<EventListenerTouchOneByOne&>(base);
    if (began) {
      const bool claimed = listener.onTouchBegan && listener.onTouchBegan(&touch, &event);
      if (!claimed) return false;
      // Claiming and swallowing are separate: a claimer that does not swallow lets listeners
      // behind it claim the same touch, while one that swallows ends the round.
      listener.claimed_.push_back(&touch);
      return listener.swallowTouches_;
    }
    // The claim may have gone since the list was made, if an earlier callback ended this touch in
    // a dispatch of its own.
    if (!listener.hasClaimed(&touch)) return false;
    if (phase != TouchPhase::Moved) std::erase(listener.claimed_, &touch);
    const auto& callback = phase == TouchPhase::Moved   ? listener.onTouchMoved
                           : phase == TouchPhase::Ended ? listener.onTouchEnded
                                                        : listener.onTouchCancelled;
    if (callback) callback(&touch, &event);
    return listener.swallowTouches_;
  }, began ? nullptr : &touch);
  if (phase != TouchPhase::Began && phase != TouchPhase::Moved) {
    // Listeners that did not hear the end (removed, paused) forget the touch too.
    for (auto& listener : listeners_) {
      if (listener->type() == EventListener::Type::TouchOneByOne) {
        std::erase(static_cast<EventListenerTouchOneByOne&>(*listener).claimed_, &touch);
      }
    }
  }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  EventKeyboard event(key, pressed);
  dispatchEvent(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data) {
  EventCustom event(name, data);
  dispatchEvent(event);
}

// Both kinds of event reach listeners on hidden nodes, though not those on paused nodes or outside
// the running scene. The calls return false, so only stopPropagation keeps an event from the
// listeners that follow.
void EventDispatcher::dispatchEvent(Event& event) {
  if (event.type() == Event::Type::Keyboard) {
    auto& keyEvent = static_cast<EventKeyboard&>(event);
    forEachListener(static_cast<int>(EventListener::Type::Keyboard), false, event, [&](EventListener& base) {
      auto& listener = static_cast<EventListenerKeyboard&>(base);
      const auto& callback = keyEvent.isPressed() ? listener.onKeyPressed : listener.onKeyReleased;
      if (callback) callback(keyEvent.keyCode(), &event);
      return false;
    });
  } else if (event.type() == Event::Type::Custom) {
    auto& custom = static_cast<EventCustom&>(event);
    forEachListener(static_cast<int>(EventListener::Type::Custom), false, event, [&](EventListener& base) {
      auto& listener = static_cast<EventListenerCustom&>(base);
      // Custom listeners of all names are ranked together and the name is compared only here.
      if (listener.eventName() == custom.eventName() && listener.callback_) listener.callback_(&custom);
      return false;
    });
  } else {
    log("dispatchEvent: touches go through dispatchTouch");
  }
}

}  // namespace engine

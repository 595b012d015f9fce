// Delivers touches, keys and custom events to listeners, in priority order:
// fixed priorities below 0, then scene-graph listeners from the front-most
// node back (the order in which the scene is drawn, reversed), then fixed
// priorities above 0. Scene-graph listeners hear only while their node is on
// stage and not paused; touches only reach nodes that are visible with all
// their ancestors (a claimed touch still reaches its listener to the end).
// Listeners may be added or removed while an event is being dispatched: added
// ones hear from the next event on, removed ones at once no more.
#pragma once

#include "platform/engine/EventTouch.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/RefPtr.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class Node;
class Touch;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // The dispatcher retains the listener until it is removed. A listener
  // already registered is refused (logged).
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Priority 0 belongs to the scene graph; it is taken as 1 (logged).
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  // A listener for the custom event `name` at fixed priority 1.
  EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);

  void removeEventListener(EventListener* listener);
  // The scene-graph listeners of node (and of its descendants when recursive).
  void removeEventListenersForTarget(const Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& name);
  void removeAllEventListeners();
  [[nodiscard]] std::size_t listenerCount() const;

  // A disabled dispatcher delivers nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  [[nodiscard]] bool isEnabled() const { return enabled_; }

  // A touch phase at a point of the running scene (design units, y up).
  void dispatchTouch(TouchPhase phase, int touchId, Vec2 location);
  void dispatchKey(KeyCode key, bool pressed);
  void dispatchCustomEvent(const std::string& name, void* data = nullptr);
  // Keyboard and custom events made by the caller.
  void dispatchEvent(Event& event);

  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

 private:
  struct Ranked;
  void registerListener(EventListener* listener);
  // claimedTouch: only the touch listeners that claimed it (the others do
  // nothing with its later phases).
  [[nodiscard]] std::vector<Ranked> orderedListeners(int type, bool visibleNodesOnly,
                                                     const Touch* claimedTouch = nullptr) const;
  void forEachListener(int type, bool visibleNodesOnly, Event& event, const std::function<bool(EventListener&)>& call,
                       const Touch* claimedTouch = nullptr);
  void dispatchTouchPhase(Touch& touch, TouchPhase phase);
  void unregister(EventListener& listener);
  void sweep();

  std::vector<RefPtr<EventListener>> listeners_;
  std::map<int, RefPtr<Touch>> touches_;
  int dispatchDepth_ = 0;
  bool enabled_ = true;
};

}  // namespace engine

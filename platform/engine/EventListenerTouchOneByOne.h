// A single-touch listener. onTouchBegan decides whether the listener claims
// the touch; only a claimed touch's moves, end and cancel reach it. A
// swallowing listener that claims a touch keeps it from the listeners after it.
#pragma once

#include "platform/engine/EventListener.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Touch.h"

#include <functional>
#include <vector>

namespace engine {

class Event;

class EventListenerTouchOneByOne : public EventListener {
 public:
  // Autoreleased.
  static EventListenerTouchOneByOne* create();

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  [[nodiscard]] bool isSwallowTouches() const { return swallowTouches_; }
  [[nodiscard]] bool hasClaimed(const Touch* touch) const;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

  bool swallowTouches_ = false;
  std::vector<const Touch*> claimed_;
};

}  // namespace engine

// The event of one touch phase (the Touch itself is the callback's first argument).
#pragma once

#include "platform/engine/Event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventTouch : public Event {
 public:
  explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
  [[nodiscard]] TouchPhase phase() const { return phase_; }

 private:
  TouchPhase phase_;
};

}  // namespace engine

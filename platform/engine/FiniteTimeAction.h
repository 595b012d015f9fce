// An action with a known duration in seconds: what Sequence and Spawn combine.
#pragma once

#include "platform/engine/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
 public:
  [[nodiscard]] float duration() const { return duration_; }
  [[nodiscard]] FiniteTimeAction* clone() const override = 0;

 protected:
  void setDuration(float seconds) { duration_ = seconds < 0.0f ? 0.0f : seconds; }

 private:
  float duration_ = 0.0f;
};

}  // namespace engine

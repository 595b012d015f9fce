// An action spread over its duration: each step adds the frame time and
// applies update(elapsed / duration). Every timed action derives from it.
#pragma once

#include "platform/engine/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override;
  [[nodiscard]] ActionInterval* clone() const override = 0;

  // Seconds run so far (may pass the duration on the last step).
  [[nodiscard]] double elapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float duration) { setDuration(duration); }

 private:
  double elapsed_ = 0.0;
};

}  // namespace engine

// An action that happens at once: its first step applies it and it is done.
#pragma once

#include "platform/engine/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return done_; }
  [[nodiscard]] ActionInstant* clone() const override = 0;

 private:
  bool done_ = false;
};

}  // namespace engine

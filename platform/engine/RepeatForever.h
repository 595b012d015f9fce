// Runs a timed action again and again until it is stopped.
#pragma once

#include "platform/engine/Action.h"
#include "platform/engine/ActionInterval.h"
#include "platform/engine/RefPtr.h"

namespace engine {

class RepeatForever : public Action {
 public:
  // Null for a null action.
  static RepeatForever* create(ActionInterval* action);

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float progress) override;
  void stop() override;
  [[nodiscard]] bool isDone() const override { return false; }
  [[nodiscard]] RepeatForever* clone() const override;

 private:
  explicit RepeatForever(ActionInterval* action) : action_(action) {}

  RefPtr<ActionInterval> action_;
};

}  // namespace engine

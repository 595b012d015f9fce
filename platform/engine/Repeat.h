// Runs an action a given number of times in a row.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/RefPtr.h"

namespace engine {

class Repeat : public ActionInterval {
 public:
  // Null for a null action.
  static Repeat* create(FiniteTimeAction* action, unsigned times);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;
  [[nodiscard]] Repeat* clone() const override;

 private:
  Repeat(FiniteTimeAction* action, unsigned times);

  RefPtr<FiniteTimeAction> action_;
  unsigned times_;
  unsigned done_ = 0;
};

}  // namespace engine

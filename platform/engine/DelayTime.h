// Waits: the pause between the steps of a Sequence.
#pragma once

#include "platform/engine/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

  void update(float) override {}
  [[nodiscard]] DelayTime* clone() const override;

 private:
  explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine

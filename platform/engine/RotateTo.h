// Turns a node to an angle (degrees, clockwise) the short way round.
#pragma once

#include "platform/engine/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] RotateTo* clone() const override;

 private:
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

  float end_;
  float start_ = 0.0f;
  float change_ = 0.0f;
};

}  // namespace engine

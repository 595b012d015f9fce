// Turns a node by an angle (degrees, clockwise; negative: counter-clockwise).
#pragma once

#include "platform/engine/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] RotateBy* clone() const override;

 private:
  RotateBy(float duration, float degrees) : ActionInterval(duration), change_(degrees) {}

  float change_;
  float start_ = 0.0f;
};

}  // namespace engine

// Scales a node to a factor (or separate x and y factors) over a duration.
#pragma once

#include "platform/engine/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] ScaleTo* clone() const override;

 private:
  ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

  float endX_;
  float endY_;
  float startX_ = 1.0f;
  float startY_ = 1.0f;
};

}  // namespace engine

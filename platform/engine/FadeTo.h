// Changes a node's opacity to a value over a duration.
#pragma once

#include "platform/engine/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] FadeTo* clone() const override;

 protected:
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

 private:
  uint8_t end_;
  uint8_t start_ = 255;
};

}  // namespace engine

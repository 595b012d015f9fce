// Fades a node from its current opacity to fully transparent.
#pragma once

#include "platform/engine/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  [[nodiscard]] FadeOut* clone() const override;

 private:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace engine

// Fades a node from its current opacity to fully opaque.
#pragma once

#include "platform/engine/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  [[nodiscard]] FadeIn* clone() const override;

 private:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

}  // namespace engine

/*
 * Maps between the game's design units and the frame's pixels. Nothing derived is stored: each
 * conversion works out scale and viewport afresh from the two sizes, so a resize takes effect at
 * the next call.
 */
#include "platform/engine/View.h"

#include <algorithm>

namespace engine {

void View::setFrameSize(Size pixels) { frameSize_ = pixels; }

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // An empty design area (no view yet) is kept as asked; nothing is drawn then.
  if (width < 0.0f || height < 0.0f) return;
  designSize_ = Size(width, height);
  hasDesignSize_ = true;
  policy_ = policy;
}

Size View::designResolutionSize() const { return hasDesignSize_ ? designSize_ : frameSize_; }

float View::scale() const {
  const Size design = designResolutionSize();
  // Also keeps pixelsToDesign from dividing by zero.
  if (design.width <= 0.0f || design.height <= 0.0f || frameSize_.width <= 0.0f || frameSize_.height <= 0.0f) {
    return 1.0f;
  }
  // The smaller ratio fits both sides: an 800x600 design in a 1600x900 frame gives min(2, 1.5) =
  // 1.5, so it covers 1200x900 with bars of 200 left and right.
  return std::min(frameSize_.width / design.width, frameSize_.height / design.height);
}

Rect View::viewport() const {
  const Size design = designResolutionSize();
  const float s = scale();
  const float width = design.width * s;
  const float height = design.height * s;
  return {(frameSize_.width - width) * 0.5f, (frameSize_.height - height) * 0.5f, width, height};
}

Vec2 View::designToPixels(Vec2 point) const {
  const Rect area = viewport();
  const float s = scale();
  return {area.origin.x + point.x * s, area.origin.y + area.size.height - point.y * s};
}

Vec2 View::pixelsToDesign(Vec2 pixel) const {
  const Rect area = viewport();
  const float s = scale();
  return {(pixel.x - area.origin.x) / s, (area.origin.y + area.size.height - pixel.y) / s};
}

}  // namespace engine

// The view: the frame (the drawable surface, in pixels) and the design
// resolution the game lays itself out in. With the show-all policy the whole
// design area is visible, scaled uniformly and centred (bars fill the rest).
// The director owns one; the frame loop sets the frame size on resizes.
#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
  ShowAll,  // the whole design area visible, uniform scale, centred
};

class View {
 public:
  void setFrameSize(Size pixels);
  [[nodiscard]] Size frameSize() const { return frameSize_; }

  // Negative sizes are ignored.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The frame size until a design resolution is set.
  [[nodiscard]] Size designResolutionSize() const;
  [[nodiscard]] ResolutionPolicy resolutionPolicy() const { return policy_; }

  // The part of the design area on screen, in design units.
  [[nodiscard]] Size visibleSize() const { return designResolutionSize(); }
  [[nodiscard]] Vec2 visibleOrigin() const { return {}; }

  // Drawable pixels per design unit.
  [[nodiscard]] float scale() const;
  // Where the design area lies in the frame, in pixels (origin top left).
  [[nodiscard]] Rect viewport() const;

  // Design units (y up) to drawable pixels (y down) and back.
  [[nodiscard]] Vec2 designToPixels(Vec2 point) const;
  [[nodiscard]] Vec2 pixelsToDesign(Vec2 pixel) const;

 private:
  Size frameSize_;
  Size designSize_;
  bool hasDesignSize_ = false;
  ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
};

}  // namespace engine

// Tells a rotation from a plain resize: a new window size whose longer side
// lies on the other axis turns the screen. Squares turn nothing; the first
// non-square size only sets where the screen stands.
//
//   host::RotationDetector rotation({960, 540});
//   if (auto turned = rotation.resized({540, 960})) ...  // kAndroidOrientationPortrait
#pragma once

#include <optional>

#include "platform/host/OrientationLock.h"

namespace host {

class RotationDetector {
 public:
  explicit RotationDetector(PixelSize initial) : current_(orientationOf(initial)) {}

  // The new orientation when the size turns the screen, else none.
  [[nodiscard]] std::optional<int> resized(PixelSize size);
  // kAndroidOrientation*, or none while the screen has only been square.
  [[nodiscard]] std::optional<int> current() const { return current_; }

 private:
  std::optional<int> current_;
};

}  // namespace host

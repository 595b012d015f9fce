/*
 * Compares each non-square size with the last one: 960x540, then 700x700, then 540x960 reports
 * portrait.
 */
#include "platform/host/RotationDetector.h"

namespace host {

std::optional<int> RotationDetector::resized(PixelSize size) {
  const std::optional<int> now = orientationOf(size);
  if (!now) return std::nullopt;
  const bool turned = current_.has_value() && *current_ != *now;
  current_ = now;
  if (!turned) return std::nullopt;
  return now;
}

}  // namespace host

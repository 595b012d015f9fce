/*
 * Keeps the canvas size in pixels and in points, both renewed together by setSize.
 */
#include "platform/web/WebHostWindow.h"

#include <cmath>

namespace web {

void WebHostWindow::setSize(host::PixelSize pixels, float pixelRatio) {
  pixels_ = pixels;
  // A ratio that cannot divide counts as 1; at ratio 2, 2048 pixels become 1024 points.
  pixelRatio_ = std::isfinite(pixelRatio) && pixelRatio > 0.0f ? pixelRatio : 1.0f;
  points_ = {static_cast<int>(std::lround(static_cast<float>(pixels.width) / pixelRatio_)),
             static_cast<int>(std::lround(static_cast<float>(pixels.height) / pixelRatio_))};
}

host::WindowGeometry WebHostWindow::geometry() const {
  host::WindowGeometry geometry;
  geometry.width = points_.width;
  geometry.height = points_.height;
  return geometry;
}

}  // namespace web

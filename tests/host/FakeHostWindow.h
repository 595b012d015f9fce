// A window for the host's tests: sizes as set, resizes recorded and taken
// at once (points are pixels unless a scale is given).
#pragma once

#include <optional>
#include <vector>

#include "platform/host/HostWindow.h"

namespace hosttest {

class FakeHostWindow final : public host::HostWindow {
 public:
  struct Corner {
    int x = 0;
    int y = 0;
    friend bool operator==(const Corner&, const Corner&) = default;
  };

  explicit FakeHostWindow(host::PixelSize points, int pixelsPerPoint = 1) : points_(points), scale_(pixelsPerPoint) {}

  [[nodiscard]] host::PixelSize pixelSize() const override { return {points_.width * scale_, points_.height * scale_}; }
  [[nodiscard]] host::PixelSize pointSize() const override { return points_; }
  [[nodiscard]] host::WindowGeometry geometry() const override {
    return {place.x, place.y, points_.width, points_.height};
  }
  void resizeTo(host::PixelSize points) override {
    resizes.push_back(points);
    if (!fullscreen) points_ = points;
  }
  // The user drags the window to a new size (not recorded as a host resize).
  void userResize(host::PixelSize points) { points_ = points; }
  [[nodiscard]] bool isFullscreen() const override { return fullscreen; }
  bool setFullscreen(bool on) override {
    fullscreenRequests.push_back(on);
    fullscreen = on;
    return true;
  }
  [[nodiscard]] std::optional<host::WindowGeometry> usableDisplayArea() const override { return display; }
  void moveTo(int x, int y) override {
    moves.push_back({x, y});
    place = {x, y};
  }
  [[nodiscard]] std::optional<float> displayDpi() const override { return dpi; }

  std::vector<host::PixelSize> resizes;
  std::vector<bool> fullscreenRequests;
  Corner place;               // top left corner on the desktop
  std::vector<Corner> moves;  // corners asked for
  std::optional<host::WindowGeometry> display;  // usable area; none: the system does not say
  bool fullscreen = false;
  std::optional<float> dpi;

 private:
  host::PixelSize points_;
  int scale_;
};

}  // namespace hosttest

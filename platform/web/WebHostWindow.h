// The host window of the browser build: the page's canvas. Its size is the
// canvas's drawing buffer (CSS size times the device's pixel ratio), set by
// the page on every resize; a page cannot reshape or place itself, so those
// asks are noted and left.
#pragma once

#include "platform/host/HostWindow.h"

namespace web {

class WebHostWindow final : public host::HostWindow {
 public:
  WebHostWindow(host::PixelSize pixels, float pixelRatio) { setSize(pixels, pixelRatio); }

  void setSize(host::PixelSize pixels, float pixelRatio);

  [[nodiscard]] host::PixelSize pixelSize() const override { return pixels_; }
  [[nodiscard]] host::PixelSize pointSize() const override { return points_; }
  [[nodiscard]] host::WindowGeometry geometry() const override;
  void resizeTo(host::PixelSize points) override { static_cast<void>(points); }
  [[nodiscard]] bool isFullscreen() const override { return false; }
  bool setFullscreen(bool fullscreen) override { return !fullscreen; }
  [[nodiscard]] std::optional<host::WindowGeometry> usableDisplayArea() const override { return std::nullopt; }
  void moveTo(int x, int y) override {
    static_cast<void>(x);
    static_cast<void>(y);
  }
  // CSS counts 96 points to the inch.
  [[nodiscard]] std::optional<float> displayDpi() const override { return 96.0f * pixelRatio_; }

 private:
  host::PixelSize pixels_;
  host::PixelSize points_;
  float pixelRatio_ = 1.0f;
};

}  // namespace web

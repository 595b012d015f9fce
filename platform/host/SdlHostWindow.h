// The host's view of the desktop window (an sdl::Window): sizes, resizing,
// the display's dpi, and fitting a requested size onto the display.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/HostWindow.h"

namespace sdl {
class Window;
}

namespace host {

class SdlHostWindow final : public HostWindow {
 public:
  explicit SdlHostWindow(std::shared_ptr<sdl::Window> window);

  [[nodiscard]] PixelSize pixelSize() const override;
  [[nodiscard]] PixelSize pointSize() const override;
  [[nodiscard]] WindowGeometry geometry() const override;
  void moveTo(int x, int y) override;
  void resizeTo(PixelSize points) override;
  [[nodiscard]] bool isFullscreen() const override;
  bool setFullscreen(bool fullscreen) override;
  [[nodiscard]] std::optional<float> displayDpi() const override;
  [[nodiscard]] std::optional<WindowGeometry> usableDisplayArea() const override;
  // That room's size.
  [[nodiscard]] std::optional<PixelSize> usableDisplaySize() const;
  [[nodiscard]] bool isMinimized() const;
  // The bounds of every display of the desktop, in points.
  [[nodiscard]] static std::vector<WindowGeometry> displayBounds();

 private:
  std::shared_ptr<sdl::Window> window_;
};

// The largest size of the same shape that fits in `room`; the size itself
// when it fits already.
[[nodiscard]] PixelSize fittedSize(PixelSize size, PixelSize room);

}  // namespace host

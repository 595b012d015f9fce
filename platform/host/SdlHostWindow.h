// The host's view of the desktop window (an sdl::Window): sizes, resizing,
// the display's dpi, and fitting a requested size onto the display.
#pragma once

#include <memory>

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
  void resizeTo(PixelSize points) override;
  [[nodiscard]] bool isFullscreen() const override;
  [[nodiscard]] std::optional<float> displayDpi() const override;

  // The usable area of the window's display in points, when SDL knows it.
  [[nodiscard]] std::optional<PixelSize> usableDisplaySize() const;

 private:
  std::shared_ptr<sdl::Window> window_;
};

// The largest size of the same shape that fits in `room`; the size itself
// when it fits already.
[[nodiscard]] PixelSize fittedSize(PixelSize size, PixelSize room);

}  // namespace host

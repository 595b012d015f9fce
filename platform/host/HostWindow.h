// What the host activity needs of the window that plays the phone's screen:
// its sizes, a way to reshape it, and the display it is on. SdlHostWindow is
// the real one; tests give their own.
#pragma once

#include <optional>

#include "platform/host/OrientationLock.h"
#include "platform/host/WindowGeometry.h"

namespace host {

class HostWindow {
 public:
  virtual ~HostWindow() = default;

  // The drawable size in pixels (what the game draws on).
  [[nodiscard]] virtual PixelSize pixelSize() const = 0;
  // The window's size in points, as the window manager counts it.
  [[nodiscard]] virtual PixelSize pointSize() const = 0;
  // Place on the desktop and size, in points.
  [[nodiscard]] virtual WindowGeometry geometry() const = 0;
  // Asks for a new size in points; the resize arrives later as an event.
  virtual void resizeTo(PixelSize points) = 0;
  // A full-screen window keeps the display's shape whatever is asked.
  [[nodiscard]] virtual bool isFullscreen() const = 0;
  // Full screen on the display's resolution, or back to the window; false
  // when the system refused.
  virtual bool setFullscreen(bool fullscreen) = 0;
  // The room the window's inside can take on its display, in points
  // (desktop coordinates): the usable area less the window manager's frame;
  // none when the system does not say.
  [[nodiscard]] virtual std::optional<WindowGeometry> usableDisplayArea() const = 0;
  // Moves the window's top left corner (points, desktop coordinates).
  virtual void moveTo(int x, int y) = 0;
  // Dots per inch of the display the window is on, when the system knows.
  [[nodiscard]] virtual std::optional<float> displayDpi() const = 0;
};

}  // namespace host

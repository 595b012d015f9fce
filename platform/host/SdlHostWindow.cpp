/*
 * Adapts an sdl::Window to the host's window interface, mostly by forwarding calls and rounding
 * the engine's float sizes to whole numbers. Questions about the display go to SDL directly,
 * through the index of the display the window is on. Where SDL gives no usable answer, those
 * methods return none and the caller has to do without. fittedSize() stands apart as plain
 * arithmetic.
 */
#include "platform/host/SdlHostWindow.h"

#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// lround goes to the nearest whole number; a plain cast would cut 539.9 down to 539.
PixelSize rounded(engine::Size size) {
  return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

}  // namespace

SdlHostWindow::SdlHostWindow(std::shared_ptr<sdl::Window> window) : window_(std::move(window)) {}

PixelSize SdlHostWindow::pixelSize() const { return rounded(window_->drawableSize()); }

PixelSize SdlHostWindow::pointSize() const { return rounded(window_->size()); }

WindowGeometry SdlHostWindow::geometry() const {
  const engine::Vec2 place = window_->position();
  const PixelSize size = pointSize();
  return {static_cast<int>(std::lround(place.x)), static_cast<int>(std::lround(place.y)), size.width, size.height};
}

void SdlHostWindow::moveTo(int x, int y) { window_->setPosition(x, y); }

bool SdlHostWindow::isMinimized() const { return window_->isMinimized(); }

std::vector<WindowGeometry> SdlHostWindow::displayBounds() {
  std::vector<WindowGeometry> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int display = 0; display < count; ++display) {
    SDL_Rect bounds{};
    // A display that SDL cannot describe, or that has no area, is skipped, so a position in the
    // result need not be SDL's display index.
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
      displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
  }
  return displays;
}

void SdlHostWindow::resizeTo(PixelSize points) { window_->setSize(points.width, points.height); }

bool SdlHostWindow::isFullscreen() const { return window_->isFullscreen(); }

bool SdlHostWindow::setFullscreen(bool fullscreen) { return window_->setFullscreen(fullscreen); }

std::optional<float> SdlHostWindow::displayDpi() const {
  const int display = SDL_GetWindowDisplayIndex(window_->sdlWindow());
  float diagonal = 0.0f;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return std::nullopt;
  // Written as a negation so that NaN, which fails every comparison, is refused along with zero
  // and negative values.
  if (!(diagonal > 0.0f) || !std::isfinite(diagonal)) return std::nullopt;
  return diagonal;
}

std::optional<WindowGeometry> SdlHostWindow::usableDisplayArea() const {
  const int display = SDL_GetWindowDisplayIndex(window_->sdlWindow());
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return std::nullopt;
  // The window manager's frame takes its share of the room.
  int top = 0, left = 0, bottom = 0, right = 0;
  // Without known border sizes the window is treated as frameless, so the whole usable area counts
  // as room.
  if (SDL_GetWindowBordersSize(window_->sdlWindow(), &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  // The room is where the window's content may lie: usable bounds of 1920x1080 at 0,0 with a title
  // bar of 30 give 1920x1050 at 0,30.
  const WindowGeometry room{bounds.x + left, bounds.y + top, bounds.w - left - right, bounds.h - top - bottom};
  if (room.width <= 0 || room.height <= 0) return std::nullopt;
  return room;
}

std::optional<PixelSize> SdlHostWindow::usableDisplaySize() const {
  const std::optional<WindowGeometry> area = usableDisplayArea();
  if (!area) return std::nullopt;
  return PixelSize{area->width, area->height};
}

PixelSize fittedSize(PixelSize size, PixelSize room) {
  // A size or room without area has no shape to scale, and this also keeps the divisions below
  // from dividing by zero.
  if (size.width <= 0 || size.height <= 0 || room.width <= 0 || room.height <= 0) return size;
  if (size.width <= room.width && size.height <= room.height) return size;
  // The tighter side decides: 1000x2000 in a room of 1920x1000 gives the smaller of 1.92 and 0.5,
  // so the result is 500x1000.
  const double scale =
      std::min(static_cast<double>(room.width) / size.width, static_cast<double>(room.height) / size.height);
  // Rounding down keeps the result inside the room. The floor of 1 matters for extreme shapes:
  // 4000x1 in 1000x1000 would otherwise end up with height 0.
  return {std::max(1, static_cast<int>(std::floor(size.width * scale))),
          std::max(1, static_cast<int>(std::floor(size.height * scale)))};
}

}  // namespace host

#include "platform/host/SdlHostWindow.h"

#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

PixelSize rounded(engine::Size size) {
  return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

}  // namespace

SdlHostWindow::SdlHostWindow(std::shared_ptr<sdl::Window> window) : window_(std::move(window)) {}

PixelSize SdlHostWindow::pixelSize() const { return rounded(window_->drawableSize()); }

PixelSize SdlHostWindow::pointSize() const { return rounded(window_->size()); }

void SdlHostWindow::resizeTo(PixelSize points) { window_->setSize(points.width, points.height); }

bool SdlHostWindow::isFullscreen() const { return window_->isFullscreen(); }

std::optional<float> SdlHostWindow::displayDpi() const {
  const int display = SDL_GetWindowDisplayIndex(window_->sdlWindow());
  float diagonal = 0.0f;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return std::nullopt;
  if (!(diagonal > 0.0f) || !std::isfinite(diagonal)) return std::nullopt;
  return diagonal;
}

std::optional<PixelSize> SdlHostWindow::usableDisplaySize() const {
  const int display = SDL_GetWindowDisplayIndex(window_->sdlWindow());
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return std::nullopt;
  if (bounds.w <= 0 || bounds.h <= 0) return std::nullopt;
  return PixelSize{bounds.w, bounds.h};
}

PixelSize fittedSize(PixelSize size, PixelSize room) {
  if (size.width <= 0 || size.height <= 0 || room.width <= 0 || room.height <= 0) return size;
  if (size.width <= room.width && size.height <= room.height) return size;
  const double scale =
      std::min(static_cast<double>(room.width) / size.width, static_cast<double>(room.height) / size.height);
  return {std::max(1, static_cast<int>(std::floor(size.width * scale))),
          std::max(1, static_cast<int>(std::floor(size.height * scale)))};
}

}  // namespace host

/*
 * Opens the desktop window and passes calls on to SDL for its size, place, title, icon and full
 * screen state. Everything acts on the single handle that open() fills in, so a caller gets either
 * a usable window or null. The video subsystem must be ready before SDL_CreateWindow; runtime_ is
 * declared ahead of window_, so on destruction the window goes first and the subsystem after it.
 */
#include "platform/sdl/Window.h"

#include "platform/engine/Log.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlImage.h"

namespace sdl {

std::shared_ptr<Window> Window::open(const WindowOptions& options) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new. On the
  // early returns below, the pointer cleans up whatever was already set up.
  std::shared_ptr<Window> window(new Window());
  if (!window->runtime_.ready()) {
    engine::log("sdl: no video: %s", SDL_GetError());
    return nullptr;
  }
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Each side falls back by itself when zero or negative: 480 x 0 opens as 480 x 600.
  const int width = options.width > 0 ? options.width : 800;
  const int height = options.height > 0 ? options.height : 600;
  window->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, width, height, flags));
  if (!window->window_) {
    engine::log("sdl: cannot open a %dx%d window: %s", width, height, SDL_GetError());
    return nullptr;
  }
  return window;
}

Window::~Window() = default;

uint32_t Window::id() const { return SDL_GetWindowID(window_.get()); }

engine::Size Window::size() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_.get(), width, height); }

engine::Size Window::drawableSize() const {
  int w = 0;
  int h = 0;
  // Pixels, not points: at a scale of 2, a 480 x 800 window gives 960 x 1600 here, while size()
  // still gives 480 x 800.
  SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 Window::position() const {
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

void Window::setPosition(int x, int y) { SDL_SetWindowPosition(window_.get(), x, y); }

void Window::setMinimumSize(int width, int height) {
  SDL_SetWindowMinimumSize(window_.get(), width, height);
}

bool Window::setFullscreen(bool fullscreen) {
  // SDL returns 0 on success, so true means the switch was accepted; flags of 0 go back to a
  // window.
  return SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::isFullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test also
  // recognises the mode that open() and setFullscreen() ask for.
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::isMinimized() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

bool Window::setIcon(const std::string& pngPath) {
  const SurfacePtr icon = loadPngSurface(pngPath);
  if (!icon) return false;
  // SDL copies the pixels, so the surface may go when this method returns.
  SDL_SetWindowIcon(window_.get(), icon.get());
  return true;
}

std::string Window::title() const { return SDL_GetWindowTitle(window_.get()); }

}  // namespace sdl

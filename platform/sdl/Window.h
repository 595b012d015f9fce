// The desktop window: owns the SDL_Window (HiDPI-aware, resizable) and keeps
// the video subsystem alive while it exists. The render backend and the event
// source share it; the host keeps a reference to toggle full screen, resize
// it or read its size and position.
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/WindowOptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdl {

class Window {
 public:
  // Null (and one engine log line) when the window cannot be opened.
  [[nodiscard]] static std::shared_ptr<Window> open(const WindowOptions& options);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  [[nodiscard]] SDL_Window* sdlWindow() const { return window_.get(); }
  [[nodiscard]] uint32_t id() const;

  // Size in points (what the window manager calls the window's size).
  [[nodiscard]] engine::Size size() const;
  void setSize(int width, int height);
  // Size in drawable pixels (larger than size() on HiDPI screens).
  [[nodiscard]] engine::Size drawableSize() const;
  [[nodiscard]] engine::Vec2 position() const;
  void setPosition(int x, int y);
  void setMinimumSize(int width, int height);

  // Full screen on the desktop's resolution, or back to the window.
  bool setFullscreen(bool fullscreen);
  [[nodiscard]] bool isFullscreen() const;
  [[nodiscard]] bool isMinimized() const;

  void setTitle(const std::string& title);
  // The window manager's icon, from a PNG; false when it cannot be read.
  bool setIcon(const std::string& pngPath);
  [[nodiscard]] std::string title() const;

 private:
  Window() = default;

  SdlRuntime runtime_{SDL_INIT_VIDEO};
  WindowPtr window_;
};

}  // namespace sdl

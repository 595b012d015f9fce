// The desktop backend: a real window with its renderer, SDL_ttf fonts,
// SDL_mixer audio (null when there is no audio device: silent) and the
// window's events, bundled as an engine::Backend. The host keeps the
// WindowBackend to reach the window (full screen, size, position):
//
//   auto desktop = sdl::WindowBackend::open({"Pyramid", 480, 800});
//   director.setBackend(desktop->backend());
//   desktop->window().setFullscreen(true);
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowOptions.h"

#include <memory>
#include <optional>

namespace sdl {

class DeferredAudioBackend;
class SdlRenderBackend;

class WindowBackend {
 public:
  // nullopt (and an engine log line) when there is no display or no renderer.
  [[nodiscard]] static std::optional<WindowBackend> open(const WindowOptions& options);

  [[nodiscard]] const engine::Backend& backend() const { return backend_; }
  [[nodiscard]] Window& window() const { return *window_; }
  [[nodiscard]] std::shared_ptr<Window> sharedWindow() const { return window_; }
  [[nodiscard]] std::shared_ptr<SdlRenderBackend> renderer() const { return renderer_; }
  // Opens the audio device of a backend opened with openAudioLater (once;
  // nothing otherwise).
  void openAudio() const;

 private:
  WindowBackend() = default;

  std::shared_ptr<Window> window_;
  std::shared_ptr<SdlRenderBackend> renderer_;
  std::shared_ptr<DeferredAudioBackend> laterAudio_;  // null: opened with the window
  engine::Backend backend_;
};

// The bundle alone, for callers that need no window handle.
[[nodiscard]] std::optional<engine::Backend> createWindowBackend(const WindowOptions& options);

}  // namespace sdl

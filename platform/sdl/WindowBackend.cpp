/*
 * Builds the desktop's engine backend in order of dependence: the window, then the renderer and
 * the event source that share it. A missing window or renderer ends the opening with nullopt,
 * whereas missing audio just leaves the game silent. Audio is opened at once or handed over as a
 * function to call later.
 */
#include "platform/sdl/WindowBackend.h"

#include "platform/engine/Log.h"
#include "platform/sdl/DeferredAudioBackend.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlFontBackend.h"
#include "platform/sdl/SdlRenderBackend.h"

namespace sdl {
namespace {

std::shared_ptr<engine::AudioBackend> openAudioDevice() {
  std::shared_ptr<engine::AudioBackend> audio = SdlAudioBackend::open();
  if (!audio) engine::log("sdl: no audio device, sound is off");
  return audio;
}

}  // namespace

void WindowBackend::openAudio() const {
  if (laterAudio_) laterAudio_->open();
}

std::optional<WindowBackend> WindowBackend::open(const WindowOptions& options) {
  WindowBackend desktop;
  desktop.window_ = Window::open(options);
  if (!desktop.window_) return std::nullopt;
  desktop.renderer_ = SdlRenderBackend::createForWindow(desktop.window_, options.sharedMemoryFrame);
  if (!desktop.renderer_) {
    engine::log("sdl: no renderer for the window: %s", SDL_GetError());
    return std::nullopt;
  }
  desktop.backend_.render = desktop.renderer_;
  desktop.backend_.fonts = std::make_shared<SdlFontBackend>();
  if (options.openAudioLater) {
    // The function itself is passed, not its result, so no device is opened here. laterAudio_ and
    // the bundle share one object, which lets openAudio() reach the backend the engine plays
    // through.
    desktop.laterAudio_ = std::make_shared<DeferredAudioBackend>(openAudioDevice);
    desktop.backend_.audio = desktop.laterAudio_;
  } else {
    desktop.backend_.audio = openAudioDevice();
  }
  desktop.backend_.events = std::make_shared<SdlEventSource>(desktop.window_);
  return desktop;
}

std::optional<engine::Backend> createWindowBackend(const WindowOptions& options) {
  auto desktop = WindowBackend::open(options);
  if (!desktop) return std::nullopt;
  // Copies the bundle before desktop goes; its shared pointers keep the parts alive.
  return desktop->backend();
}

}  // namespace sdl

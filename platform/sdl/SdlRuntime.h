// Keeps SDL, SDL_image and SDL_ttf initialised while any backend part needs
// them. Every part holds one; the first in the process initialises the
// libraries, the last one out shuts them down (SDL_mixer's decoders too), so
// creating several, or one after another, is safe. Subsystems (video, audio,
// events) are counted by SDL itself.
#pragma once

#include <cstdint>

namespace sdl {

class SdlRuntime {
 public:
  // subsystems: SDL_INIT_* flags on top of the core (0: none, e.g. headless).
  explicit SdlRuntime(uint32_t subsystems = 0);
  ~SdlRuntime();
  SdlRuntime(const SdlRuntime&) = delete;
  SdlRuntime& operator=(const SdlRuntime&) = delete;

  // False when SDL or one of the requested subsystems could not start;
  // SDL_GetError() tells why.
  [[nodiscard]] bool ready() const { return ready_; }

  // How many runtimes are alive in the process (tests).
  [[nodiscard]] static int liveCount();

 private:
  uint32_t subsystems_ = 0;
  bool coreHeld_ = false;
  bool ready_ = false;
};

}  // namespace sdl

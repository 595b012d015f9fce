#include "platform/sdl/SdlRuntime.h"

#include "platform/sdl/MixerLibrary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <mutex>

namespace sdl {

namespace {

std::mutex& runtimeMutex() {
  static std::mutex mutex;
  return mutex;
}

int coreUsers = 0;  // guarded by runtimeMutex()

// Surfaces, the software renderer, SDL_ttf and SDL_image need no SDL_Init:
// headless mode starts no subsystem at all (SDL_Init would also connect to
// D-Bus). SDL_Quit at the end still frees SDL's own state.
bool startCore() {
  if (TTF_Init() != 0) {
    SDL_Quit();
    return false;
  }
  // PNG is all we load; a failure here still leaves BMP and the built-in decoders.
  IMG_Init(IMG_INIT_PNG);
  return true;
}

void stopCore() {
  // The decoders an audio backend loaded, if any.
  if (const MixerLibrary* mixer = MixerLibrary::loaded()) mixer->quit();
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

}  // namespace

SdlRuntime::SdlRuntime(uint32_t subsystems) {
  std::lock_guard lock(runtimeMutex());
  if (coreUsers == 0 && !startCore()) return;
  ++coreUsers;
  coreHeld_ = true;
  if (subsystems != 0 && SDL_InitSubSystem(subsystems) != 0) return;
  subsystems_ = subsystems;
  ready_ = true;
}

SdlRuntime::~SdlRuntime() {
  std::lock_guard lock(runtimeMutex());
  if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
  if (coreHeld_ && --coreUsers == 0) stopCore();
}

int SdlRuntime::liveCount() {
  std::lock_guard lock(runtimeMutex());
  return coreUsers;
}

}  // namespace sdl

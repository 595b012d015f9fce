#include "platform/sdl/MixerLibrary.h"

#include "platform/engine/Log.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace sdl {
namespace {

// The run-time name of the library the build was made against (Debian's
// libsdl2-mixer-2.0-0).
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

std::atomic<const MixerLibrary*> loadedLibrary{nullptr};

template <class Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// Null when the library or one of its functions is missing.
const MixerLibrary* open() {
  // Kept loaded for the rest of the process, as a linked library would be.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    engine::log("sdl: no sound: %s", dlerror());
    return nullptr;
  }
  static MixerLibrary library;
  const bool complete =
      resolve(handle, "Mix_Init", library.init) && resolve(handle, "Mix_Quit", library.quit) &&
      resolve(handle, "Mix_OpenAudio", library.openAudio) &&
      resolve(handle, "Mix_AllocateChannels", library.allocateChannels) &&
      resolve(handle, "Mix_CloseAudio", library.closeAudio) && resolve(handle, "Mix_LoadWAV_RW", library.loadWavRw) &&
      resolve(handle, "Mix_FreeChunk", library.freeChunk) &&
      resolve(handle, "Mix_GroupAvailable", library.groupAvailable) &&
      resolve(handle, "Mix_GroupOldest", library.groupOldest) &&
      resolve(handle, "Mix_HaltChannel", library.haltChannel) && resolve(handle, "Mix_Volume", library.volume) &&
      resolve(handle, "Mix_SetPanning", library.setPanning) &&
      resolve(handle, "Mix_PlayChannelTimed", library.playChannelTimed);
  if (!complete) {
    engine::log("sdl: no sound: %s lacks a function", kLibraryName);
    return nullptr;
  }
  return &library;
}

}  // namespace

const MixerLibrary* MixerLibrary::load() {
  static std::once_flag once;
  std::call_once(once, [] { loadedLibrary = open(); });
  return loadedLibrary;
}

const MixerLibrary* MixerLibrary::loaded() { return loadedLibrary; }

}  // namespace sdl

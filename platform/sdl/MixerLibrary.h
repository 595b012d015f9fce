// SDL_mixer, loaded when sound is first needed instead of with the program:
// the library and the forty-odd decoder libraries it stands on would
// otherwise be mapped and linked before the first frame of every start.
//
//   if (const sdl::MixerLibrary* mixer = sdl::MixerLibrary::load()) mixer->openAudio(...);
#pragma once

#include <SDL_mixer.h>

namespace sdl {

struct MixerLibrary {
  // The library, loaded on the first call; null (logged once) when it is
  // missing or lacks a function: the game is silent then.
  [[nodiscard]] static const MixerLibrary* load();
  // The library once load() has succeeded; null before (nothing to shut down).
  [[nodiscard]] static const MixerLibrary* loaded();

  decltype(&Mix_Init) init = nullptr;
  decltype(&Mix_Quit) quit = nullptr;
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
  decltype(&Mix_GroupOldest) groupOldest = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  decltype(&Mix_SetPanning) setPanning = nullptr;
  decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
};

}  // namespace sdl

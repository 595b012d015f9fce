// The engine's AudioBackend over SDL_mixer. Effects (WAV, MP3, OGG: whatever
// Mix_LoadWAV reads) are loaded once per path and kept. Each play gets its own
// mixer channel with its own volume (gain 0..1) and panning (-1 left .. 1
// right). Pitch cannot be changed by SDL_mixer: any pitch plays as 1.
//
// With no audio device (no sound card, no sound server) open() fails quietly
// and every call answers false: the engine goes on silently.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/MixerLibrary.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRuntime.h"

#include <map>
#include <memory>
#include <string>

namespace sdl {

class SdlAudioBackend final : public engine::AudioBackend {
 public:
  // Null when no audio device can be opened.
  [[nodiscard]] static std::shared_ptr<SdlAudioBackend> open();

  SdlAudioBackend();  // check isOpen()
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  [[nodiscard]] bool isOpen() const { return open_; }

  bool preloadEffect(const std::string& fullPath) override;
  bool playEffect(const std::string& fullPath, float pitch, float pan, float gain) override;

  [[nodiscard]] int loadedCount() const { return static_cast<int>(chunks_.size()); }

 private:
  [[nodiscard]] Mix_Chunk* chunk(const std::string& fullPath);
  [[nodiscard]] int freeChannel() const;

  SdlRuntime runtime_{SDL_INIT_AUDIO};  // first: outlives the mixer and the chunks
  const MixerLibrary* mixer_ = nullptr;  // loaded when the first backend opens
  bool open_ = false;
  std::map<std::string, ChunkPtr> chunks_;
};

}  // namespace sdl

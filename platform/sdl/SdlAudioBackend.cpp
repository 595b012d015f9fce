#include "platform/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {

constexpr int kChannels = 16;     // effects that may sound at once
constexpr int kChunkSize = 1024;  // samples a buffer: short latency for clicks

Uint8 panVolume(float share) {
  return static_cast<Uint8>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::open() {
  auto audio = std::make_shared<SdlAudioBackend>();
  if (!audio->isOpen()) return nullptr;
  return audio;
}

SdlAudioBackend::SdlAudioBackend() {
  if (!runtime_.ready()) return;
  // A driver that lists no output device has nothing to open; trying anyway
  // makes ALSA print a screenful on a machine without a sound card.
  if (SDL_GetNumAudioDevices(0) == 0) {
    SDL_SetError("no audio output device");
    return;
  }
  // Loads the decoders once per process; SdlRuntime unloads them at the end.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Several backends share one device: SDL_mixer counts the opens.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) return;
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!open_) return;
  chunks_.clear();  // Mix_FreeChunk first stops the channels playing it
  Mix_CloseAudio();
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& fullPath) {
  if (!open_ || fullPath.empty()) return nullptr;
  if (auto found = chunks_.find(fullPath); found != chunks_.end()) return found->second.get();
  // The file is opened and closed here: SDL_mixer 2.6 leaks the stream of a
  // file it cannot decode when it is asked to close it itself.
  const StreamPtr file(SDL_RWFromFile(fullPath.c_str(), "rb"));
  if (!file) return nullptr;
  ChunkPtr loaded(Mix_LoadWAV_RW(file.get(), 0));
  if (!loaded) return nullptr;
  Mix_Chunk* raw = loaded.get();
  chunks_.emplace(fullPath, std::move(loaded));
  return raw;
}

bool SdlAudioBackend::preloadEffect(const std::string& fullPath) { return chunk(fullPath) != nullptr; }

int SdlAudioBackend::freeChannel() const {
  const int free = Mix_GroupAvailable(-1);
  if (free != -1) return free;
  // All busy: the effect that started first gives way.
  const int oldest = Mix_GroupOldest(-1);
  if (oldest != -1) Mix_HaltChannel(oldest);
  return oldest;
}

bool SdlAudioBackend::playEffect(const std::string& fullPath, float pitch, float pan, float gain) {
  Mix_Chunk* effect = chunk(fullPath);
  if (effect == nullptr) return false;
  const int channel = freeChannel();
  if (channel == -1) return false;
  // Volume and panning belong to the channel, set before it starts: two
  // plays of one effect keep their own gain.
  const float safeGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
  Mix_Volume(channel, static_cast<int>(std::lround(safeGain * MIX_MAX_VOLUME)));
  const float safePan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  Mix_SetPanning(channel, panVolume(1.0f - safePan), panVolume(1.0f + safePan));
  return Mix_PlayChannel(channel, effect, 0) != -1;
}

}  // namespace sdl

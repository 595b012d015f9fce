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
  mixer_ = MixerLibrary::load();
  if (mixer_ == nullptr) {
    SDL_SetError("SDL_mixer cannot be loaded");
    return;
  }
  // A driver that lists no output device has nothing to open; trying anyway
  // makes ALSA print a screenful on a machine without a sound card.
  if (SDL_GetNumAudioDevices(0) == 0) {
    SDL_SetError("no audio output device");
    return;
  }
  // Loads the decoders once per process; SdlRuntime unloads them at the end.
  mixer_->init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Several backends share one device: SDL_mixer counts the opens.
  if (mixer_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) return;
  mixer_->allocateChannels(kChannels);
  open_ = true;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!open_) return;
  chunks_.clear();  // Mix_FreeChunk first stops the channels playing it
  mixer_->closeAudio();
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& fullPath) {
  if (!open_ || fullPath.empty()) return nullptr;
  if (auto found = chunks_.find(fullPath); found != chunks_.end()) return found->second.get();
  // The file is opened and closed here: SDL_mixer 2.6 leaks the stream of a
  // file it cannot decode when it is asked to close it itself.
  const StreamPtr file(SDL_RWFromFile(fullPath.c_str(), "rb"));
  if (!file) return nullptr;
  ChunkPtr loaded(mixer_->loadWavRw(file.get(), 0));
  if (!loaded) return nullptr;
  Mix_Chunk* raw = loaded.get();
  chunks_.emplace(fullPath, std::move(loaded));
  return raw;
}

bool SdlAudioBackend::preloadEffect(const std::string& fullPath) { return chunk(fullPath) != nullptr; }

int SdlAudioBackend::freeChannel() const {
  const int free = mixer_->groupAvailable(-1);
  if (free != -1) return free;
  // All busy: the effect that started first gives way.
  const int oldest = mixer_->groupOldest(-1);
  if (oldest != -1) mixer_->haltChannel(oldest);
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
  mixer_->volume(channel, static_cast<int>(std::lround(safeGain * MIX_MAX_VOLUME)));
  const float safePan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  mixer_->setPanning(channel, panVolume(1.0f - safePan), panVolume(1.0f + safePan));
  return mixer_->playChannelTimed(channel, effect, 0, -1) != -1;
}

}  // namespace sdl

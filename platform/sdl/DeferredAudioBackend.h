// Stands for the audio backend until sound is wanted: opening the device,
// loading SDL_mixer and decoding the effects would otherwise hold up the
// first frame. Preloads wait for open(); a play before it opens at once.
//
//   auto audio = std::make_shared<DeferredAudioBackend>([] { return SdlAudioBackend::open(); });
//   ... the first frame is shown ...
//   audio->open();
#pragma once

#include "platform/engine/Backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdl {

class DeferredAudioBackend final : public engine::AudioBackend {
 public:
  // opener: the real backend, or null when there is no sound.
  using Opener = std::function<std::shared_ptr<engine::AudioBackend>()>;

  explicit DeferredAudioBackend(Opener opener) : opener_(std::move(opener)) {}

  // Opens the real backend (once) and preloads what was asked so far.
  void open();
  [[nodiscard]] bool isOpened() const { return opened_; }
  // Null until opened, and when there is no sound.
  [[nodiscard]] const std::shared_ptr<engine::AudioBackend>& opened() const { return real_; }

  // Before open(): noted for it, true.
  bool preloadEffect(const std::string& fullPath) override;
  bool playEffect(const std::string& fullPath, float pitch, float pan, float gain) override;

 private:
  Opener opener_;
  bool opened_ = false;
  std::shared_ptr<engine::AudioBackend> real_;
  std::vector<std::string> preloads_;
};

}  // namespace sdl

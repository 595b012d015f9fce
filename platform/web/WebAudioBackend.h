// The engine's AudioBackend on Web Audio: the game's MP3s decoded by the
// browser, played through one AudioContext that the page makes at the first
// touch or key (browsers let nothing play before). Until then, and while a
// sound is still decoding, a play is skipped (and still counted by the
// engine).
#pragma once

#include "platform/engine/Backend.h"

namespace web {

class WebAudioBackend final : public engine::AudioBackend {
 public:
  bool preloadEffect(const std::string& fullPath) override;
  bool playEffect(const std::string& fullPath, float pitch, float pan, float gain) override;
};

}  // namespace web

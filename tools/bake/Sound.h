// The game's five sound effects, synthesised from fixed seeds and encoded as
// MP3 with LAME at one fixed setting, so every bake writes the same bytes.
#pragma once

#include <string>
#include <vector>

namespace bake {

struct SoundSpec {
  const char* file;  // "menuclick.mp3"
  std::vector<float> (*synth)();
};

[[nodiscard]] const std::vector<SoundSpec>& soundSpecs();
// Encodes mono 44.1 kHz samples in -1..1; false with a message on failure.
[[nodiscard]] bool writeMp3(const std::string& path, const std::vector<float>& samples, std::string& error);

}  // namespace bake

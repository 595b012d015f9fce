// Sound effects for the game: names are resolved through FileUtils and played
// by the AudioBackend; with no backend the engine stays silent. Every request
// to play is counted, silent or not, so tests can tell which sounds the game
// asked for. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Backend.h"

namespace engine {

class AudioEngine {
 public:
  static AudioEngine& instance();

  // Null: silent.
  void setAudioBackend(std::shared_ptr<AudioBackend> backend);
  [[nodiscard]] bool isSilent() const { return backend_ == nullptr; }

  // A missing file is logged with its name; the backend is not called then.
  void preloadEffect(const std::string& name);
  // NOTE: the backend has no looping effects; loop plays the effect once (logged).
  void playEffect(const std::string& name, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);

  // Requests to play by name as the game gave it, found or not.
  [[nodiscard]] int playedCount(const std::string& name) const;
  [[nodiscard]] int totalPlayed() const { return totalPlayed_; }
  void resetCounts();

  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

 private:
  AudioEngine() = default;
  [[nodiscard]] std::string resolve(const std::string& name) const;

  std::shared_ptr<AudioBackend> backend_;
  std::map<std::string, int> playedCounts_;
  int totalPlayed_ = 0;
};

}  // namespace engine

/*
 * Forwards effect requests to the backend and keeps two tallies, per name and in total. Preloading
 * and playing both go through resolve(), which logs a failed lookup and returns an empty path that
 * stops the request there.
 */
#include "platform/engine/AudioEngine.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace engine {

AudioEngine& AudioEngine::instance() {
  static AudioEngine engine;
  return engine;
}

void AudioEngine::setAudioBackend(std::shared_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

std::string AudioEngine::resolve(const std::string& name) const {
  std::string fullPath = FileUtils::instance().fullPathForFilename(name);
  if (fullPath.empty()) log("audio: effect %s not found", name.c_str());
  return fullPath;
}

void AudioEngine::preloadEffect(const std::string& name) {
  const std::string fullPath = resolve(name);
  // resolve() has run by now, so a missing file is logged even with no backend set.
  if (fullPath.empty() || !backend_) return;
  if (!backend_->preloadEffect(fullPath)) log("audio: cannot preload %s", fullPath.c_str());
}

void AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
  // Counted before the lookup and under the name as given, so two names for one file count apart.
  ++playedCounts_[name];
  ++totalPlayed_;
  if (loop) log("audio: looping is not supported, %s plays once", name.c_str());
  const std::string fullPath = resolve(name);
  if (fullPath.empty() || !backend_) return;
  if (!backend_->playEffect(fullPath, pitch, pan, gain)) log("audio: cannot play %s", fullPath.c_str());
}

int AudioEngine::playedCount(const std::string& name) const {
  // find() instead of operator[], which would insert an entry and cannot be used on a const map.
  const auto found = playedCounts_.find(name);
  return found == playedCounts_.end() ? 0 : found->second;
}

void AudioEngine::resetCounts() {
  playedCounts_.clear();
  totalPlayed_ = 0;
}

}  // namespace engine

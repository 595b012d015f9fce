/*
 * Queues preloads until the first open(), then hands them in order to the real backend and
 * forwards later calls to it.
 */
#include "platform/sdl/DeferredAudioBackend.h"

namespace sdl {

void DeferredAudioBackend::open() {
  if (opened_) return;
  // Set even when the opener gives null, so opening is not tried again and later calls return
  // false.
  opened_ = true;
  if (opener_) real_ = opener_();
  opener_ = nullptr;
  if (real_) {
    for (const std::string& path : preloads_) real_->preloadEffect(path);
  }
  preloads_.clear();
  preloads_.shrink_to_fit();
}

bool DeferredAudioBackend::preloadEffect(const std::string& fullPath) {
  if (!opened_) {
    preloads_.push_back(fullPath);
    return true;
  }
  return real_ && real_->preloadEffect(fullPath);
}

bool DeferredAudioBackend::playEffect(const std::string& fullPath, float pitch, float pan, float gain) {
  open();
  return real_ && real_->playEffect(fullPath, pitch, pan, gain);
}

}  // namespace sdl

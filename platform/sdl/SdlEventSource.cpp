#include "platform/sdl/SdlEventSource.h"

#include "platform/sdl/Window.h"

#include <cmath>

namespace sdl {

SdlEventSource::SdlEventSource(std::shared_ptr<Window> window) : window_(std::move(window)) {
  refreshSizes();
}

SdlEventSource::~SdlEventSource() = default;

void SdlEventSource::refreshSizes() {
  if (window_) translator_.setSizes(window_->size(), window_->drawableSize());
}

bool SdlEventSource::nextSdlEvent(SDL_Event& event, double timeoutSeconds, Uint64 deadline) {
  if (timeoutSeconds < 0) return SDL_WaitEvent(&event) != 0;
  const Uint64 now = SDL_GetTicks64();
  if (timeoutSeconds == 0 || now >= deadline) return SDL_PollEvent(&event) != 0;
  return SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0;
}

std::optional<engine::InputEvent> SdlEventSource::waitEvent(double timeoutSeconds) {
  const bool longWait = timeoutSeconds < 0 || timeoutSeconds >= 2.0 * idleAfterSeconds_;
  if (!idleHandler_ || idleAfterSeconds_ <= 0 || !longWait) return waitFor(timeoutSeconds);
  if (auto event = waitFor(idleAfterSeconds_)) return event;
  idleHandler_();
  return waitFor(timeoutSeconds < 0 ? -1.0 : timeoutSeconds - idleAfterSeconds_);
}

std::optional<engine::InputEvent> SdlEventSource::waitFor(double timeoutSeconds) {
  if (!runtime_.ready()) return std::nullopt;
  // Whole milliseconds, rounded up so a short wait still waits; a day at most.
  const double clamped = std::min(timeoutSeconds, 86400.0);
  const Uint64 deadline =
      SDL_GetTicks64() + (clamped > 0 ? static_cast<Uint64>(std::ceil(clamped * 1000.0)) : 0);
  SDL_Event event;
  while (nextSdlEvent(event, timeoutSeconds, deadline)) {
    if (event.type == SDL_WINDOWEVENT) refreshSizes();
    if (auto translated = translator_.translate(event)) return translated;
  }
  return std::nullopt;
}

}  // namespace sdl

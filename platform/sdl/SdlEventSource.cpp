/*
 * Turns SDL's event queue into engine input events. waitEvent splits a long wait in two around the
 * idle handler; waitFor fixes a deadline and draws events through nextSdlEvent until the
 * translator accepts one or time runs out.
 */
#include "platform/sdl/SdlEventSource.h"

#include "platform/sdl/Window.h"

#include <algorithm>
#include <thread>

namespace sdl {

SdlEventSource::SdlEventSource(std::shared_ptr<Window> window) : window_(std::move(window)) {
  refreshSizes();
}

SdlEventSource::~SdlEventSource() = default;

void SdlEventSource::refreshSizes() {
  if (window_) translator_.setSizes(window_->size(), window_->drawableSize());
}

bool SdlEventSource::nextSdlEvent(SDL_Event& event, double timeoutSeconds, Clock::time_point deadline) {
  if (timeoutSeconds < 0) return SDL_WaitEvent(&event) != 0;
  if (SDL_PollEvent(&event) != 0) return true;
  if (timeoutSeconds == 0) return false;
  // SDL waits whole milliseconds: those, then the rest asleep (a frame due
  // in 16.7 ms comes then, not at 17).
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() >= 1 && SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) != 0) return true;
  if (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
  // One last look catches an event that arrived during the sleep, which the queue cannot
  // interrupt.
  return SDL_PollEvent(&event) != 0;
}

std::optional<engine::InputEvent> SdlEventSource::waitEvent(double timeoutSeconds) {
  // With an idle time of 2 s, a 5 s wait runs 2 s, calls the handler, then waits 3 s more; a 3 s
  // wait is below the 4 s limit and runs undivided. The handler's own time is not deducted.
  const bool longWait = timeoutSeconds < 0 || timeoutSeconds >= 2.0 * idleAfterSeconds_;
  if (!idleHandler_ || idleAfterSeconds_ <= 0 || !longWait) return waitFor(timeoutSeconds);
  if (auto event = waitFor(idleAfterSeconds_)) return event;
  idleHandler_();
  return waitFor(timeoutSeconds < 0 ? -1.0 : timeoutSeconds - idleAfterSeconds_);
}

std::optional<engine::InputEvent> SdlEventSource::waitFor(double timeoutSeconds) {
  if (!runtime_.ready()) return std::nullopt;
  // A day at most.
  const double clamped = std::clamp(timeoutSeconds, 0.0, 86400.0);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
  SDL_Event event;
  while (nextSdlEvent(event, timeoutSeconds, deadline)) {
    // Sizes are refreshed before translating, so this event and later ones are scaled by the
    // window's current size.
    if (event.type == SDL_WINDOWEVENT) refreshSizes();
    if (auto translated = translator_.translate(event)) return translated;
  }
  return std::nullopt;
}

}  // namespace sdl

// The engine's EventSource on a desktop window: waits on SDL's event queue
// and hands over each event SdlEventTranslator makes sense of. Events the
// engine does not take never end a wait early.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/SdlEventTranslator.h"
#include "platform/sdl/SdlRuntime.h"

#include <chrono>
#include <memory>
#include <optional>

namespace sdl {

class Window;

class SdlEventSource final : public engine::EventSource {
 public:
  // window gives the sizes for HiDPI scaling; without one, points are pixels.
  explicit SdlEventSource(std::shared_ptr<Window> window);
  ~SdlEventSource() override;
  SdlEventSource(const SdlEventSource&) = delete;
  SdlEventSource& operator=(const SdlEventSource&) = delete;

  // A long wait calls the idle handler after its first stretch.
  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;

 private:
  [[nodiscard]] std::optional<engine::InputEvent> waitFor(double timeoutSeconds);
  using Clock = std::chrono::steady_clock;
  // The next event within the wait (timeoutSeconds < 0: none, wait for ever).
  [[nodiscard]] bool nextSdlEvent(SDL_Event& event, double timeoutSeconds, Clock::time_point deadline);
  void refreshSizes();

  SdlRuntime runtime_{SDL_INIT_EVENTS};
  std::shared_ptr<Window> window_;
  SdlEventTranslator translator_;
};

}  // namespace sdl

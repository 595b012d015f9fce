// The event source of headless mode: a queue that tests fill with synthetic
// input. waitEvent never blocks: an empty queue answers nullopt at once,
// whatever the timeout, so a headless loop never sleeps.
#pragma once

#include "platform/engine/Backend.h"

#include <deque>
#include <optional>

namespace sdl {

class QueueEventSource final : public engine::EventSource {
 public:
  // Queued behind the events already waiting.
  void push(const engine::InputEvent& event) { queue_.push_back(event); }
  void clear() { queue_.clear(); }
  [[nodiscard]] size_t pending() const { return queue_.size(); }

  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override {
    if (queue_.empty()) return std::nullopt;
    engine::InputEvent event = queue_.front();
    queue_.pop_front();
    return event;
  }

 private:
  std::deque<engine::InputEvent> queue_;
};

}  // namespace sdl

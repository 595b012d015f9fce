// The event source the engine's loop runs on in the browser: the page's
// events, queued by the page's handlers as they come, handed out without
// ever waiting (the browser's loop is the only one), with the host's work
// between them as on the desktop: after a resize has reached the engine the
// host activity hears of it (metrics, layout, rotation), then its deferred
// calls run.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/host/HostActivity.h"

#include <deque>
#include <optional>
#include <utility>

namespace web {

class WebEventSource final : public engine::EventSource {
 public:
  // The activity must outlive every wait.
  explicit WebEventSource(host::HostActivity& activity) : activity_(activity) {}

  void push(const engine::InputEvent& event) { queue_.push_back(event); }
  [[nodiscard]] bool hasEvents() const { return !queue_.empty(); }

  // Never waits, whatever the timeout: the page calls back when more comes.
  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;

  // True once after the game asked to finish (the page cannot close itself:
  // it goes to the background, which saves).
  [[nodiscard]] bool takeFinishRequest() { return std::exchange(finishRequested_, false); }

 private:
  void catchUp();

  host::HostActivity& activity_;
  std::deque<engine::InputEvent> queue_;
  std::optional<host::PixelSize> resizeToReport_;
  bool finishRequested_ = false;
};

}  // namespace web

/*
 * Hands queued page events to the engine one per call, doing the host's pending work first, even
 * when the queue is empty.
 */
#include "platform/web/WebEventSource.h"

namespace web {

using Type = engine::InputEvent::Type;

void WebEventSource::catchUp() {
  if (resizeToReport_) {
    const host::PixelSize size = *resizeToReport_;
    resizeToReport_.reset();
    activity_.windowResized(size);
  }
  activity_.restoreStoredLock();
  activity_.runDeferred();
  if (activity_.takeQuitRequest()) finishRequested_ = true;
}

std::optional<engine::InputEvent> WebEventSource::waitEvent(double timeoutSeconds) {
  static_cast<void>(timeoutSeconds);
  catchUp();
  if (queue_.empty()) return std::nullopt;
  const engine::InputEvent event = queue_.front();
  queue_.pop_front();
  if (event.type == Type::Resized && event.width > 0 && event.height > 0) {
    // Held until the next wait, so the engine has received the resize before the activity is told.
    // Sizes with a zero side are not passed on.
    resizeToReport_ = host::PixelSize{event.width, event.height};
  }
  return event;
}

}  // namespace web

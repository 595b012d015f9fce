#include "platform/host/HostEventSource.h"

#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/sdl/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {

engine::InputEvent quitEvent() {
  engine::InputEvent event;
  event.type = engine::InputEvent::Type::Quit;
  return event;
}

}  // namespace

HostEventSource::HostEventSource(std::shared_ptr<engine::EventSource> inner, HostActivity& activity)
    : inner_(std::move(inner)), activity_(activity) {}

void HostEventSource::requestScreenshot(std::string path, double seconds) {
  screenshotPath_ = std::move(path);
  screenshotAfter_ = std::max(0.0, seconds);
  screenshotTaken_ = false;
  screenshotFailed_ = false;
}

bool HostEventSource::catchUp() {
  bool worked = false;
  if (resizeToReport_) {
    const PixelSize size = *resizeToReport_;
    resizeToReport_.reset();
    activity_.windowResized(size);
    worked = true;
  }
  activity_.restoreStoredLock();
  if (activity_.runDeferred()) worked = true;
  if (activity_.takeQuitRequest()) quitRequested_ = true;
  return worked;
}

std::optional<double> HostEventSource::secondsToScreenshot() const {
  if (!screenshotAfter_ || screenshotTaken_ || !startedAt_) return std::nullopt;
  const double running = std::chrono::duration<double>(Clock::now() - *startedAt_).count();
  return std::max(0.0, *screenshotAfter_ - running);
}

void HostEventSource::takeScreenshot() {
  screenshotTaken_ = true;
  engine::Director* director = engine::Director::instance();
  if (!director || !director->backend().render) {
    screenshotFailed_ = true;
    std::fprintf(stderr, "pyramid: no frame to save as %s\n", screenshotPath_.c_str());
    return;
  }
  director->drawFrame();
  const engine::Image frame = director->backend().render->readPixels();
  if (!sdl::savePng(frame, screenshotPath_)) {
    screenshotFailed_ = true;
    std::fprintf(stderr, "pyramid: cannot save the screenshot as %s\n", screenshotPath_.c_str());
    return;
  }
  std::printf("pyramid: screenshot %dx%d saved as %s\n", frame.width, frame.height, screenshotPath_.c_str());
  std::fflush(stdout);
}

std::optional<engine::InputEvent> HostEventSource::waitEvent(double timeoutSeconds) {
  if (!startedAt_) startedAt_ = Clock::now();
  // Work done here may have changed the stage: let the loop step before it sleeps.
  if (catchUp()) timeoutSeconds = 0.0;
  if (quitRequested_) {
    quitRequested_ = false;
    return quitEvent();
  }
  if (const std::optional<double> due = secondsToScreenshot()) {
    if (*due <= 0.0) {
      takeScreenshot();
      return quitEvent();
    }
    timeoutSeconds = timeoutSeconds < 0.0 ? *due : std::min(timeoutSeconds, *due);
  }
  std::optional<engine::InputEvent> event = inner_ ? inner_->waitEvent(timeoutSeconds) : std::nullopt;
  if (event && event->type == engine::InputEvent::Type::Resized && event->width > 0 && event->height > 0) {
    resizeToReport_ = PixelSize{event->width, event->height};
  }
  return event;
}

}  // namespace host

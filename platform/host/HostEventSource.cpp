#include "platform/host/HostEventSource.h"

#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/host/Opener.h"
#include "platform/sdl/HeadlessBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace host {

// Keeps a file up to date with the wall-clock time of the first frame drawn
// and the count of frames drawn so far, rewritten in place at fixed width
// whenever the count has changed by the next wait: the performance report
// reads it from outside while the game runs.
class FrameReport {
 public:
  // Null unless PYRAMID_REPORT_FRAMES names a regular file that can be
  // written, or none yet: never through a symbolic link, never a device or a
  // pipe (opened without waiting, refused before anything is written).
  static std::shared_ptr<FrameReport> fromEnvironment() {
    const char* path = std::getenv("PYRAMID_REPORT_FRAMES");
    if (!path || !*path) return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat file {};
    if (fd < 0 || fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || ftruncate(fd, 0) != 0) {
      if (fd >= 0) close(fd);
      engine::log("host: cannot write the frame report %s (a regular file, not a link)", path);
      return nullptr;
    }
    return std::make_shared<FrameReport>(fd);
  }
  explicit FrameReport(int fd) : fd_(fd) {}
  ~FrameReport() { close(fd_); }
  FrameReport(const FrameReport&) = delete;
  FrameReport& operator=(const FrameReport&) = delete;

  void update(long framesDrawn) {
    if (framesDrawn == reported_) return;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    if (firstFrameNs_ == 0) firstFrameNs_ = now;
    reported_ = framesDrawn;
    char text[128];
    const int length =
        std::snprintf(text, sizeof text, "first_frame_unix_ns %20lld\nframes %20ld\nlast_frame_unix_ns %20lld\n",
                      static_cast<long long>(firstFrameNs_), framesDrawn, now);
    if (length > 0 && pwrite(fd_, text, static_cast<size_t>(length), 0) != length) {
      engine::log("host: cannot write the frame report");
    }
  }

 private:
  int fd_;
  long long firstFrameNs_ = 0;
  long reported_ = 0;
};

namespace {

using Type = engine::InputEvent::Type;

constexpr double kOpenerPollSeconds = 0.25;

engine::InputEvent quitEvent() {
  engine::InputEvent event;
  event.type = Type::Quit;
  return event;
}

engine::InputEvent tapPhase(Type type, engine::Vec2 at) {
  engine::InputEvent event;
  event.type = type;
  event.touchId = HostEventSource::kTapTouchId;
  event.x = at.x;
  event.y = at.y;
  return event;
}

}  // namespace

HostEventSource::HostEventSource(std::shared_ptr<engine::EventSource> inner, HostActivity& activity)
    : inner_(std::move(inner)), activity_(activity), frameReport_(FrameReport::fromEnvironment()) {}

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
  if (reapFinishedChildren() > 0) {
    activity_.openerFailed();
    worked = true;
  }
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
  engine::Image frame = director->backend().render->readPixels();
  // The screen shows no transparency: what translucent layers left in the
  // frame's alpha is not part of the picture.
  for (size_t alpha = 3; alpha < frame.rgba.size(); alpha += 4) frame.rgba[alpha] = 255;
  if (!sdl::savePng(frame, screenshotPath_)) {
    screenshotFailed_ = true;
    std::fprintf(stderr, "pyramid: cannot save the screenshot as %s\n", screenshotPath_.c_str());
    return;
  }
  std::printf("pyramid: screenshot %dx%d saved as %s\n", frame.width, frame.height, screenshotPath_.c_str());
  std::fflush(stdout);
}

void HostEventSource::noteTouches(const engine::InputEvent& event) {
  switch (event.type) {
    case Type::TouchBegan: touchesDown_.insert(event.touchId); break;
    case Type::TouchEnded:
    case Type::TouchCancelled: touchesDown_.erase(event.touchId); break;
    case Type::EnteredBackground:
    case Type::Quit: touchesDown_.clear(); break;
    default: break;
  }
}

void HostEventSource::actOnShortcut(Shortcut shortcut) {
  switch (shortcut) {
    case Shortcut::FullScreen: activity_.toggleFullscreen(); return;
    case Shortcut::TurnPhone: activity_.turnPhone(); return;
    default: break;
  }
  // A second touch would make a two-finger tap of the one going on.
  if (!touchesDown_.empty() || !taps_.empty() || !tapFinder_) return;
  const std::optional<engine::Vec2> at = tapFinder_(shortcut);
  if (!at) return;
  taps_.push_back(tapPhase(Type::TouchBegan, *at));
  taps_.push_back(tapPhase(Type::TouchEnded, *at));
}

std::optional<engine::InputEvent> HostEventSource::waitEvent(double timeoutSeconds) {
  if (!startedAt_) startedAt_ = Clock::now();
  if (frameReport_) {
    if (const engine::Director* director = engine::Director::instance()) frameReport_->update(director->framesDrawn());
  }
  if (afterFirstFrame_) {
    const engine::Director* director = engine::Director::instance();
    if (director && director->framesDrawn() > 0) std::exchange(afterFirstFrame_, nullptr)();
  }
  // Work done here may have changed the stage: let the loop step before it sleeps.
  if (catchUp()) timeoutSeconds = 0.0;
  if (quitRequested_) {
    quitRequested_ = false;
    return quitEvent();
  }
  // An opener still running may yet give up: look again soon.
  if (childrenRunning()) timeoutSeconds = timeoutSeconds < 0.0 ? kOpenerPollSeconds : std::min(timeoutSeconds, kOpenerPollSeconds);
  if (const std::optional<double> due = secondsToScreenshot()) {
    if (*due <= 0.0) {
      takeScreenshot();
      return quitEvent();
    }
    timeoutSeconds = timeoutSeconds < 0.0 ? *due : std::min(timeoutSeconds, *due);
  }
  if (!taps_.empty()) {
    const engine::InputEvent tap = taps_.front();
    taps_.pop_front();
    return tap;
  }
  std::optional<engine::InputEvent> event = inner_ ? inner_->waitEvent(timeoutSeconds) : std::nullopt;
  if (!event) return event;
  if (event->type == Type::Resized && event->width > 0 && event->height > 0) {
    resizeToReport_ = PixelSize{event->width, event->height};
  }
  noteTouches(*event);
  if (event->type == Type::KeyPressed) {
    if (const std::optional<Shortcut> shortcut = shortcutFor(event->keyCode, event->modifiers)) actOnShortcut(*shortcut);
  }
  return event;
}

}  // namespace host

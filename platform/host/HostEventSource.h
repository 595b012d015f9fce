// The event source the engine's loop runs on in the desktop host: the
// window's own events, passed on as they come, with the host's work between
// them. After a resize has reached the engine the host activity hears of it
// (metrics, orientation lock, layout and rotation); its deferred calls run; a quit it
// asked for comes next; and a requested screenshot is taken after its time,
// followed by a quit (which the engine turns into background, then exit).
// The desk's keys (KeyShortcuts) pass on too, and then act: F11 and Ctrl+R
// on the window, the others as a touch down and up at the point the tap
// finder names (the centre of the game's button), unless a finger or the
// mouse is down already.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/Touch.h"
#include "platform/host/HostActivity.h"
#include "platform/host/KeyShortcuts.h"

namespace host {

class FrameReport;

class HostEventSource final : public engine::EventSource {
 public:
  // The activity must outlive every wait.
  HostEventSource(std::shared_ptr<engine::EventSource> inner, HostActivity& activity);

  // Save the frame drawn `seconds` after the loop started to a PNG file, then quit.
  void requestScreenshot(std::string path, double seconds);
  // The engine hears a quit on the next wait.
  void requestQuit() { quitRequested_ = true; }

  // Where a tap does what a shortcut asks, in drawable pixels (origin top
  // left); none when nothing there can be tapped now.
  using TapFinder = std::function<std::optional<engine::Vec2>(Shortcut)>;
  void setTapFinder(TapFinder finder) { tapFinder_ = std::move(finder); }
  // Runs once, in the first wait after a frame was drawn: work the first
  // frame should not wait for.
  void setAfterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }
  // The touch id of the host's taps: one finger, told apart from the mouse's.
  static constexpr int kTapTouchId = engine::kKeyTapTouchId;

  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;
  void setIdleHandler(double seconds, std::function<void()> handler) override {
    if (inner_) inner_->setIdleHandler(seconds, std::move(handler));
  }

  [[nodiscard]] bool screenshotTaken() const { return screenshotTaken_; }
  // A screenshot was asked for and could not be saved.
  [[nodiscard]] bool screenshotFailed() const { return screenshotFailed_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Host work left over from the previous event; true when any was done.
  bool catchUp();
  // Seconds until the screenshot is due (never negative); none without one.
  [[nodiscard]] std::optional<double> secondsToScreenshot() const;
  void takeScreenshot();
  void noteTouches(const engine::InputEvent& event);
  void actOnShortcut(Shortcut shortcut);

  std::shared_ptr<engine::EventSource> inner_;
  HostActivity& activity_;
  std::optional<Clock::time_point> startedAt_;
  std::optional<PixelSize> resizeToReport_;
  bool quitRequested_ = false;
  std::string screenshotPath_;
  std::optional<double> screenshotAfter_;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
  TapFinder tapFinder_;
  std::function<void()> afterFirstFrame_;
  std::deque<engine::InputEvent> taps_;  // the host's touches, handed out before the window's events
  std::set<int> touchesDown_;
  // PYRAMID_REPORT_FRAMES=FILE: the first frame's time, the frame count and the
  // last frame's time, for the performance report.
  std::shared_ptr<FrameReport> frameReport_;
};

}  // namespace host

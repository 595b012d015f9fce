// The event source the engine's loop runs on in the desktop host: the
// window's own events, passed on as they come, with the host's work between
// them. After a resize has reached the engine the host activity hears of it
// (metrics, orientation lock, layout and rotation); its deferred calls run; a quit it
// asked for comes next; and a requested screenshot is taken after its time,
// followed by a quit (which the engine turns into background, then exit).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/host/HostActivity.h"

namespace host {

class HostEventSource final : public engine::EventSource {
 public:
  // The activity must outlive every wait.
  HostEventSource(std::shared_ptr<engine::EventSource> inner, HostActivity& activity);

  // Save the frame drawn `seconds` after the loop started to a PNG file, then quit.
  void requestScreenshot(std::string path, double seconds);
  // The engine hears a quit on the next wait.
  void requestQuit() { quitRequested_ = true; }

  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;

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

  std::shared_ptr<engine::EventSource> inner_;
  HostActivity& activity_;
  std::optional<Clock::time_point> startedAt_;
  std::optional<PixelSize> resizeToReport_;
  bool quitRequested_ = false;
  std::string screenshotPath_;
  std::optional<double> screenshotAfter_;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
};

}  // namespace host

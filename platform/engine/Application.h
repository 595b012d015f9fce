// Base of the game's application object, and the frame loop. The game
// derives from it and fills the hooks; the host creates the director, gives
// it a backend and calls run(). The loop sleeps on the backend's event source
// until the next input, the next scheduled call, or the next frame while
// something moves: an idle table costs no CPU and draws nothing. Hosts with
// a loop of their own (the browser's animation frames) call launch() once,
// then runOnce() whenever an event arrives or the time it returned is up.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/FrameBeat.h"

#include <chrono>
#include <optional>

namespace engine {

// Drawing-surface settings the application asks for (bits per channel,
// depth and stencil bits, multisampling). Backends that draw without such a
// surface take note and ignore them.
struct SurfaceAttributes {
  int red = 8;
  int green = 8;
  int blue = 8;
  int alpha = 8;
  int depth = 24;
  int stencil = 8;
  int multisamples = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();

  // The application being run, or null.
  [[nodiscard]] static Application* instance();

  // Asked first: the drawing-surface settings (call setSurfaceAttributes).
  virtual void initSurfaceAttributes() {}
  static void setSurfaceAttributes(const SurfaceAttributes& attributes);
  [[nodiscard]] static SurfaceAttributes surfaceAttributes();

  // Set up the director and run the first scene; false ends run() at once.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  // The drawable size changed (the view's frame size is already set).
  virtual void applicationScreenSizeChanged(int width, int height) {}

  // Launches, then loops until a quit event or quit(). Returns 0, or 1 when
  // there is no director or event source, or launching fails.
  int run();
  // The non-blocking form of run(): launch() does what run() does before its
  // loop (false as run() would return 1); each runOnce() then handles the
  // events waiting now (never waiting for more) and steps, returning the
  // seconds until the next step is due, or nullopt while idle until the next
  // event (and once quit).
  bool launch();
  std::optional<double> runOnce();
  // Ends run() after the current step.
  void quit() { quitRequested_ = true; }
  [[nodiscard]] bool isQuitRequested() const { return quitRequested_; }
  // Handles one backend event as run() does (touches, keys, resizes,
  // background, foreground, quit).
  void handleEvent(const InputEvent& event);
  [[nodiscard]] bool isInBackground() const { return inBackground_; }

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  // Seconds until the director's next step is due, from the beat.
  [[nodiscard]] std::optional<double> secondsToNextStep() const;
  // One turn of the loop after its wait: the event that woke it (if any) and
  // those queued behind it, then a step.
  void handleEventsAndStep(std::optional<InputEvent> event);

  bool quitRequested_ = false;
  bool inBackground_ = false;
  bool launched_ = false;
  std::chrono::steady_clock::time_point lastStep_{};
  FrameBeat beat_;  // the next step is due from it
  bool wasAnimating_ = false;
};

}  // namespace engine

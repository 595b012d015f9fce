// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT)
// become a quit of the window, so the game goes to the background, saves
// and exits as when its window is closed. The handler only writes to a
// pipe; a thread of this object turns that into an SDL quit event.
// Losing the X display saves and exits too (Xlib would end the process).
#pragma once

#include <functional>
#include <thread>

namespace app {

class QuitSignals {
 public:
  // Before SDL starts, so it installs no handlers of its own.
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Once the window is open: when the display goes away, `lastWords` runs
  // (on the main thread, inside the X call that found the loss) and the
  // process ends with status 1.
  static void onDisplayLost(std::function<void()> lastWords);

 private:
  void watch();

  int pipe_[2] = {-1, -1};
  std::thread watcher_;
};

}  // namespace app

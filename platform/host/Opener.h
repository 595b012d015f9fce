// Opens web pages, local files and e-mail with the desktop's opener
// (xdg-open). The address goes to it as one argument of its own, started
// with posix_spawnp: no shell ever sees it. The spawner is injectable so
// tests see the argument list and never start a browser.
//
//   host::Opener opener;             // the real xdg-open
//   opener.open("https://example.org/");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Starts argv[0], found on PATH, with argv as given; 0, or the errno value
// that kept it from starting (ENOENT: no such program).
using Spawner = std::function<int(const std::vector<std::string>& argv)>;

// The real spawner: posix_spawnp; the child runs on its own and is reaped
// by reapFinishedChildren().
[[nodiscard]] int spawnProgram(const std::vector<std::string>& argv);
// Collects the children of spawnProgram that have ended (never waits); how
// many of them ended in failure (the opener found no program for the address).
int reapFinishedChildren();
// Children of spawnProgram not collected yet.
[[nodiscard]] bool childrenRunning();

class Opener {
 public:
  static constexpr const char* kProgram = "xdg-open";

  explicit Opener(Spawner spawner = spawnProgram) : spawner_(std::move(spawner)) {}

  // False (and a log line) when the address is not one the host opens or
  // the opener could not be started; never fatal.
  bool open(const std::string& address);

  // http, https, mailto and file addresses without spaces or control
  // characters (so none can pass for an option of the opener).
  [[nodiscard]] static bool isOpenableAddress(std::string_view address);

 private:
  Spawner spawner_;
};

}  // namespace host

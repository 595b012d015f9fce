// A desktop of the test's own: an Xvfb on the first free display (it picks
// the number itself, so tests run in parallel), with openbox as the window
// manager where it is installed (minimising and closing by Alt+F4 need one),
// and xdotool to play on it. skipReason() says what is missing.
//
//   e2e::XSession desktop(scratch);
//   if (!desktop.skipReason().empty()) GTEST_SKIP() << desktop.skipReason();
//   desktop.xdotool({"mousemove", "10", "10"});
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/RunProgram.h"
#include "tests/e2e/ChildProcess.h"

namespace e2e {

class XSession {
 public:
  // withWindowManager off: the server alone (windows stay where and as
  // large as the program puts them).
  explicit XSession(std::string scratch, bool withWindowManager = true) : scratch_(std::move(scratch)) {
    const std::optional<std::string> xvfb = onPath("Xvfb");
    if (!xvfb) {
      skipReason_ = "Xvfb is not installed (Debian package xvfb): no window to play pyramid in";
      return;
    }
    const std::optional<std::string> xdotool = onPath("xdotool");
    if (!xdotool) {
      skipReason_ = "xdotool is not installed (Debian package xdotool): no way to play pyramid from outside";
      return;
    }
    xdotool_ = *xdotool;
    std::filesystem::create_directories(scratch_ + "/xdo");
    if (!startServer(*xvfb)) {
      skipReason_ = "Xvfb did not start: no window to play pyramid in";
      return;
    }
    if (!withWindowManager) return;
    if (const std::optional<std::string> openbox = onPath("openbox")) startWindowManager(*openbox);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Empty when the desktop is ready.
  [[nodiscard]] const std::string& skipReason() const { return skipReason_; }
  [[nodiscard]] const std::string& display() const { return display_; }
  [[nodiscard]] bool hasWindowManager() const { return windowManagerReady_; }

  apptest::ProgramRun xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return apptest::runProgram(argv, scratch_ + "/xdo", {{"DISPLAY", display_}}, std::chrono::seconds(20));
  }

 private:
  bool startServer(const std::string& xvfb) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, scratch_ + "/xvfb");
    ::close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    char c = 0;
    while (server_->started() && ::poll(&ready, 1, 10000) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    ::close(ends[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }

  // Openbox with a configuration of our own: Alt+F4 closes the focused window.
  void startWindowManager(const std::string& openbox) {
    const std::string config = scratch_ + "/openbox-rc.xml";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n"
                             "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                             "  <focus><focusNew>yes</focusNew></focus>\n"
                             "  <keyboard><keybind key=\"A-F4\"><action name=\"Close\"/></keybind></keyboard>\n"
                             "</openbox_config>\n";
    windowManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{openbox, "--sm-disable", "--config-file", config},
        std::map<std::string, std::string>{{"DISPLAY", display_},
                                           {"HOME", scratch_},
                                           {"XDG_CONFIG_HOME", scratch_ + "/config"},
                                           {"XDG_CACHE_HOME", scratch_ + "/cache"},
                                           {"XDG_DATA_HOME", scratch_ + "/data"}},
        scratch_ + "/openbox");
    // Ready once it has announced its desktops on the root window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (windowManager_->running() && std::chrono::steady_clock::now() < deadline) {
      const apptest::ProgramRun run = xdotool({"get_num_desktops"});
      if (run.status == 0 && !run.out.empty() && run.out[0] >= '1' && run.out[0] <= '9') {
        windowManagerReady_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string scratch_;
  std::string skipReason_;
  std::string xdotool_;
  std::string display_;
  // Declared after the server, the window manager is stopped first.
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  bool windowManagerReady_ = false;
};

}  // namespace e2e

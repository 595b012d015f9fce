// The real `pyramid` in a window of an XSession, played with the mouse and
// keys through xdotool, its table read back from its layout dump. Waits are
// for the dump to show what is expected (with a generous limit), never
// fixed sleeps.
//
//   e2e::PyramidPlayer game(desktop, dataDir, scratch, {"--seed", "5"});
//   auto table = game.waitForTable("a dealt table", [](const e2e::TableLayout&) { return true; });
//   game.click(table->areas.at("stock"));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/XSession.h"

namespace e2e {

inline constexpr std::chrono::seconds kPatience{20};

// A settings file that starts at `level` without the tutorial.
inline void writeSettings(const std::string& dataDir, int level) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir + "/settings.xml") << "<?xml version=\"1.0\"?>\n<settings version=\"1\"><bool "
                                              "key=\"showtutorial\" value=\"true\"/><int key=\"varLevel\" value=\""
                                           << level << "\"/></settings>";
}

class PyramidPlayer {
 public:
  // Starts the game in a 1280x800 window (unless the arguments size it);
  // `environment` adds to (or overrides) the variables it is started with.
  PyramidPlayer(const XSession& desktop, const std::string& dataDir, const std::string& scratch,
                std::vector<std::string> arguments = {}, const std::map<std::string, std::string>& environment = {})
      : desktop_(desktop), dump_(scratch + "/layout.txt") {
    std::filesystem::remove(dump_);
    std::vector<std::string> argv{PYRAMID_EXE, "--data-dir", dataDir, "--layout-dump", dump_};
    bool sized = false;
    for (const std::string& a : arguments) sized = sized || a == "--size" || a == "--device";
    if (!sized) argv.insert(argv.end(), {"--size", "1280x800"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> variables{
        {"DISPLAY", desktop.display()},
        {"SDL_VIDEODRIVER", "x11"},
        {"SDL_RENDER_DRIVER", "software"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pyramid-test-bus"},
        {"PYRAMID_DATA_DIR", ""},
        {"HOME", scratch},
        // dbus and Mesa leak at exit; nothing of ours
        {"ASAN_OPTIONS", "detect_leaks=0"}};
    for (const auto& [name, value] : environment) variables[name] = value;
    process_ = std::make_unique<ChildProcess>(argv, variables, scratch + "/pyramid-" + std::to_string(++runs_));
  }

  [[nodiscard]] ChildProcess& process() { return *process_; }
  [[nodiscard]] const std::string& dumpPath() const { return dump_; }

  // The table once `wanted` holds for the dump; none (and a test failure
  // naming `what`) after the time limit or when the game has ended.
  std::optional<TableLayout> waitForTable(const std::string& what,
                                          const std::function<bool(const TableLayout&)>& wanted) {
    if (std::optional<TableLayout> table = pollTable(wanted, kPatience)) return table;
    const std::optional<TableLayout> last = TableLayout::read(dump_);
    ADD_FAILURE() << "pyramid never showed " << what << (process_->running() ? "" : " (it has ended)")
                  << "\nlast layout:\n"
                  << (last ? last->text : std::string("(none)")) << "\nstandard error:\n"
                  << process_->errors();
    return std::nullopt;
  }

  // The table once `wanted` holds, or none after `limit` (no failure).
  std::optional<TableLayout> pollTable(const std::function<bool(const TableLayout&)>& wanted,
                                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::optional<TableLayout> table = TableLayout::read(dump_); table && wanted(*table)) return table;
      if (!process_->running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // The game's window, found by the process id SDL puts on it.
  bool findWindow() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline && process_->running()) {
      const apptest::ProgramRun run =
          desktop_.xdotool({"search", "--onlyvisible", "--pid", std::to_string(process_->pid())});
      std::istringstream ids(run.out);
      std::string id;
      if (ids >> id) {
        window_ = id;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no window of pyramid on " << desktop_.display();
    return false;
  }

  void click(int x, int y) { xdo({"mousemove", "--window", window_, num(x), num(y), "click", "1"}); }
  void click(const WindowRect& rect) { click(rect.centreX(), rect.centreY()); }
  // Two clicks 150 ms apart: a double tap for the game.
  void doubleClick(int x, int y) {
    xdo({"mousemove", "--window", window_, num(x), num(y), "click", "--repeat", "2", "--delay", "150", "1"});
  }
  // A double click until `wanted` shows: the game times the taps when it
  // handles them, so a busy machine may merge the two into one burst (and a
  // player would click again).
  std::optional<TableLayout> doubleClickUntil(int x, int y, const std::string& what,
                                              const std::function<bool(const TableLayout&)>& wanted) {
    return tryUntil([&] { doubleClick(x, y); }, what, wanted);
  }
  // The same for a drag, which the game takes for one only after the finger
  // has been down a while, by its own clock.
  std::optional<TableLayout> dragUntil(const WindowRect& from, const WindowRect& to, const std::string& what,
                                       const std::function<bool(const TableLayout&)>& wanted) {
    return tryUntil([&] { drag(from, to); }, what, wanted);
  }
  // Press, hold, move in steps and let go, as a finger drags.
  void drag(const WindowRect& from, const WindowRect& to) {
    std::vector<std::string> steps{"mousemove", "--window", window_, num(from.centreX()), num(from.centreY()),
                                   "mousedown", "1", "sleep", "0.2"};
    constexpr int kSteps = 8;
    for (int k = 1; k <= kSteps; ++k) {
      const int x = from.centreX() + (to.centreX() - from.centreX()) * k / kSteps;
      const int y = from.centreY() + (to.centreY() - from.centreY()) * k / kSteps;
      steps.insert(steps.end(), {"mousemove", "--window", window_, num(x), num(y), "sleep", "0.03"});
    }
    steps.insert(steps.end(), {"mouseup", "1"});
    xdo(steps);
  }
  // Keys as xdotool names them ("alt+F4"), to the focused window.
  void key(const std::string& keys) { xdo({"key", keys}); }
  void minimise() { xdo({"windowminimize", window_}); }
  // The window's inside made this many pixels, as a player drags its edge.
  void resize(int width, int height) { xdo({"windowsize", window_, num(width), num(height)}); }
  // The X id of the window findWindow() found.
  [[nodiscard]] const std::string& window() const { return window_; }
  void restore() { xdo({"windowactivate", window_}); }

 private:
  static std::string num(int value) { return std::to_string(value); }
  // The gesture again (at most three times) while the table does not show
  // it done; a gesture the game did not take changes nothing.
  std::optional<TableLayout> tryUntil(const std::function<void()>& gesture, const std::string& what,
                                      const std::function<bool(const TableLayout&)>& wanted) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      gesture();
      if (std::optional<TableLayout> table = pollTable(wanted, std::chrono::seconds(4))) return table;
    }
    return waitForTable(what, wanted);
  }
  void xdo(const std::vector<std::string>& arguments) {
    const apptest::ProgramRun run = desktop_.xdotool(arguments);
    EXPECT_EQ(run.status, 0) << "xdotool failed: " << run.err;
  }

  const XSession& desktop_;
  std::string dump_;
  std::unique_ptr<ChildProcess> process_;
  std::string window_;
  static inline int runs_ = 0;
};

}  // namespace e2e

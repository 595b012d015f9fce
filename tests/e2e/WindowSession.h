// A suite of tests at the real game's window: one desktop (XSession) for the
// whole suite, every test skipped with the reason where it cannot be had, a
// scratch folder a test, and the game started in it up to its first table.
//
//   class PlaysAtTheWindow : public e2e::WindowSession {};
//   TEST_F(PlaysAtTheWindow, TurnsTheStock) {
//     std::unique_ptr<e2e::PyramidPlayer> game = start({"--seed", "5"});
//     ASSERT_TRUE(first_);
//     game->click(first_->areas.at("stock"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/XSession.h"
#include "tests/support/TempDir.h"

namespace e2e {

// A table dealt whole (or resumed with cards removed), its toolbar shown.
inline bool isDealtTable(const TableLayout& t) {
  return t.cardsIn("pyramid").size() + t.cardsIn("removed").size() >= 28 && !t.buttons.empty();
}

class WindowSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktopDir_ = std::make_unique<testsupport::TempDir>();
    desktop_ = std::make_unique<XSession>(desktopDir_->path());
  }
  static void TearDownTestSuite() {
    desktop_.reset();
    desktopDir_.reset();
  }
  void SetUp() override {
    if (!desktop_->skipReason().empty()) GTEST_SKIP() << desktop_->skipReason();
  }

  [[nodiscard]] static const XSession& desktop() { return *desktop_; }

  // Skips the test, saying `why` it needs a window manager, where there is
  // none; the caller returns when this is true.
  [[nodiscard]] bool skippedWithoutWindowManager(const std::string& why) {
    if (!desktop_->hasWindowManager()) {
      [&] { GTEST_SKIP() << "no window manager (Debian package openbox): " << why; }();
    }
    return IsSkipped();
  }

  [[nodiscard]] std::string dataDir() const { return scratch_.file("data"); }
  [[nodiscard]] std::string saveFile() const { return scratch_.file("data/game_Ketrolav2.dat"); }

  // The game started on the test's data folder; first_ is its first table
  // once `settled` holds and its window is found, or none (and a failure).
  std::unique_ptr<PyramidPlayer> start(std::vector<std::string> arguments = {},
                                       const std::string& what = "a dealt table",
                                       const std::function<bool(const TableLayout&)>& settled = isDealtTable) {
    auto game = std::make_unique<PyramidPlayer>(*desktop_, dataDir(), scratch_.path(), std::move(arguments));
    first_ = game->waitForTable(what, settled);
    if (first_ && !game->findWindow()) first_.reset();
    return game;
  }

  static inline std::unique_ptr<testsupport::TempDir> desktopDir_;
  static inline std::unique_ptr<XSession> desktop_;
  testsupport::TempDir scratch_;
  std::optional<TableLayout> first_;
};

}  // namespace e2e

// The signals that ask a program to end, and the loss of its display: the
// real `pyramid` saves the table the player sees and exits, as when its
// window is closed. Skipped where Xvfb or xdotool cannot be had.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/TablePlay.h"
#include "tests/e2e/XSession.h"
#include "tests/support/TempDir.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;
using e2e::savedPlaces;

// The game started on `desktop`, its stock turned once; the table then.
std::optional<TableLayout> startAndTurn(std::unique_ptr<PyramidPlayer>& game, const e2e::XSession& desktop,
                                        const testsupport::TempDir& scratch) {
  e2e::writeSettings(scratch.file("data"), 1);
  game = std::make_unique<PyramidPlayer>(desktop, scratch.file("data"), scratch.path());
  const auto first = game->waitForTable("a dealt table", [](const TableLayout& t) {
    return t.cardsIn("pyramid").size() == 28 && t.game("stock") > 0 && !t.buttons.empty();
  });
  if (!first || !game->findWindow()) return std::nullopt;
  game->key("space");
  return game->waitForTable("the stock turned", [&](const TableLayout& t) { return t.game("stock") < first->game("stock"); });
}

TEST(QuitSignals, EachSavesTheTableSeenAndEndsTheGameCleanly) {
  testsupport::TempDir desktopDir;
  const e2e::XSession desktop(desktopDir.path());
  if (!desktop.skipReason().empty()) GTEST_SKIP() << desktop.skipReason();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir scratch;
    std::unique_ptr<PyramidPlayer> game;
    const std::optional<TableLayout> table = startAndTurn(game, desktop, scratch);
    ASSERT_TRUE(table);
    game->process().signal(signal);
    const std::optional<int> status = game->process().waitForExit(e2e::kPatience);
    ASSERT_TRUE(status) << "the game did not end";
    EXPECT_EQ(*status, 0) << game->process().errors();
    EXPECT_EQ(savedPlaces(scratch.file("data/game_Ketrolav2.dat")), table->places());
  }
}

// A signal before the window is open is not lost: the game ends once it can
// (one before the program has set up its handlers ends it as the system does).
TEST(QuitSignals, ASignalDuringTheStartEndsTheGameToo) {
  testsupport::TempDir desktopDir;
  const e2e::XSession desktop(desktopDir.path());
  if (!desktop.skipReason().empty()) GTEST_SKIP() << desktop.skipReason();
  for (const int delayMs : {20, 80, 200}) {
    SCOPED_TRACE(delayMs);
    testsupport::TempDir scratch;
    PyramidPlayer game(desktop, scratch.file("data"), scratch.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    game.process().signal(SIGTERM);
    const std::optional<int> status = game.process().waitForExit(e2e::kPatience);
    ASSERT_TRUE(status) << "the game did not end";
    EXPECT_TRUE(*status == 0 || *status == -SIGTERM) << *status << game.process().errors();
  }
}

TEST(QuitSignals, ALostDisplaySavesTheTableSeenAndEndsTheGame) {
  testsupport::TempDir desktopDir;
  auto desktop = std::make_unique<e2e::XSession>(desktopDir.path());
  if (!desktop->skipReason().empty()) GTEST_SKIP() << desktop->skipReason();
  testsupport::TempDir scratch;
  std::unique_ptr<PyramidPlayer> game;
  const std::optional<TableLayout> table = startAndTurn(game, *desktop, scratch);
  ASSERT_TRUE(table);
  desktop.reset();  // the X server goes away under the game
  const std::optional<int> status = game->process().waitForExit(e2e::kPatience);
  ASSERT_TRUE(status) << "the game did not end";
  EXPECT_EQ(*status, 1);
  EXPECT_NE(game->process().errors().find("the display went away"), std::string::npos) << game->process().errors();
  EXPECT_EQ(savedPlaces(scratch.file("data/game_Ketrolav2.dat")), table->places());
}

}  // namespace

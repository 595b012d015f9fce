// The real `pyramid` played as a player plays it: in its window on a desktop
// of the test's own (Xvfb, openbox), with the mouse and keys through
// xdotool. The table is read back from the game's layout dump and the saved
// game from its file. Skipped where Xvfb or xdotool cannot be had.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cardsLib/UndoSnapshot.h"
#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TablePlay.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/WindowSession.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;
using e2e::WindowRect;
using e2e::clickCard;
using e2e::pairToPlay;
using e2e::problemsOf;
using e2e::savedPlaces;

// The layout dump gives these codes with the menu buttons. The tests look a button up by its code
// and click its rectangle, so the numbers must stay those the game uses.
constexpr int kDialogNewGame = 2001;  // the new-game dialog's choice, then its confirmation
constexpr int kConfirmNewGame = 1055;
constexpr int kLevel1 = 555005;
constexpr int kLevel3 = 555007;
constexpr int kOptionsBack = 555000;

// A missing file reads as empty text, so a search in it fails in the test that asks.
std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A point where a tap hits nothing: clear of every card, pile, button and text column.
std::optional<std::pair<int, int>> emptySpot(const TableLayout& table) {
  // Pixels kept free around everything that could take the tap, and from the left and bottom edges
  // of the window.
  constexpr int kMargin = 30;
  std::vector<WindowRect> taken;
  for (const e2e::TableCard& card : table.cards) {
    // A card without a rectangle takes up no room.
    if (card.rect) taken.push_back(*card.rect);
  }
  for (const auto& [name, rect] : table.areas) taken.push_back(rect);
  for (const auto& [name, rect] : table.buttons) taken.push_back(rect);
  // Only the lower left quarter is searched, from the middle outwards in steps of 10. In a 1280 by
  // 800 window y runs from 400 to 760 and x from 640 down to 40.
  for (int y = table.windowHeight / 2; y < table.windowHeight - kMargin; y += 10) {
    for (int x = table.windowWidth / 2; x > kMargin; x -= 10) {
      const bool clear = std::none_of(taken.begin(), taken.end(), [&](const WindowRect& r) {
        // Each rectangle is widened by the margin on all sides: one at x 100 with width 50 rules
        // out x from 71 to 179 wherever y is within its reach too.
        return x > r.x - kMargin && x < r.x + r.width + kMargin && y > r.y - kMargin && y < r.y + r.height + kMargin;
      });
      if (clear) return std::make_pair(x, y);
    }
  }
  return std::nullopt;
}

// A file that cannot be read counts as 0 records. A saved game is expected to hold at least one,
// so the two cannot be confused.
size_t savedRecords(const std::string& saveFile) {
  const auto records = UndoSnapshot::readFile(saveFile);
  return records ? records->size() : 0;
}

// Drives the real program for the tests below. start() launches it and leaves the first table it
// shows in first_; after that each step clicks at places taken from the latest dump and waits for
// a dump that shows the result. A TableLayout is a snapshot and does not follow the game, so a
// test must go on with the table a wait returned. The helpers return nothing once a wait has
// failed.
class PlayerAtTheWindow : public e2e::WindowSession {
 protected:
  // Turns the stock once; the table after it.
  std::optional<TableLayout> turnStock(PyramidPlayer& game, const TableLayout& table) {
    // The count is taken from the table before the click. Any smaller number ends the wait, so it
    // does not matter how many cards a turn takes.
    const long before = table.game("stock");
    game.click(table.areas.at("stock"));
    return game.waitForTable("the stock turned", [&](const TableLayout& t) { return t.game("stock") < before; });
  }

  // Turns the stock until a pair of two cards is offered.
  std::optional<TableLayout> turnUntilAPair(PyramidPlayer& game, TableLayout table) {
    // Looks for a pair before each turn, so a table that offers one already is returned untouched.
    // Twelve turns are the limit.
    for (int turn = 0; turn < 12 && !pairToPlay(table); ++turn) {
      // An empty stock cannot shrink, so another turnStock() would only wait out its time limit
      // and fail.
      if (table.game("stock") == 0) break;
      std::optional<TableLayout> next = turnStock(game, table);
      if (!next) return std::nullopt;
      table = *next;
    }
    if (!pairToPlay(table)) {
      ADD_FAILURE() << "no pair to play on this deal:\n" << table.text;
      return std::nullopt;
    }
    return table;
  }

  // Both cards have left the table, and no other.
  static bool pairRemoved(const TableLayout& t, int a, int b, long removedBefore) {
    // The count must rise by exactly two: a third card gone with the pair fails the condition.
    return t.cards[static_cast<size_t>(a)].place == "removed" && t.cards[static_cast<size_t>(b)].place == "removed" &&
           t.game("removed") == removedBefore + 2;
  }
};

// One game in stages, each starting from the table the stage before returned. The seed fixes the
// first deal, while the pairs are looked up in the dump, so no card is named here. problemsOf() is
// asked after the stages and must find nothing.
TEST_F(PlayerAtTheWindow, DealsTurnsTheStockPlaysPairsByClickAndByDragAndUndoesByDoubleClick) {
  // Written before start(), because the game has to find the level and the seen tutorial when it
  // comes up.
  e2e::writeSettings(dataDir(), 1);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "5"});
  ASSERT_TRUE(first_);
  EXPECT_EQ(problemsOf(*first_), "");

  // A new deal through the new-game dialog and its confirmation.
  game->click(first_->buttons.at("new"));
  // The button is part of the condition, so its rectangle can be used as soon as the wait returns.
  auto table = game->waitForTable("the new-game dialog", [](const TableLayout& t) {
    return t.menu("dialog") && t.menu("dialog")->button(kDialogNewGame);
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(table->buttons.count("new"), 0u) << "the toolbar is reachable under the dialog";
  game->click(table->menu("dialog")->button(kDialogNewGame)->rect);
  table = game->waitForTable("the confirmation", [](const TableLayout& t) {
    return t.menu("dialog") && t.menu("dialog")->button(kConfirmNewGame);
  });
  ASSERT_TRUE(table);
  game->click(table->menu("dialog")->button(kConfirmNewGame)->rect);
  // Reading this after the click is fine, since first_ still holds the table from the start.
  const std::string oldDeal = first_->places();
  // Different places alone could be a deal half laid out; no card removed and 28 in the pyramid
  // make it a complete one.
  table = game->waitForTable("a new deal", [&](const TableLayout& t) {
    return t.menus.empty() && t.places() != oldDeal && t.game("removed") == 0 && t.cardsIn("pyramid").size() == 28;
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(problemsOf(*table), "");

  // The stock turns onto the waste piles.
  const long wasteBefore = table->game("waste1") + table->game("waste2");
  table = turnStock(*game, *table);
  ASSERT_TRUE(table);
  // The sum is compared, so it does not matter which of the two piles the cards land on.
  EXPECT_GT(table->game("waste1") + table->game("waste2"), wasteBefore);
  EXPECT_EQ(problemsOf(*table), "");

  // A pair played by clicking one card, then the other.
  table = turnUntilAPair(*game, *table);
  ASSERT_TRUE(table);
  const auto [clicked, partner] = *pairToPlay(*table);
  // Plain copies of the ids, which stay valid when table is replaced by the result of the wait.
  const int clickedA = clicked.id, clickedB = partner.id;
  clickCard(*game, clicked);
  clickCard(*game, partner);
  // Still the count before the pair, although both clicks are done: table is the snapshot they
  // were aimed with.
  const long removedBefore = table->game("removed");
  table = game->waitForTable("the pair removed",
                             [&](const TableLayout& t) { return pairRemoved(t, clickedA, clickedB, removedBefore); });
  ASSERT_TRUE(table);
  EXPECT_GT(table->game("points"), 0);
  EXPECT_EQ(problemsOf(*table), "");

  // A pair played by dragging one card onto the other.
  table = turnUntilAPair(*game, *table);
  ASSERT_TRUE(table);
  // A full copy, because the undo at the end has to bring back exactly this table.
  const TableLayout beforeDrag = *table;
  const auto [dragged, target] = *pairToPlay(*table);
  const int draggedA = dragged.id, draggedB = target.id;
  SCOPED_TRACE("dragging " + dragged.where() + " onto " + target.where());
  // The drag is tried again when the game did not take it. The exact count in pairRemoved() keeps
  // a repeat from passing with other cards gone.
  table = game->dragUntil(*dragged.rect, *target.rect, "the pair removed", [&](const TableLayout& t) {
    return pairRemoved(t, draggedA, draggedB, beforeDrag.game("removed"));
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(problemsOf(*table), "");

  // A double click on the bare table takes the drag back.
  const auto spot = emptySpot(*table);
  ASSERT_TRUE(spot) << table->text;
  // The undo count must match as well as the places, so exactly one move is taken back.
  table = game->doubleClickUntil(spot->first, spot->second, "the drag undone", [&](const TableLayout& t) {
    return t.places() == beforeDrag.places() && t.game("undo") == beforeDrag.game("undo");
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(problemsOf(*table), "");
}

// A level chosen in the options waits as the next level: the table stays as it is until the menu
// closes, then a new deal comes with it. The settings file has the choice before that.
TEST_F(PlayerAtTheWindow, ChoosesTheLevelInTheOptionsAndTheNextDealHasIt) {
  e2e::writeSettings(dataDir(), 1);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "11"});
  ASSERT_TRUE(first_);
  ASSERT_EQ(first_->game("level"), 1);

  game->click(first_->buttons.at("options"));
  auto table = game->waitForTable("the options menu", [](const TableLayout& t) {
    return t.menu("options") && t.menu("options")->button(kLevel3);
  });
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->menu("options")->button(kLevel1)->selected);
  EXPECT_FALSE(table->menu("options")->button(kLevel3)->selected);

  game->click(table->menu("options")->button(kLevel3)->rect);
  table = game->waitForTable("level 3 chosen", [](const TableLayout& t) {
    return t.game("next") == 3 && t.menu("options") && t.menu("options")->button(kLevel3)->selected;
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(table->game("level"), 1) << "the table changed before the menu was closed";
  EXPECT_EQ(table->places(), first_->places());
  // The text is matched as it stands in the file, the key directly before its value, while the
  // menu is still open.
  EXPECT_NE(fileText(dataDir() + "/settings.xml").find("key=\"varLevel\" value=\"3\""), std::string::npos);

  // The first change of a visit may bring a notice over the menu: it goes with its first button.
  if (const e2e::OpenMenu* notice = table->menu("dialog"); notice && !notice->buttons.empty()) {
    // The notice belongs to the current table, so it is clicked before table is replaced on the
    // next line.
    game->click(notice->buttons.front().rect);
    table = game->waitForTable("the notice closed", [](const TableLayout& t) { return !t.menu("dialog"); });
    ASSERT_TRUE(table);
  }
  // Looked up again in the latest table, as the notice may have led to a newer one.
  const e2e::MenuButton* back = table->menu("options")->button(kOptionsBack);
  ASSERT_NE(back, nullptr) << table->text;
  game->click(back->rect);
  table = game->waitForTable("a level 3 deal", [&](const TableLayout& t) {
    return t.menus.empty() && t.game("level") == 3 && t.places() != first_->places() &&
           t.cardsIn("pyramid").size() == 28;
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(problemsOf(*table), "");
}

TEST_F(PlayerAtTheWindow, ClosedWindowLeavesTheGameWithItsUndoHistoryForTheNextStart) {
  // The return is what leaves the test; a skip marked inside the helper cannot do that.
  if (skippedWithoutWindowManager("nothing to minimise or close the window with")) return;
  e2e::writeSettings(dataDir(), 2);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "5"});
  ASSERT_TRUE(first_);
  auto table = turnStock(*game, *first_);
  ASSERT_TRUE(table);
  // Two turns give two states to compare: this one is what the undo after the restart must bring
  // back, the next one is what the save must hold.
  const TableLayout beforeLastMove = *table;
  table = turnStock(*game, *table);
  ASSERT_TRUE(table);
  const TableLayout last = *table;

  game->restore();  // the focus for the key
  game->key("alt+F4");
  // No status means the program was still running when the time limit passed, which is kept apart
  // from a bad exit code.
  const std::optional<int> status = game->process().waitForExit(e2e::kPatience);
  ASSERT_TRUE(status) << "the closed window did not end the game";
  EXPECT_EQ(*status, 0) << game->process().errors();
  EXPECT_EQ(savedPlaces(saveFile()), last.places());
  // One record for each move that can be undone and one for the table itself: with undo at 2 the
  // file holds 3.
  EXPECT_EQ(savedRecords(saveFile()), static_cast<size_t>(last.game("undo") + 1));

  // No seed this time, so the same places can only come from the save. start() replaces first_,
  // but last is a copy and stays.
  game = start();
  ASSERT_TRUE(first_);
  EXPECT_EQ(first_->places(), last.places()) << "another table after the start";
  EXPECT_EQ(first_->game("undo"), last.game("undo"));
  EXPECT_EQ(first_->game("level"), 2);
  EXPECT_EQ(problemsOf(*first_), "");

  // The history came along: a double click on the bare table goes a move back.
  const auto spot = emptySpot(*first_);
  ASSERT_TRUE(spot) << first_->text;
  table = game->doubleClickUntil(spot->first, spot->second, "the last move undone",
                                 [&](const TableLayout& t) { return t.places() == beforeLastMove.places(); });
  ASSERT_TRUE(table);
  // The wait went by the places alone; this checks that the history got shorter with them.
  EXPECT_EQ(table->game("undo"), beforeLastMove.game("undo"));
}

TEST_F(PlayerAtTheWindow, MinimisedGameIsSavedAndRestoredPlaysOn) {
  if (skippedWithoutWindowManager("nothing to minimise or close the window with")) return;
  e2e::writeSettings(dataDir(), 1);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "3"});
  ASSERT_TRUE(first_);
  auto table = turnStock(*game, *first_);
  ASSERT_TRUE(table);
  const TableLayout turned = *table;

  game->minimise();
  table = game->waitForTable("the game in the background", [](const TableLayout& t) { return !t.running; });
  ASSERT_TRUE(table);
  // The file is read as soon as the dump says the game is not running, without another wait, so
  // the save has to be finished by then.
  EXPECT_EQ(savedPlaces(saveFile()), turned.places()) << "going to the background did not save the table";

  game->restore();
  table = game->waitForTable("the game back", [](const TableLayout& t) { return t.running; });
  ASSERT_TRUE(table);
  EXPECT_EQ(table->places(), turned.places());
  // A game can look restored and still ignore the mouse; only a turn of the stock shows that it
  // plays.
  table = turnStock(*game, *table);
  ASSERT_TRUE(table) << "the restored game does not take clicks";
  EXPECT_EQ(problemsOf(*table), "");
}

TEST_F(PlayerAtTheWindow, TurnedWithCtrlRTheTableIsLaidOutUprightAndPlaysOn) {
  if (skippedWithoutWindowManager("the key goes to the focused window")) return;
  e2e::writeSettings(dataDir(), 1);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "4"});
  ASSERT_TRUE(first_);
  // The wait below looks for a window higher than wide. Starting upright would meet it before the
  // key did anything.
  ASSERT_GT(first_->windowWidth, first_->windowHeight);

  game->restore();
  game->key("ctrl+r");
  auto table = game->waitForTable("the upright table", [](const TableLayout& t) {
    return t.windowHeight > t.windowWidth && t.buttons.count("new");
  });
  ASSERT_TRUE(table);
  EXPECT_EQ(table->places(), first_->places()) << "turning the phone changed the game";
  EXPECT_EQ(problemsOf(*table), "");
  for (const e2e::TableCard& card : table->cards) {
    // Removed cards and cards without a rectangle have no position to check.
    if (card.place == "removed" || !card.rect) continue;
    EXPECT_TRUE(card.rect->x >= 0 && card.rect->y >= 0 && card.rect->x + card.rect->width <= table->windowWidth &&
                card.rect->y + card.rect->height <= table->windowHeight)
        << "card " << card.id << " is off the upright window";
  }
  // The stock's place comes from the upright layout; the one in first_ belongs to the old shape of
  // the window.
  table = turnStock(*game, *table);
  ASSERT_TRUE(table) << "the upright table does not take clicks";
}

TEST_F(PlayerAtTheWindow, KeysPressTheGamesOwnButtons) {
  if (skippedWithoutWindowManager("keys go to the focused window")) return;
  e2e::writeSettings(dataDir(), 1);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "8"});
  ASSERT_TRUE(first_);
  // xdotool sends keys to the focused window, so the game is activated before the first one.
  game->restore();

  const long stock = first_->game("stock");
  game->key("space");
  auto table = game->waitForTable("the stock turned by Space", [&](const TableLayout& t) {
    return t.game("stock") < stock;
  });
  ASSERT_TRUE(table);
  game->key("space");
  // With 24 cards at first this asks for 22 or fewer. If one turn takes two cards, the first Space
  // alone would meet that, so the undo count must also be at least two above the start.
  table = game->waitForTable("the stock turned again", [&](const TableLayout& t) {
    return t.game("stock") < stock - 1 && t.game("undo") > first_->game("undo") + 1;
  });
  ASSERT_TRUE(table);

  const long undoAfterTwoTurns = table->game("undo");
  game->key("ctrl+z");
  // Ctrl+Z is judged by the undo count falling by exactly one, and the U after it by the places
  // being those of the start.
  table = game->waitForTable("a turn undone by Ctrl+Z",
                             [&](const TableLayout& t) { return t.game("undo") == undoAfterTwoTurns - 1; });
  ASSERT_TRUE(table);
  game->key("u");
  table = game->waitForTable("the first turn undone by U",
                             [&](const TableLayout& t) { return t.places() == first_->places(); });
  ASSERT_TRUE(table);

  game->key("o");
  table = game->waitForTable("the options opened by O", [](const TableLayout& t) { return t.menu("options"); });
  ASSERT_TRUE(table);
  game->key("Escape");
  table = game->waitForTable("the options closed by Esc", [](const TableLayout& t) { return t.menus.empty(); });
  ASSERT_TRUE(table);
  // Opening and closing the options without choosing anything must leave the cards alone.
  EXPECT_EQ(table->places(), first_->places());
}

// When the kill comes: how much is played first, and whether the game went
// to the background (and so saved) before.
struct KillMoment {
  const char* name;
  // Turns made right before the kill. With savedBefore they come on top of the one turn that is
  // saved.
  int turnsBefore;
  bool savedBefore;
  // When false the last of these turns is clicked but not waited for. With no turns it has no
  // effect.
  bool waitForTheLastTurn;
};

// GoogleTest finds this by its name and argument type, and prints the moment's name in its
// messages instead of raw bytes.
void PrintTo(const KillMoment& moment, std::ostream* out) { *out << moment.name; }

class KilledGame : public PlayerAtTheWindow, public ::testing::WithParamInterface<KillMoment> {};

// Plays up to the given moment, kills the process and starts the game again on the same data. The
// new table must be whole and be either the saved one or a fresh deal; once the game was saved in
// the background, only the saved one will do.
TEST_P(KilledGame, StartsAgainWithTheLastSavedGameOrANewDealNeverABrokenTable) {
  const KillMoment moment = GetParam();
  // Only the moments that minimise the window need a window manager; the others run without one.
  if (moment.savedBefore && skippedWithoutWindowManager("nothing to minimise the window with")) return;
  e2e::writeSettings(dataDir(), 2);
  std::unique_ptr<PyramidPlayer> game = start({"--seed", "9"});
  ASSERT_TRUE(first_);
  std::optional<TableLayout> table = first_;
  if (moment.savedBefore) {
    table = turnStock(*game, *table);
    ASSERT_TRUE(table);
    game->minimise();
    ASSERT_TRUE(game->waitForTable("the game in the background", [](const TableLayout& t) { return !t.running; }));
    game->restore();
    table = game->waitForTable("the game back", [](const TableLayout& t) { return t.running; });
    ASSERT_TRUE(table);
  }
  for (int turn = 0; turn < moment.turnsBefore; ++turn) {
    // With two turns and no wait for the last, turn 0 is waited for and turn 1 is only clicked.
    // With one turn and no wait, the single click is all.
    if (turn + 1 < moment.turnsBefore || moment.waitForTheLastTurn) {
      table = turnStock(*game, *table);
      ASSERT_TRUE(table);
    } else {
      game->click(table->areas.at("stock"));  // killed while the cards fly
    }
  }
  // SIGKILL cannot be caught, so the game gets no chance to save on its way out.
  game->process().signal(SIGKILL);
  ASSERT_FALSE(game->process().running());
  // Read between the kill and the next start, since the new process may write the file again.
  const std::optional<std::string> saved = savedPlaces(saveFile());
  if (moment.savedBefore) {
    ASSERT_TRUE(saved) << "no save file after the background";
  }

  game = start();
  ASSERT_TRUE(first_);
  EXPECT_EQ(problemsOf(*first_), "") << first_->text;
  // A file with this ending beside the save is taken as the sign that the save could not be used.
  EXPECT_FALSE(std::filesystem::exists(saveFile() + ".bad")) << "the save file was damaged";
  // Without a save file this is false, and only a new deal can satisfy the check below.
  const bool isSavedGame = saved && first_->places() == *saved;
  const bool isNewDeal = first_->game("removed") == 0 && first_->cardsIn("pyramid").size() == 28;
  EXPECT_TRUE(isSavedGame || isNewDeal) << first_->text;
  if (moment.savedBefore) {
    EXPECT_TRUE(isSavedGame) << "the game saved in the background was not resumed";
  }
  // And it plays.
  if (first_->game("stock") > 0) {
    // Tried only while the stock has cards, since turnStock() waits for the count to fall.
    EXPECT_TRUE(turnStock(*game, *first_));
  }
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    AtEveryMoment, KilledGame,
    ::testing::Values(KillMoment{"RightAfterTheStart", 0, false, true},
                      KillMoment{"WhileTheStockTurns", 2, false, false},
                      KillMoment{"AfterASaveAndMoreMoves", 2, true, true},
                      KillMoment{"AfterASaveWhileTheStockTurns", 1, true, false}),
    [](const ::testing::TestParamInfo<KillMoment>& info) { return std::string(info.param.name); });

}  // namespace

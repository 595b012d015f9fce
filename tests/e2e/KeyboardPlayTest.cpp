// A whole seeded deal won at the real window by keys alone: the solver's
// winning line for the seed (what `pyramid-solve --seed N --level L`
// prints) is played with the arrow keys, which move the card focus the
// layout dump shows, and Enter, in both orientations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdSeededDeal.h"
#include "solver/pmdSolver.h"
#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/WindowSession.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;
using e2e::WindowRect;

constexpr int kLevel = 1;
constexpr uint64_t kSeed = 21;  // a short winning line (19 moves)

// The line the solver finds for the deal `pyramid --seed kSeed` shows at kLevel.
std::optional<std::vector<pmdSolverMove>> winningLine() {
  testsupport::SilenceStdout quiet;
  testsupport::EngineFixture fixture;
  fixture.engine().pmdSetNewLevel(kLevel, true);
  const pmdSolverTable table = pmdSeededDeal::table(fixture.engine(), kSeed, pmdSolverRules::game());
  const pmdSolverResult result = pmdSolver().solve(table);
  if (result.verdict != pmdSolverResult::Verdict::Winnable) return std::nullopt;
  return result.moves;
}

// The focus's name in the dump for a spot of the solver.
std::string placeOf(const pmdSolverMove::Spot& spot) {
  switch (spot.where) {
    case pmdSolverMove::Where::Waste1: return "waste1";
    case pmdSolverMove::Where::Waste2: return "waste2";
    case pmdSolverMove::Where::Stock: return "stock";  // the classic game's only
    case pmdSolverMove::Where::Pyramid: break;
  }
  return std::to_string(spot.slot);
}

class KeyboardPlay : public e2e::WindowSession, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WindowSession::SetUp();
    if (!IsSkipped()) (void)skippedWithoutWindowManager("keys go to the focused window");
  }

  // The rectangle the focus takes on a place.
  static std::optional<WindowRect> rectOf(const TableLayout& table, const std::string& place) {
    if (place == "stock" || place == "waste1" || place == "waste2") return table.areas.at(place);
    const int slot = std::stoi(place);
    for (const e2e::TableCard& card : table.cards) {
      if (card.place == "pyramid" && card.index == slot) return card.rect;
    }
    return std::nullopt;
  }

  // An arrow, and the table once the focus has moved (none when it stayed).
  std::optional<TableLayout> arrow(PyramidPlayer& game, const TableLayout& table, const std::string& key) {
    const auto before = table.focus;
    game.key(key);
    return game.pollTable([&](const TableLayout& t) { return t.focus && t.focus != before; },
                          std::chrono::milliseconds(1500));
  }

  // Arrows towards the place, as a player watching the focus would press
  // them: the one that points most its way first, never the same arrow twice
  // from the same place (so no loop), the next when one does not move it.
  std::optional<TableLayout> focusOn(PyramidPlayer& game, TableLayout table, const std::string& place) {
    if (!table.focus) {
      game.key("Right");  // the first arrow shows the focus
      std::optional<TableLayout> shown = game.waitForTable("the card focus", [](const TableLayout& t) {
        return t.focus.has_value();
      });
      if (!shown) return std::nullopt;
      table = *shown;
    }
    const struct {
      const char* key;
      int dx, dy;  // window pixels, y down
    } arrows[] = {{"Left", -1, 0}, {"Right", 1, 0}, {"Up", 0, -1}, {"Down", 0, 1}};
    std::set<std::pair<std::string, int>> tried;
    std::string trail;
    for (int step = 0; step < 120; ++step) {
      trail += table.focus->first + " ";
      if (table.focus->first == place) return table;
      const std::optional<WindowRect> target = rectOf(table, place);
      if (!target) {
        ADD_FAILURE() << "no place " << place << " on the table:\n" << table.text;
        return std::nullopt;
      }
      const WindowRect& at = table.focus->second;
      const int dx = target->centreX() - at.centreX(), dy = target->centreY() - at.centreY();
      int chosen = -1;
      long bestDot = 0;
      for (int k = 0; k < 4; ++k) {
        const long dot = static_cast<long>(dx) * arrows[k].dx + static_cast<long>(dy) * arrows[k].dy;
        if (!tried.contains({table.focus->first, k}) && (chosen < 0 || dot > bestDot)) {
          bestDot = dot;
          chosen = k;
        }
      }
      if (chosen < 0) break;
      tried.insert({table.focus->first, chosen});
      if (std::optional<TableLayout> moved = arrow(game, table, arrows[chosen].key)) table = *moved;
    }
    ADD_FAILURE() << "the focus never reached " << place << ", it went " << trail << "\n" << table.text;
    return std::nullopt;
  }

  // Focus on the place, then Enter.
  std::optional<TableLayout> enterOn(PyramidPlayer& game, const TableLayout& table, const std::string& place) {
    std::optional<TableLayout> focused = focusOn(game, table, place);
    if (focused) game.key("Return");
    return focused;
  }

  // One move of the line by keys; the table once the game shows it done.
  std::optional<TableLayout> play(PyramidPlayer& game, const TableLayout& table, const pmdSolverMove& move,
                                  const std::string& what) {
    const long removed = table.game("removed");
    const long stock = table.game("stock");
    std::optional<TableLayout> now;
    switch (move.kind) {
      case pmdSolverMove::Kind::TurnStock:
      case pmdSolverMove::Kind::RebuildStock:
        now = enterOn(game, table, "stock");
        break;
      case pmdSolverMove::Kind::RemoveKing:
        now = enterOn(game, table, placeOf(move.first));
        break;
      case pmdSolverMove::Kind::RemovePair:
        now = enterOn(game, table, placeOf(move.first));
        if (now) now = enterOn(game, *now, placeOf(move.second));
        break;
    }
    if (!now) return std::nullopt;
    const long gone = move.kind == pmdSolverMove::Kind::RemovePair  ? 2
                      : move.kind == pmdSolverMove::Kind::RemoveKing ? 1
                                                                     : 0;
    return game.waitForTable(what, [&](const TableLayout& t) {
      if (gone > 0) return t.game("removed") == removed + gone;
      return t.game("stock") != stock;
    });
  }

};

TEST_P(KeyboardPlay, TheSolversLineForASeedWinsTheDealByKeysAlone) {
  const std::optional<std::vector<pmdSolverMove>> line = winningLine();
  ASSERT_TRUE(line) << "the seed's deal is no longer winnable without the reshuffle";
  e2e::writeSettings(dataDir(), kLevel);
  const std::unique_ptr<PyramidPlayer> started =
      start({"--seed", std::to_string(kSeed), "--size", GetParam()}, "the dealt table, the stock turned once",
            [](const TableLayout& t) {
              return t.cardsIn("pyramid").size() == 28 && t.game("stock") == 22 && !t.buttons.empty();
            });
  std::optional<TableLayout> table = first_;
  ASSERT_TRUE(table);
  PyramidPlayer& game = *started;
  game.restore();
  EXPECT_FALSE(table->focus) << "the focus shows before any key";

  for (size_t k = 0; k < line->size(); ++k) {
    const pmdSolverMove& move = (*line)[k];
    const std::string what = "move " + std::to_string(k + 1) + ": " + move.words(pmdSolverRules::game());
    // The seed deals the solver's table: each card of the move lies where the line says.
    for (const pmdSolverMove::Spot* spot : {&move.first, &move.second}) {
      if (spot->card < 0 || move.kind == pmdSolverMove::Kind::TurnStock ||
          move.kind == pmdSolverMove::Kind::RebuildStock)
        continue;
      const e2e::TableCard& card = table->cards[static_cast<size_t>(spot->card)];
      const std::string place = card.place == "pyramid" ? std::to_string(card.index) : card.place;
      ASSERT_EQ(place, placeOf(*spot)) << what << "\n" << table->text;
    }
    table = play(game, *table, move, what);
    ASSERT_TRUE(table) << what;
  }
  table = game.waitForTable("the victory", [](const TableLayout& t) { return t.menu("victory") != nullptr; });
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cardsIn("pyramid").size(), 0u);
  EXPECT_FALSE(table->focus) << "the focus stays over the victory";
}

INSTANTIATE_TEST_SUITE_P(Orientations, KeyboardPlay, testing::Values("1280x800", "800x1280"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "1280x800" ? "Landscape" : "Portrait";
                         });

}  // namespace

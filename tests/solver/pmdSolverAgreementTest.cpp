// The solver against plain exhaustive searches on a few hundred small random
// tables: under this game's rules the reference plays every touch through
// pmdEngine itself (undo to go back), so the engine's rules are the judge;
// under the classic rules and their variants the classic game's own rule
// check (pmdSolverClassicGame) is the judge of a direct search. Neither
// has pruning, forced moves or kind-merged positions, so every shortcut the
// solver takes is held against them.
#include "solver/pmdSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdLineReplay.h"
#include "solver/pmdSolverClassicGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"

namespace {

using Verdict = pmdSolverResult::Verdict;

// A reduced deal: a small pyramid at the apex (as the reshuffle leaves one),
// a short stock and waste piles, cards drawn from a few values so that pairs
// and blocks both come up.
pmdSolverTable randomTable(std::mt19937& random, bool twoPiles) {
  std::vector<int> deck;
  const int values[] = {1, 12, 4, 9, 13, 6, 7};
  for (int value : values) {
    for (int suit = 0; suit < 4; ++suit) deck.push_back(suit * 13 + value - 1);
  }
  std::shuffle(deck.begin(), deck.end(), random);
  size_t next = 0;
  pmdSolverTable table;
  const int slots = std::uniform_int_distribution<int>(3, 10)(random);
  for (int slot = 0; slot < slots; ++slot) table.pyramid[static_cast<size_t>(slot)] = deck[next++];
  const int stock = std::uniform_int_distribution<int>(0, 8)(random);
  for (int k = 0; k < stock; ++k) table.stock.push_back(deck[next++]);
  const int trash1 = std::uniform_int_distribution<int>(0, 2)(random);
  for (int k = 0; k < trash1; ++k) table.trash1.push_back(deck[next++]);
  if (twoPiles) {
    const int trash2 = std::uniform_int_distribution<int>(0, 2)(random);
    for (int k = 0; k < trash2; ++k) table.trash2.push_back(deck[next++]);
    table.rebuildsLeft = std::uniform_int_distribution<int>(0, 1)(random);
  }
  return table;
}

// The table laid on the engine, with its rebuilds left.
void layOnEngine(pmdEngine& engine, const pmdSolverTable& table) {
  testsupport::TableLayout layout;
  const auto name = [](int id) {
    static const char* const kRanks = "A23456789DJQK";
    static const char* const kSuits = "SHCD";
    return std::string{kRanks[id % 13], kSuits[id / 13]};
  };
  for (int slot = 0; slot < pmdSolverTable::kSlotCount; ++slot) {
    if (table.pyramid[static_cast<size_t>(slot)] >= 0) layout.pyramid[slot] = name(table.pyramid[static_cast<size_t>(slot)]);
  }
  for (int id : table.stock) layout.stock.push_back(name(id));
  for (int id : table.trash1) layout.trash1.push_back(name(id));
  for (int id : table.trash2) layout.trash2.push_back(name(id));
  testsupport::layTable(engine, layout);
  engine.maxStockTurns = table.rebuildsLeft;
  engine.stockTurns = 0;
  engine.shufflesUsed = 1;
}

// Every touch the table scene could make, tried on the engine; a move is what
// pushed undo snapshots, and undoing them all goes back.
class EngineSearch {
 public:
  explicit EngineSearch(pmdEngine& engine) : engine_(engine) {}

  bool winnable() {
    if (std::all_of(engine_.pyramid.begin(), engine_.pyramid.end(), [](const PyramidSlot& s) { return !s.card; })) {
      return true;
    }
    if (!lost_.insert(key()).second) return false;
    std::vector<Card*> cards;
    for (const PyramidSlot& slot : engine_.pyramid) {
      if (slot.card) cards.push_back(slot.card);
    }
    if (!engine_.trash1.empty()) cards.push_back(engine_.trash1.back());
    if (!engine_.trash2.empty()) cards.push_back(engine_.trash2.back());
    for (size_t a = 0; a < cards.size(); ++a) {
      for (size_t b = a + 1; b < cards.size(); ++b) {
        if (tryMove([&] { engine_.pmdDragging(cards[a]->id, cards[b]); })) return true;
      }
      Card* card = cards[a];
      if (card->value != 13) continue;
      if (card->place == PLACE_PYRAMID && tryMove([&] { engine_.pmdPyramidClick(static_cast<int>(card->index)); })) {
        return true;
      }
      if (card->place == PLACE_TRASH1 && tryMove([&] { engine_.pmdTrahs1Click(); })) return true;
      if (card->place == PLACE_TRASH2 && tryMove([&] { engine_.pmdTrahs2Click(); })) return true;
    }
    return tryMove([&] { engine_.pmdStock2Trash(); });
  }

 private:
  template <typename Touch>
  bool tryMove(Touch touch) {
    const size_t depth = engine_.undoStack.size();
    touch();
    if (engine_.selectedCard) {
      // A touch that only selected: not a move.
      engine_.selectedCard->selected = false;
      engine_.selectedCard = nullptr;
    }
    if (engine_.undoStack.size() == depth) return false;
    if (winnable()) return true;
    while (engine_.undoStack.size() > depth) engine_.pmdUndoRestore();
    return false;
  }

  std::string key() const {
    std::string text;
    for (const PyramidSlot& slot : engine_.pyramid) text += static_cast<char>(slot.card ? slot.card->id : 60);
    for (const auto* pile : {&engine_.stock, &engine_.trash1, &engine_.trash2}) {
      text += '|';
      for (const Card* card : *pile) text += static_cast<char>(card->id);
    }
    return text + static_cast<char>('0' + engine_.stockTurns);
  }

  pmdEngine& engine_;
  std::set<std::string> lost_;
};

// The classic game by the book, every move its rule check allows tried in
// turn; positions already searched are not searched again.
class ClassicSearch {
 public:
  explicit ClassicSearch(const pmdSolverRules& rules) : rules_(rules) {}

  bool winnable(const pmdSolverClassicGame& game) {
    if (game.won()) return true;
    if (!lost_.insert(game.key()).second) return false;
    for (const pmdSolverMove& move : game.moves()) {
      pmdSolverClassicGame next = game;
      if (next.play(move)) return false;  // moves() offered a move play() refuses
      if (winnable(next)) return true;
    }
    return false;
  }

 private:
  pmdSolverRules rules_;
  std::set<std::string> lost_;
};

pmdSolverRules randomClassicRules(std::mt19937& random) {
  pmdSolverRules rules = pmdSolverRules::classic();
  const int variant = std::uniform_int_distribution<int>(0, 11)(random);
  rules.goal = variant % 2 ? pmdSolverRules::Goal::AllCards : pmdSolverRules::Goal::Pyramid;
  rules.overlap = (variant / 2) % 2 == 0;
  const int passes[] = {1, 2, pmdSolverRules::kUnlimitedPasses};
  rules.passes = passes[variant / 4];
  return rules;
}

TEST(SolverAgreement, MatchesAnExhaustiveSearchThroughTheEngine) {
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  testsupport::SilenceStdout silence;  // the engine prints every refused pair
  pmdSolver::Options options;
  options.coarseLookAfter = 0;  // the coarse proof on every table, not only on long searches
  const pmdSolver coarseFirst(options);
  std::mt19937 random(2024);
  int wins = 0;
  int losses = 0;
  for (int round = 0; round < 300; ++round) {
    const pmdSolverTable table = randomTable(random, true);
    layOnEngine(engine, table);
    const bool reference = EngineSearch(engine).winnable();
    const pmdSolverResult result = pmdSolver().solve(table);
    ASSERT_NE(result.verdict, Verdict::Unknown) << table.text();
    ASSERT_EQ(result.verdict == Verdict::Winnable, reference) << "round " << round << "\n" << table.text();
    ASSERT_EQ(coarseFirst.solve(table).verdict == Verdict::Winnable, reference) << "round " << round;
    if (!reference) {
      ++losses;
      continue;
    }
    ++wins;
    // The line itself must go through the engine, touch by touch.
    layOnEngine(engine, table);
    const auto refused = pmdLineReplay::play(engine, result.moves);
    ASSERT_FALSE(refused) << *refused << "\n" << table.text();
    EXPECT_FALSE(pmdSolver::reshuffleCannotHelp(table)) << table.text();
  }
  // A sample that only wins (or only loses) would prove little.
  EXPECT_GT(wins, 60);
  EXPECT_GT(losses, 60);
}

TEST(SolverAgreement, MatchesAnExhaustiveSearchOfTheClassicGame) {
  std::mt19937 random(7);
  int wins = 0;
  int losses = 0;
  for (int round = 0; round < 900; ++round) {
    const pmdSolverTable table = randomTable(random, false);
    pmdSolver::Options options;
    options.rules = randomClassicRules(random);
    const pmdSolver solver(options);
    options.coarseLookAfter = 0;
    const pmdSolver coarseFirst(options);
    const bool reference = ClassicSearch(options.rules).winnable(pmdSolverClassicGame(table, options.rules));
    const pmdSolverResult result = solver.solve(table);
    const std::string context = "round " + std::to_string(round) + ", " + options.rules.text() + "\n" + table.text();
    ASSERT_NE(result.verdict, Verdict::Unknown) << context;
    ASSERT_EQ(result.verdict == Verdict::Winnable, reference) << context;
    ASSERT_EQ(coarseFirst.solve(table).verdict == Verdict::Winnable, reference) << context;
    (reference ? wins : losses) += 1;
    if (!reference) continue;
    const auto refused = pmdSolverClassicGame::replay(table, options.rules, result.moves);
    ASSERT_FALSE(refused) << *refused << "\n" << context;
  }
  EXPECT_GT(wins, 50);
  EXPECT_GT(losses, 200);
}

}  // namespace

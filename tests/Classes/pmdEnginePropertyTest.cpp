// Seeded random play of a few thousand games through the public operations,
// checking after every operation that the table stays consistent, that
// points move only with a removal or an undo, that a refused move changes
// nothing, that every listed hint can be played, and that the hint list is
// the one the rule gives, in its order.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"

using testsupport::EngineFixture;

namespace {

// Only what a move can change and an undo must bring back is compared. The selected card, the
// hints, the level and partidas are left out, so a touch that merely selects a card still counts
// as an unchanged table.
struct TableState {
  std::array<std::pair<int32_t, int64_t>, 52> places{};
  int32_t stockTurns = 0;
  int32_t shufflesUsed = 0;
  int64_t pontos = 0;
  int64_t pontosAcumulados = 0;
  // Compares member by member, so a field added here takes part at once. Both stateOf overloads
  // must then fill it, or it compares equal as zero on both sides.
  bool operator==(const TableState&) const = default;
};

TableState stateOf(const pmdEngine& engine) {
  TableState state;
  for (size_t k = 0; k < 52; ++k) state.places[k] = {engine.cards[k].place, engine.cards[k].index};
  state.stockTurns = engine.stockTurns;
  state.shufflesUsed = engine.shufflesUsed;
  state.pontos = engine.pontos;
  state.pontosAcumulados = engine.pontosAcumulados;
  return state;
}

// Same shape as the overload for the live engine, so a snapshot taken earlier can be compared
// directly with the table an undo or restart brings back.
TableState stateOf(const UndoSnapshot& snapshot) {
  TableState state;
  for (size_t k = 0; k < 52; ++k) state.places[k] = {snapshot.cards[k].place, snapshot.cards[k].index};
  state.stockTurns = snapshot.stockTurns;
  state.shufflesUsed = snapshot.shufflesUsed;
  state.pontos = snapshot.pontos;
  state.pontosAcumulados = snapshot.pontosAcumulados;
  return state;
}

// The hint rule read word for word: every ordered pair of slots, a
// duplicate search on every append.
std::vector<HINTS> referenceHints(pmdEngine& engine) {
  std::vector<HINTS> hints;
  // A pair counts as the same hint in either order, and the first one found keeps its place and
  // its order of cards. When slots (21, 22) gave a hint, the later visit as (22, 21) adds nothing.
  const auto add = [&hints](Card* a, Card* b) {
    for (const HINTS& h : hints) {
      if ((h.cardA == a && h.cardB == b) || (h.cardA == b && h.cardB == a)) return;
    }
    hints.push_back(HINTS{a, b});
  };
  // Equal values pair, and so do values that add up to 13, such as 5 with 8. Two kings also pass
  // this test, so callers must deal with value 13 themselves.
  const auto pairs = [](const Card* a, const Card* b) { return a->value == b->value || a->value + b->value == 13; };
  // Counted once per slot before the pair scan. The table can be looked up through card->index
  // because the index of a pyramid card is its slot.
  std::array<int, 28> lockCounts{};
  for (int s = 0; s < 28; ++s) {
    if (Card* card = engine.pyramid[static_cast<size_t>(s)].card) lockCounts[static_cast<size_t>(s)] = engine.pmdAuxGetPyramidNumLocksForCard(card);
  }
  const auto locks = [&lockCounts](const Card* card) { return lockCounts[static_cast<size_t>(card->index)]; };
  const auto coveredBy = [&engine](const Card* covered, const Card* coverer) {
    const PyramidSlot& slot = engine.pyramid[static_cast<size_t>(covered->index)];
    return slot.row < 7 && (slot.coverLeft == coverer->index || slot.coverRight == coverer->index);
  };
  // The order of this scan is part of the result: the caller compares the whole vector with the
  // engine's, so swapping the loops or the branches below would fail the test even with the same
  // set of hints.
  for (int i = 0; i < 28; ++i) {
    for (int j = 0; j < 28; ++j) {
      Card* a = engine.pyramid[static_cast<size_t>(i)].card;
      Card* b = engine.pyramid[static_cast<size_t>(j)].card;
      if (j == i || !a || !b) continue;
      const int la = locks(a);
      const int lb = locks(b);
      // Free kings come first in the chain. Any pair containing one ends here with the king alone
      // and never reaches the pairing branches.
      if (la == 0 && a->value == 13) {
        add(a, a);
      } else if (lb == 0 && b->value == 13) {
        add(b, b);
      } else if (la == 0 && lb == 0 && pairs(a, b)) {
        // A card with exactly one lock also pairs when its partner is that lock. A free 5 lying on
        // an 8 that nothing else covers can go together with it, while a second cover makes lb 2
        // and rules the pair out.
        add(a, b);
      } else if (la == 0 && lb == 1 && coveredBy(b, a) && pairs(a, b)) {
        add(a, b);
      } else if (lb == 0 && la == 1 && coveredBy(a, b) && pairs(a, b)) {
        add(a, b);
      }
    }
  }
  Card* t1 = engine.trash1.empty() ? nullptr : engine.trash1.back();
  Card* t2 = engine.trash2.empty() ? nullptr : engine.trash2.back();
  // Waste kings come after every pyramid hint and before the mixed pairs. Moving these lines would
  // break the order that is compared.
  if (t1 && t1->value == 13) add(t1, t1);
  if (t2 && t2->value == 13) add(t2, t2);
  for (int s = 0; s < 28; ++s) {
    Card* p = engine.pyramid[static_cast<size_t>(s)].card;
    if (!p || locks(p) != 0) continue;
    // Without the checks for 13, a free pyramid king and a king on the waste would pair as equal
    // values, though each is already listed alone.
    if (t1 && p->value != 13 && t1->value != 13 && pairs(p, t1)) add(p, t1);
    if (t2 && p->value != 13 && t2->value != 13 && pairs(p, t2)) add(p, t2);
  }
  if (t1 && t2 && t1->value != 13 && t2->value != 13 && pairs(t1, t2)) add(t1, t2);
  return hints;
}

int64_t multiplierOf(int level) { return level == 3 ? 3 : level == 2 ? 2 : 1; }

// The points the cards removed by one move are worth.
int64_t pointsFor(const pmdEngine& engine, const TableState& before, size_t removedBefore) {
  int64_t points = 0;
  // Removed cards are appended, so those from removedBefore onward belong to this move. With
  // nothing appended the loop does not run and the move is worth 0.
  for (size_t i = removedBefore; i < engine.removed.size(); ++i) {
    const Card* card = engine.removed[i];
    // The place must come from the state before the move, because the card itself already stands
    // among the removed ones.
    const bool fromPyramid = before.places[static_cast<size_t>(card->id)].first == PLACE_PYRAMID;
    points += card->value == 13 ? 60 : fromPyramid ? 100 : 40;
  }
  // Two cards of different value earn 40 more. A 5 from the pyramid and an 8 from the waste give
  // 100 + 40 + 40 = 180, and 540 on level 3; two pyramid fives give 200 with no extra.
  if (engine.removed.size() == removedBefore + 2 &&
      engine.removed[removedBefore]->value != engine.removed[removedBefore + 1]->value) {
    points += 40;
  }
  return points * multiplierOf(engine.level);
}

// The first seven go through perform and share one set of checks. The last four are handled
// separately in playOneMove, since they may move points or history in ways those checks do not
// allow.
enum class Move { PlayHint, Stock, PyramidClick, Drag, Waste1, Waste2, Shuffle, Undo, Restart, SaveAndRestore, Level };

// Holds a reference to the engine, which must outlive the player. All choices come from one
// generator, so a failing run can be repeated with the same seed.
class RandomPlayer {
 public:
  RandomPlayer(pmdEngine& engine, uint32_t seed) : engine_(engine), random_(seed) {}

  void playGames(int games) {
    engine_.pmdSetNewLevel(1 + static_cast<int>(below(3)), true);
    engine_.pmdNewGame();
    // A failed ASSERT leaves just the function it stands in, so the failure state is asked for
    // here and again after each move to stop the whole run.
    for (int game = 0; game < games && !::testing::Test::HasFailure(); ++game) playOneGame();
  }

  int won = 0;
  int lost = 0;

 private:
  // The distribution includes both ends, hence bound - 1. A bound of 0 would wrap around to the
  // largest value, so callers must pass at least 1.
  uint32_t below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_); }

  // Thresholds are running sums out of 1000: 40% hints, 16% stock turns, down to 0.2% for saving,
  // which is the gap between 992 and 994. Hints weigh most so that games make progress.
  Move chooseMove() {
    const uint32_t roll = below(1000);
    if (roll < 400) return Move::PlayHint;
    if (roll < 560) return Move::Stock;
    if (roll < 680) return Move::PyramidClick;
    if (roll < 780) return Move::Drag;
    if (roll < 840) return Move::Waste1;
    if (roll < 900) return Move::Waste2;
    if (roll < 950) return Move::Shuffle;
    if (roll < 985) return Move::Undo;
    if (roll < 992) return Move::Restart;
    if (roll < 994) return Move::SaveAndRestore;
    return Move::Level;
  }

  void playOneGame() {
    // Undo and restart can keep a game going without end, so it is given up after 250 moves and
    // counted neither as won nor as lost.
    for (int step = 0; step < 250; ++step) {
      playOneMove(chooseMove());
      if (::testing::Test::HasFailure()) return;
      if (engine_.pmdCheckForVictory()) {
        ++won;
        startNextGame(true);
        return;
      }
      if (engine_.pmdCheckHasLoose()) {
        ++lost;
        break;
      }
    }
    startNextGame(false);
  }

  void startNextGame(bool won) {
    // A run continues only after a win with no level change waiting. Then partidas grows by one
    // and the points carry over; otherwise they restart at 1 and 0. These values are read before
    // pmdNewGame overwrites them.
    const bool runGoesOn = won && engine_.newLevel == engine_.level;
    const int64_t partidas = engine_.partidas;
    const int64_t acumulados = engine_.pontosAcumulados;
    engine_.pmdNewGame();
    ASSERT_EQ(engine_.partidas, runGoesOn ? partidas + 1 : 1);
    ASSERT_EQ(engine_.pontosAcumulados, runGoesOn ? acumulados : 0);
    ASSERT_EQ(engine_.undoStack.size(), 1u);
    ASSERT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt);
  }

  Card* randomCard() { return &engine_.cards[below(52)]; }

  // Returns whether the move was refused by the engine's own answer.
  bool perform(Move move, bool& hintPlayed) {
    switch (move) {
      case Move::PlayHint:
        hintPlayed = playAHint();
        return false;
      case Move::Stock:
        engine_.pmdStock2Trash();
        return false;
      case Move::PyramidClick:
        // Gives slots -1 to 28, one beyond either end of the pyramid, so that bad slots are tried
        // too. The drag below does the same with ids -1 to 52 and a null target.
        return !engine_.pmdPyramidClick(static_cast<int>(below(30)) - 1);
      case Move::Drag:
        engine_.pmdDragging(static_cast<int>(below(54)) - 1, below(20) == 0 ? nullptr : randomCard());
        return false;
      case Move::Waste1:
        return !engine_.pmdTrahs1Click();
      case Move::Waste2:
        return !engine_.pmdTrahs2Click();
      case Move::Shuffle:
        engine_.pmdShuffle();
        return false;
      default:
        return false;
    }
  }

  void playOneMove(Move move) {
    if (move == Move::Undo) return checkUndo();
    if (move == Move::Restart) return checkRestart();
    if (move == Move::SaveAndRestore) return checkSaveAndRestore();
    if (move == Move::Level) {
      engine_.pmdSetNewLevel(1 + static_cast<int>(below(3)), false);
      return;
    }

    const TableState before = stateOf(engine_);
    const size_t undoBefore = engine_.undoStack.size();
    const size_t removedBefore = engine_.removed.size();
    const bool hadHints = !engine_.hints.empty();
    bool hintPlayed = false;
    const bool refused = perform(move, hintPlayed);
    // Hints are refreshed before the comparison, and the next move relies on this list when it
    // picks a hint to play.
    engine_.pmdFindHints();

    ASSERT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt) << "move " << static_cast<int>(move);
    ASSERT_EQ(engine_.hints, referenceHints(engine_));
    const TableState after = stateOf(engine_);
    ASSERT_EQ(after.pontos - before.pontos, pointsFor(engine_, before, removedBefore));
    ASSERT_EQ(after.pontosAcumulados - before.pontosAcumulados, after.pontos - before.pontos);
    if (refused) {
      ASSERT_EQ(engine_.undoStack.size(), undoBefore);
    }
    // An unchanged undo depth has to mean an unchanged table. With the check above, this proves
    // that a refused move left no snapshot and touched nothing.
    if (engine_.undoStack.size() == undoBefore) {
      ASSERT_EQ(after, before) << "move " << static_cast<int>(move);
    }
    ASSERT_GE(engine_.undoStack.size(), undoBefore);
    if (move == Move::PlayHint && hadHints) {
      ASSERT_TRUE(hintPlayed);
    }
  }

  // Plays one listed hint by a drag or by two touches; false when it failed.
  bool playAHint() {
    if (engine_.hints.empty()) return false;
    const HINTS hint = engine_.hints[below(static_cast<uint32_t>(engine_.hints.size()))];
    const size_t removedBefore = engine_.removed.size();
    const size_t expected = hint.cardA == hint.cardB ? 1 : 2;
    if (hint.cardA == hint.cardB) {
      deselect();
      touch(hint.cardA);
    } else if (below(2) == 0) {
      engine_.pmdDragging(hint.cardA->id, hint.cardB);
    } else {
      deselect();
      // In a pair where one card covers the other, the covered one cannot be touched first, so the
      // free card leads.
      Card* first = isFree(hint.cardA) ? hint.cardA : hint.cardB;
      Card* second = first == hint.cardA ? hint.cardB : hint.cardA;
      touch(first);
      touch(second);
    }
    return engine_.removed.size() >= removedBefore + expected;
  }

  bool isFree(Card* card) {
    return card->place != PLACE_PYRAMID || engine_.pmdAuxGetPyramidNumLocksForCard(card) == 0;
  }

  void touch(Card* card) {
    if (card->place == PLACE_PYRAMID) {
      engine_.pmdPyramidClick(static_cast<int>(card->index));
    } else if (card->place == PLACE_TRASH1) {
      engine_.pmdTrahs1Click();
    } else if (card->place == PLACE_TRASH2) {
      engine_.pmdTrahs2Click();
    }
  }

  void deselect() {
    if (engine_.selectedCard) touch(engine_.selectedCard);
  }

  void checkUndo() {
    if (engine_.undoStack.empty()) {
      const TableState before = stateOf(engine_);
      engine_.pmdUndoRestore();
      ASSERT_EQ(stateOf(engine_), before);
      return;
    }
    // Taken before the call, because the restore pops this snapshot off the stack.
    const TableState expected = stateOf(engine_.undoStack.back());
    const size_t depth = engine_.undoStack.size();
    engine_.pmdUndoRestore();
    ASSERT_EQ(stateOf(engine_), expected);
    ASSERT_EQ(engine_.undoStack.size(), depth - 1);
    ASSERT_EQ(engine_.selectedCard, nullptr);
    ASSERT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt);
  }

  void checkRestart() {
    if (engine_.undoStack.empty()) return;
    // The front snapshot is the deal. A restart leaves it on the stack, so the depth ends at 1 and
    // another restart is possible.
    const TableState deal = stateOf(engine_.undoStack.front());
    engine_.pmdUndoRestoreGame();
    ASSERT_EQ(stateOf(engine_), deal);
    ASSERT_EQ(engine_.undoStack.size(), 1u);
    ASSERT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt);
  }

  void checkSaveAndRestore() {
    const TableState before = stateOf(engine_);
    const std::vector<UndoSnapshot> history = engine_.undoStack;
    ASSERT_TRUE(engine_.pmdSaveGame());
    ASSERT_TRUE(engine_.pmdRestoreGame());
    // Restoring a file only fills the undo stack; this undo then puts its last record, the table
    // as saved, on the table. What stays behind must equal the history copied above.
    engine_.pmdUndoRestore();
    ASSERT_FALSE(engine_.pmdFindRestoreErros());
    ASSERT_EQ(stateOf(engine_), before);
    ASSERT_EQ(engine_.undoStack.size(), history.size());
    for (size_t i = 0; i < history.size(); ++i) ASSERT_EQ(stateOf(engine_.undoStack[i]), stateOf(history[i]));
    ASSERT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt);
  }

  pmdEngine& engine_;
  std::mt19937 random_;
};

}  // namespace

TEST(RandomPlay, ThousandsOfGamesKeepEveryRuleOfTheTable) {
  EngineFixture fixture(2024);
  RandomPlayer player(fixture.engine(), 77);
  {
    const testsupport::SilenceStdout quiet;  // refusals print their lines
    player.playGames(2000);
  }
  // Shows that the run really reached both endings; otherwise the checks on starting the next game
  // might never have seen a win or a loss.
  EXPECT_GT(player.won, 0);
  EXPECT_GT(player.lost, 0);
}

// Undo, restart and the snapshot taken of the table.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

using testsupport::cardId;
using testsupport::EngineFixture;
using testsupport::layTable;

namespace {

// Each test puts pmdEngine on a known table, by a seeded deal or by layTable, makes moves and then
// undoes or restarts them. viewOf copies card places, points and counters into a TableView, and
// comparing the views taken before and after with == shows whether the undo gave everything back.
// Selection, the order inside the piles, hints and levels are outside the view, so the tests that
// depend on them check them separately.
struct TableView {
  std::vector<std::pair<int32_t, int64_t>> places;  // by id
  int64_t pontos;
  int64_t pontosAcumulados;
  int32_t stockTurns;
  int32_t shufflesUsed;
  bool operator==(const TableView&) const = default;
};

TableView viewOf(const pmdEngine& engine) {
  TableView view{{}, engine.pontos, engine.pontosAcumulados, engine.stockTurns, engine.shufflesUsed};
  for (const Card& card : engine.cards) view.places.emplace_back(card.place, card.index);
  return view;
}

// Plays the first hint of the table by dragging, or turns the stock.
void playOneMove(pmdEngine& engine) {
  // The hints are those of the last pmdFindHints, so the call at the end of this function must
  // follow every move or the next one would act on a stale hint.
  if (!engine.hints.empty()) {
    const HINTS hint = engine.hints.front();
    // A hint naming the same card twice is a card that goes alone, so it is clicked where it lies
    // instead of being dragged onto a partner.
    if (hint.cardA == hint.cardB) {
      if (hint.cardA->place == PLACE_PYRAMID) {
        engine.pmdPyramidClick(static_cast<int>(hint.cardA->index));
      } else {
        hint.cardA->place == PLACE_TRASH1 ? engine.pmdTrahs1Click() : engine.pmdTrahs2Click();
      }
    } else {
      engine.pmdDragging(hint.cardA->id, hint.cardB);
    }
  } else {
    engine.pmdStock2Trash();
  }
  engine.pmdFindHints();
}

}  // namespace

TEST(Undo, RightAfterTheDealRestoresItAndEmptiesTheStack) {
  EngineFixture fixture(3);
  pmdEngine& engine = fixture.engine();
  engine.pmdNewGame();
  const TableView deal = viewOf(engine);
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), deal);
  EXPECT_TRUE(engine.undoStack.empty());
  // The first undo used up the only entry, so this one meets an empty stack and must leave the
  // table alone.
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), deal);
}

TEST(Undo, PairComesBackWithItsPointsAndNoSelection) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "5S"}, {22, "8H"}, {23, "2C"}}, {"AC"}, {"4D"}, {}});
  engine.pontosAcumulados = 500;
  const TableView before = viewOf(engine);
  ASSERT_TRUE(engine.pmdPyramidClick(23));
  // The second click on 2C clears its selection; otherwise the click on 5S would be judged against
  // 2C. After that 5 + 8 = 13 removes the pair.
  ASSERT_TRUE(engine.pmdPyramidClick(23));
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  ASSERT_TRUE(engine.pmdPyramidClick(22));
  EXPECT_EQ(engine.pontos, 240);
  EXPECT_TRUE(engine.cardRemoved);
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), before);
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(engine.cardRemoved);
  for (const Card& card : engine.cards) EXPECT_FALSE(card.selected);
  // Only 5S and 8H add up to 13 among the open cards, so the hints must show that one pair again.
  EXPECT_EQ(engine.hints.size(), 1u);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);
}

TEST(Undo, RestoredStockCardsLieFaceDownAndTheOthersFaceUp) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "5S"}}, {"AC", "2C", "3C"}, {}, {}});
  // The last card listed is the top of the stock: the first turn takes 3C and 2C, the second takes
  // AC. One undo therefore returns AC alone to the stock, face down, while 2C stays open on the
  // waste.
  engine.pmdStock2Trash();
  engine.pmdStock2Trash();
  engine.pmdUndoRestore();
  EXPECT_TRUE(fixture.card("AC")->faceDown);
  EXPECT_FALSE(fixture.card("2C")->faceDown);
  EXPECT_FALSE(fixture.card("5S")->faceDown);
}

TEST(Undo, ReshuffleUndoneRestoresTheOldSlotsAndTheOffer) {
  EngineFixture fixture(5);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(2, true);
  layTable(engine, {{{27, "AS"}, {20, "2S"}, {9, "3S"}}, {}, {"AH", "2H"}, {"AD"}});
  const TableView before = viewOf(engine);
  engine.pmdShuffle();
  // Without this check the test would also pass if the shuffle had been refused, since the view
  // would never have changed.
  ASSERT_EQ(engine.shufflesUsed, 1);
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), before);
  EXPECT_EQ(engine.shufflesUsed, 0);
  EXPECT_TRUE(engine.pmdShuffleEnabled());
}

TEST(Undo, RebuildUndonePutsTheWastePilesBackInOrder) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  layTable(engine, {{{21, "5S"}}, {}, {"AC", "2C", "3C"}, {"AH", "2H"}});
  const TableView before = viewOf(engine);
  // The stock is empty, so this call rebuilds it from the waste piles and uses the one rebuild of
  // level 1.
  engine.pmdStock2Trash();
  ASSERT_EQ(engine.stockTurns, 1);
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), before);
  EXPECT_EQ(engine.stockTurns, 0);
  // The view holds only each card's place and index. The tops of the pile vectors are checked as
  // well, because undo has to refill those in the same order.
  EXPECT_EQ(engine.trash1.back(), fixture.card("3C"));
  EXPECT_EQ(engine.trash2.back(), fixture.card("2H"));
}

TEST(Undo, RestartAfterThirtyMovesGoesBackToTheDeal) {
  EngineFixture fixture(9);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  engine.pmdNewGame();
  engine.pontosAcumulados = 0;
  const TableView deal = viewOf(engine);
  for (int move = 0; move < 30; ++move) playOneMove(engine);
  ASSERT_GT(engine.undoStack.size(), 1u);
  // Restart drops every entry but the first and applies that one without removing it, so one more
  // undo still finds the deal and only then is the stack empty.
  engine.pmdUndoRestoreGame();
  EXPECT_EQ(engine.undoStack.size(), 1u);
  EXPECT_EQ(viewOf(engine), deal);
  EXPECT_EQ(engine.pontos, 0);
  engine.pmdUndoRestore();
  EXPECT_EQ(viewOf(engine), deal);
  EXPECT_TRUE(engine.undoStack.empty());
  engine.pmdUndoRestoreGame();
  EXPECT_TRUE(engine.undoStack.empty());
}

TEST(Undo, RestartKeepsTheRunPointsOfTheDeal) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdNewGame();
  // The snapshot and the engine get different values, so the result shows that restart takes the
  // run points from the first entry.
  engine.undoStack.front().pontosAcumulados = 2500;
  engine.pontosAcumulados = 3100;
  engine.pmdUndoRestoreGame();
  EXPECT_EQ(engine.pontosAcumulados, 2500);
}

TEST(Undo, LevelChosenDuringTheGameSurvivesUndos) {
  EngineFixture fixture(4);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  engine.pmdNewGame();
  for (int move = 0; move < 6; ++move) playOneMove(engine);
  // With false the level is only noted in newLevel; level and maxStockTurns stay those of the
  // running game, and undo must overwrite none of the three.
  engine.pmdSetNewLevel(3, false);
  while (!engine.undoStack.empty()) engine.pmdUndoRestore();
  EXPECT_EQ(engine.newLevel, 3);
  EXPECT_EQ(engine.level, 1);
  EXPECT_EQ(engine.maxStockTurns, 1);
}

TEST(Undo, SnapshotKeepsTheLowThirtyTwoBitsOfPointsAndGames) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "5S"}}, {"AC"}, {}, {}});
  engine.pontos = (int64_t{1} << 32) + 7;
  // The low 32 bits of 3 * 2^32 - 2 are 0xFFFFFFFE, which read as a signed number give -2. In the
  // same way 2^32 + 7 becomes 7, while pontosAcumulados keeps its full 64 bits.
  engine.partidas = (int64_t{3} << 32) - 2;
  engine.pontosAcumulados = (int64_t{1} << 40) + 9;
  engine.pmdUndoSave();
  EXPECT_EQ(engine.undoStack.back().pontos, 7);
  EXPECT_EQ(engine.undoStack.back().partidas, -2);
  engine.pmdUndoRestore();
  EXPECT_EQ(engine.pontos, 7);
  EXPECT_EQ(engine.partidas, -2);
  EXPECT_EQ(engine.pontosAcumulados, (int64_t{1} << 40) + 9);
}

TEST(Undo, DiscardOnAnEmptyStackDoesNothing) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  ASSERT_TRUE(engine.undoStack.empty());
  engine.pmdUndoDiscardLast();
  EXPECT_TRUE(engine.undoStack.empty());
  engine.pmdNewGame();
  // The deal left one entry and this adds a second, so the discard must bring the count back to 1.
  engine.pmdUndoSave();
  engine.pmdUndoDiscardLast();
  EXPECT_EQ(engine.undoStack.size(), 1u);
}

TEST(Undo, SelectionIsNotPartOfASnapshot) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "5S"}, {22, "8H"}}, {"AC", "2C"}, {}, {}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  engine.pmdUndoSave();
  // The flag is copied into the snapshot with the card; it is the restore that clears it.
  EXPECT_TRUE(engine.undoStack.back().cards[static_cast<size_t>(cardId("5S"))].selected);
  engine.pmdUndoRestore();
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("5S")->selected);
}

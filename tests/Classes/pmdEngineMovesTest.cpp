// Stock turns and rebuilds, pair removal and its refusals, scoring, the
// player's clicks, drags and waste touches, and the reshuffle.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>

#include "tests/support/CaptureStdout.h"
#include "tests/support/EngineFixture.h"

using testsupport::cardId;
using testsupport::CaptureStdout;
using testsupport::EngineFixture;
using testsupport::layTable;
using testsupport::TableLayout;

namespace {

// Piles are stored from bottom to top, so the last id in the result is the card that can be
// played.
std::vector<int> idsOf(const std::vector<Card*>& pile) {
  std::vector<int> ids;
  for (const Card* card : pile) ids.push_back(card->id);
  return ids;
}

std::vector<int> ids(std::initializer_list<const char*> names) {
  std::vector<int> result;
  for (const char* name : names) result.push_back(cardId(name));
  return result;
}

}  // namespace

// ---- pair removal ---------------------------------------------------------

struct PairCase {
  const char* name;
  TableLayout layout;
  // The order of a and b matters: it is the order in which the two cards enter the removed pile,
  // and the covered card may be either of them.
  const char* a;
  const char* b;
  bool removed;
  const char* printed;  // what the refusal prints; "" on success
};

class PairRemoval : public ::testing::TestWithParam<PairCase> {};

// A pair needs equal values or a sum of 13, and both cards must be within reach: free in the
// pyramid or on top of a waste pile. The exception is a card whose sole coverer is its partner,
// since both leave together. With 4S under 9H and 2C the 9H is not enough, because 2C would still
// lie on it.
TEST_P(PairRemoval, AcceptsOrRefusesWithItsMessage) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, GetParam().layout);
  // One snapshot is put there beforehand, so a refusal that takes off one too many shows up as
  // well as one that leaves its own behind.
  engine.pmdUndoSave();
  const auto undoDepth = engine.undoStack.size();
  const auto removedBefore = engine.removed.size();
  CaptureStdout capture;
  const bool result = engine.pmdRemoveCards(fixture.card(GetParam().a), fixture.card(GetParam().b));
  EXPECT_EQ(capture.finish(), GetParam().printed);
  EXPECT_EQ(result, GetParam().removed);
  if (GetParam().removed) {
    EXPECT_EQ(engine.removed.size(), removedBefore + 2);
    // The first argument goes onto the removed pile before the second, whichever of them was the
    // covering card.
    EXPECT_EQ(engine.removed[removedBefore], fixture.card(GetParam().a));
    EXPECT_EQ(engine.removed[removedBefore + 1], fixture.card(GetParam().b));
    EXPECT_TRUE(engine.cardRemoved);
  } else {
    EXPECT_EQ(engine.undoStack.size(), undoDepth);
    EXPECT_EQ(engine.removed.size(), removedBefore);
    EXPECT_EQ(engine.pontos, 0);
  }
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);
}

// A stock card stays below so that no automatic turn muddles the piles.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRemoval,
    ::testing::Values(
        PairCase{"EqualFreeValues", {{{21, "5S"}, {22, "5H"}}, {"AC"}, {}, {}}, "5S", "5H", true, ""},
        PairCase{"SumOfThirteen", {{{21, "5S"}, {25, "8H"}}, {"AC"}, {}, {}}, "5S", "8H", true, ""},
        PairCase{"NoPair",
                 {{{21, "5S"}, {22, "7H"}}, {"AC"}, {}, {}},
                 "5S",
                 "7H",
                 false,
                 "\nErro\nLogica, cartas não são iguais ou não somam 13\n"},
        PairCase{"SoleCoverer", {{{10, "4S"}, {15, "9H"}}, {"AC"}, {}, {}}, "4S", "9H", true, ""},
        PairCase{"SoleCovererOtherOrder", {{{10, "4S"}, {16, "9H"}}, {"AC"}, {}, {}}, "9H", "4S", true, ""},
        PairCase{"TwoCoverers",
                 {{{10, "4S"}, {15, "9H"}, {16, "2C"}}, {"AC"}, {}, {}},
                 "4S",
                 "9H",
                 false,
                 "\nErro\nLogica, carta presa\n"},
        PairCase{"BothCovered",
                 {{{10, "4S"}, {15, "9H"}, {11, "9C"}, {17, "2C"}}, {"AC"}, {}, {}},
                 "4S",
                 "9C",
                 false,
                 "\nErro\nLogica, cartas presas\n"},
        PairCase{"CoveredByAnotherCard",
                 {{{10, "4S"}, {15, "2H"}, {22, "9C"}}, {"AC"}, {}, {}},
                 "4S",
                 "9C",
                 false,
                 "\nErro\nLogica, carta presa\n"},
        PairCase{"CoveredSecondByAnotherCard",
                 {{{10, "4S"}, {15, "2H"}, {22, "9C"}}, {"AC"}, {}, {}},
                 "9C",
                 "4S",
                 false,
                 "\nErro\nLogica, carta presa\n"},
        PairCase{"WasteTopsOfBothPiles", {{}, {"AC"}, {"6S"}, {"7H"}}, "6S", "7H", true, ""},
        PairCase{"TwoCardsOfOnePile",
                 {{}, {"AC"}, {"6S", "7H"}, {}},
                 "7H",
                 "6S",
                 false,
                 "\nErro\nLogica, cartas em locais inválidos\n"},
        PairCase{"PyramidWithStock",
                 {{{21, "5S"}}, {"AC", "8H"}, {}, {}},
                 "5S",
                 "8H",
                 false,
                 "\nErro\nLogica, cartas em locais inválidos\n"},
        PairCase{"PyramidWithWasteTop", {{{21, "5S"}}, {"AC"}, {"8H"}, {}}, "8H", "5S", true, ""},
        PairCase{"PyramidWithCardUnderWasteTop",
                 {{{21, "5S"}}, {"AC"}, {"8H", "2C"}, {}},
                 "5S",
                 "8H",
                 false,
                 "\nErro\nLogica, cartas em locais inválidos\n"},
        PairCase{"CoveredPyramidWithWasteTop",
                 {{{10, "5S"}, {15, "2C"}}, {"AC"}, {"8H"}, {}},
                 "5S",
                 "8H",
                 false,
                 "\nErro\nLogica, a carta da pyramid está presa\n"},
        PairCase{"RemovedCardWithWasteTop",
                 {{}, {"AC"}, {"8H"}, {}},
                 "5S",
                 "8H",
                 false,
                 "\nErro\nLogica, cartas em locais inválidos\n"},
        PairCase{"CardWithItself", {{{21, "KS"}}, {"AC"}, {}, {}}, "KS", "KS", false, "\nErro\nInvalid input\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairs, NullCardIsInvalidInputAndLeavesTheUndoStack) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdNewGame();
  CaptureStdout capture;
  // The second card is a valid free one, so the refusal comes from the null alone. The depth of
  // one checked below is the snapshot of the deal.
  EXPECT_FALSE(engine.pmdRemoveCards(nullptr, engine.pyramid[21].card));
  EXPECT_EQ(capture.finish(), "\nErro\nInvalid input\n");
  EXPECT_EQ(engine.undoStack.size(), 1u);
}

struct PointsCase {
  const char* name;
  int level;
  TableLayout layout;
  const char* a;
  const char* b;
  int64_t points;
};

class PairPoints : public ::testing::TestWithParam<PointsCase> {};

// A pyramid card counts 100, a waste card 40 and a king 60 in either place. A sum of 13 adds 40,
// an equal pair adds nothing, and the total is multiplied by the level. The running total starts
// at 1000 to show that points are added to it and do not replace it.
TEST_P(PairPoints, CountTheCardsAndTheBonusTimesTheLevel) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(GetParam().level, true);
  layTable(engine, GetParam().layout);
  engine.pontosAcumulados = 1000;
  ASSERT_TRUE(engine.pmdRemoveCards(fixture.card(GetParam().a), fixture.card(GetParam().b)));
  EXPECT_EQ(engine.pontos, GetParam().points);
  EXPECT_EQ(engine.pontosAcumulados, 1000 + GetParam().points);
}

// 5S and 8H from the pyramid give 100 + 100 + 40 = 240, hence 480 and 720 at the higher levels.
// With 8H on the waste it is 100 + 40 + 40 = 180. Two waste tops at level 2 give (40 + 40 + 40) *
// 2 = 240, and two kings give (60 + 60) * 2 = 240 without the bonus for 13.
INSTANTIATE_TEST_SUITE_P(
    Scoring, PairPoints,
    ::testing::Values(
        PointsCase{"EqualPyramidPairLevel1", 1, {{{21, "5S"}, {22, "5H"}}, {"AC"}, {}, {}}, "5S", "5H", 200},
        PointsCase{"PyramidPairOfThirteenLevel1", 1, {{{21, "5S"}, {22, "8H"}}, {"AC"}, {}, {}}, "5S", "8H", 240},
        PointsCase{"PyramidPairOfThirteenLevel2", 2, {{{21, "5S"}, {22, "8H"}}, {"AC"}, {}, {}}, "5S", "8H", 480},
        PointsCase{"PyramidPairOfThirteenLevel3", 3, {{{21, "5S"}, {22, "8H"}}, {"AC"}, {}, {}}, "5S", "8H", 720},
        PointsCase{"PyramidWithWasteLevel1", 1, {{{21, "5S"}}, {"AC"}, {"8H"}, {}}, "5S", "8H", 180},
        PointsCase{"EqualPyramidWithWasteLevel3", 3, {{{21, "5S"}}, {"AC"}, {"5H"}, {}}, "5S", "5H", 420},
        PointsCase{"TwoWasteTopsLevel2", 2, {{}, {"AC"}, {"QH"}, {"AD"}}, "QH", "AD", 240},
        PointsCase{"TwoPyramidKingsLevel2", 2, {{{21, "KS"}, {22, "KH"}}, {"AC"}, {}, {}}, "KS", "KH", 240}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scoring, SingleCardsScoreByWhereTheyLay) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(2, true);
  layTable(engine, {{{21, "KS"}, {22, "5S"}}, {"AC"}, {"KH"}, {"3C"}});
  ASSERT_TRUE(engine.pmdRemoveCardFromGame(fixture.card("KS")));
  EXPECT_EQ(engine.pontos, 120);
  // pmdRemoveCardFromGame does not ask for a king, so a lone five is taken too. It adds 100 * 2 to
  // the 120 already there.
  ASSERT_TRUE(engine.pmdRemoveCardFromGame(fixture.card("5S")));
  EXPECT_EQ(engine.pontos, 320);
  ASSERT_TRUE(engine.pmdRemoveCardFromGame(fixture.card("KH")));
  EXPECT_EQ(engine.pontos, 440);
  // A plain waste card counts 40, doubled by level 2, which takes 440 to 520.
  ASSERT_TRUE(engine.pmdRemoveCardFromTrah(fixture.card("3C")));
  EXPECT_EQ(engine.pontos, 520);
  // The amount passed in is multiplied by the level as well: 7 * 2 = 14 turns 520 into 534.
  engine.pmdUpdatePontos(7);
  EXPECT_EQ(engine.pontos, 534);
  EXPECT_EQ(engine.pontosAcumulados, 534);
}

TEST(Scoring, RemovingAWasteCardNeedsTheTopCard) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{}, {"AC"}, {"3C", "4C"}, {}});
  CaptureStdout capture;
  EXPECT_FALSE(engine.pmdRemoveCardFromTrah(fixture.card("3C")));
  EXPECT_FALSE(engine.pmdRemoveCardFromTrah(fixture.card("AC")));
  EXPECT_FALSE(engine.pmdRemoveCardFromTrah(nullptr));
  EXPECT_FALSE(engine.pmdRemoveCardFromGame(nullptr));
  EXPECT_FALSE(engine.pmdRemoveCardFromGame(fixture.card("AC")));
  // Five calls are refused but the message appears four times, so one of the refusals is silent. A
  // change that makes it speak will break this comparison.
  EXPECT_EQ(capture.finish(), "\nErro\nInvalid input\nErro\nInvalid input\nErro\nInvalid input\nErro\nInvalid input");
  EXPECT_EQ(idsOf(engine.trash1), ids({"3C", "4C"}));
  EXPECT_EQ(idsOf(engine.stock), ids({"AC"}));
  EXPECT_EQ(engine.pontos, 0);
}

TEST(Scoring, BonusCountsTheCardsLeftOutsideThePyramid) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "KS"}}, {"AC", "2C"}, {"3C"}, {"4C", "5C"}});
  // Two stock cards and three waste cards give 5 * 50 = 250. The king in the pyramid adds nothing.
  EXPECT_EQ(engine.pmdGetBonus(), 250);
  engine.timeBonus = 3;
  // The clock has no effect until the game has started. After that one second takes one point off
  // timeBonus, and what remains is added to the bonus: 250 + 2.
  engine.pmdTimerBonus(1.0f);
  EXPECT_EQ(engine.timeBonus, 3);
  engine.gameStarted = true;
  engine.pmdTimerBonus(1.0f);
  EXPECT_EQ(engine.timeBonus, 2);
  EXPECT_EQ(engine.pmdGetBonus(), 252);
}

// ---- stock ------------------------------------------------------------------

TEST(Stock, TouchTurnsTheTopCardToWasteOneAndTheNextToWasteTwo) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // The last name in the list is the top card, so 3C is turned first and 2C second.
  layTable(engine, {{{21, "9S"}}, {"AC", "2C", "3C"}, {}, {}});
  engine.pmdStock2Trash();
  EXPECT_EQ(idsOf(engine.trash1), ids({"3C"}));
  EXPECT_EQ(idsOf(engine.trash2), ids({"2C"}));
  EXPECT_EQ(idsOf(engine.stock), ids({"AC"}));
  EXPECT_TRUE(engine.gameStarted);
  EXPECT_EQ(engine.undoStack.size(), 1u);
  // One card is left, and it goes to the first waste pile while the second stays as it was. The
  // touch still takes its own snapshot.
  engine.pmdStock2Trash();
  EXPECT_EQ(idsOf(engine.trash1), ids({"3C", "AC"}));
  EXPECT_EQ(idsOf(engine.trash2), ids({"2C"}));
  EXPECT_EQ(fixture.card("AC")->index, 1);
  EXPECT_EQ(engine.undoStack.size(), 2u);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);
}

TEST(Stock, TouchDropsTheSelectionAndRefreshesTheHints) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // The turn puts 4C on the first waste pile, where it pairs with 9S as 4 + 9 = 13. The hint can
  // appear only if the list is rebuilt after the cards have moved.
  layTable(engine, {{{21, "9S"}}, {"AC", "4C"}, {}, {}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  engine.pmdStock2Trash();
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("9S")->selected);
  ASSERT_EQ(engine.hints.size(), 1u);
  EXPECT_EQ(engine.hints[0], (HINTS{fixture.card("9S"), fixture.card("4C")}));
}

// A rebuild takes cards from the top of the first and second waste pile in turn and lays them down
// from the bottom of the stock. Once the second pile runs out, the rest of the first follows. AC,
// the lowest card of the first pile, ends on top and is turned next. The touch that rebuilds does
// not turn a card.
TEST(Stock, RebuildInterleavesBothPilesFromTheirTopsOnce) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  layTable(engine, {{{21, "9S"}}, {}, {"AC", "2C", "3C", "4C", "5C"}, {"AH", "2H", "3H"}});
  engine.pmdStock2Trash();
  EXPECT_EQ(engine.stockTurns, 1);
  EXPECT_EQ(idsOf(engine.stock), ids({"5C", "3H", "4C", "2H", "3C", "AH", "2C", "AC"}));
  EXPECT_TRUE(engine.trash1.empty());
  EXPECT_TRUE(engine.trash2.empty());
  EXPECT_EQ(engine.undoStack.size(), 1u);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);

  // Play the stock through again; a second rebuild is refused.
  for (int i = 0; i < 4; ++i) engine.pmdStock2Trash();
  ASSERT_TRUE(engine.stock.empty());
  // The eight cards went in four touches of two. The depth is noted here because a refused rebuild
  // must not leave a snapshot that would undo nothing.
  const auto undoDepth = engine.undoStack.size();
  engine.pmdStock2Trash();
  EXPECT_EQ(engine.stockTurns, 1);
  EXPECT_EQ(engine.trash1.size() + engine.trash2.size(), 8u);
  EXPECT_EQ(engine.undoStack.size(), undoDepth);
}

TEST(Stock, RebuildIsCountedEvenWithBothPilesEmpty) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  layTable(engine, {{{21, "9S"}}, {}, {}, {}});
  engine.pmdStock2Trash();
  // The count has to rise even when there is nothing to collect. Otherwise a rebuild would stay
  // available for good, and the game could not be declared lost.
  EXPECT_EQ(engine.stockTurns, 1);
  EXPECT_TRUE(engine.stock.empty());
}

TEST(Stock, OneCardStockTurnsOntoWasteOneOnly) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "9S"}}, {"7C"}, {}, {}});
  engine.pmdStock2Trash();
  EXPECT_EQ(idsOf(engine.trash1), ids({"7C"}));
  EXPECT_TRUE(engine.trash2.empty());
}

// Levels 2 and 3 have no rebuild, so touching an empty stock can do nothing there but drop the
// selection.
class EmptyStockWithoutRebuild : public ::testing::TestWithParam<int> {};

TEST_P(EmptyStockWithoutRebuild, LeavesTheUndoStackAndDropsTheSelection) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(GetParam(), true);
  layTable(engine, {{{21, "9S"}}, {}, {"2C"}, {"3C"}});
  // With a snapshot already present, the depth of one below shows both that none was added and
  // that this one was not taken off.
  engine.pmdUndoSave();
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  engine.pmdStock2Trash();
  EXPECT_EQ(engine.undoStack.size(), 1u);
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("9S")->selected);
  EXPECT_EQ(idsOf(engine.trash1), ids({"2C"}));
  EXPECT_EQ(engine.stockTurns, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EmptyStockWithoutRebuild, ::testing::Values(2, 3));

TEST(Stock, PairEmptyingBothWastePilesTurnsTheNextCardsWithTwoSnapshots) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "9S"}}, {"AC", "2C", "3C"}, {"6S"}, {"7H"}});
  // 6 + 7 = 13 clears both waste piles, and the engine then turns two stock cards by itself. The
  // removal and the turn each take a snapshot.
  ASSERT_TRUE(engine.pmdRemoveCards(fixture.card("6S"), fixture.card("7H")));
  EXPECT_EQ(engine.undoStack.size(), 2u);
  EXPECT_EQ(idsOf(engine.trash1), ids({"3C"}));
  EXPECT_EQ(idsOf(engine.trash2), ids({"2C"}));
  // One undo takes back just the automatic turn. The three cards are in the stock again, while the
  // pair stays removed until a second undo.
  engine.pmdUndoRestore();
  EXPECT_TRUE(engine.trash1.empty());
  EXPECT_TRUE(engine.trash2.empty());
  EXPECT_EQ(engine.stock.size(), 3u);
  EXPECT_EQ(fixture.card("6S")->place, PLACE_REMOVED);
}

TEST(Stock, ClickOnEmptyWasteTurnsOnlyWhenBothPilesAreEmpty) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "9S"}}, {"AC", "2C", "3C"}, {"4C"}, {}});
  // 4C still lies on the first pile, so touching the empty second one must not turn the stock.
  engine.pmdClickTrashIfEmpty();
  EXPECT_EQ(engine.stock.size(), 3u);
  layTable(engine, {{{21, "9S"}}, {"AC", "2C", "3C"}, {}, {}});
  engine.pmdClickTrashIfEmpty();
  EXPECT_EQ(engine.stock.size(), 1u);
}

// ---- loss -----------------------------------------------------------------

struct LossCase {
  const char* name;
  int level;
  TableLayout layout;
  bool lost;
};

class Loss : public ::testing::TestWithParam<LossCase> {};

// A loss requires that there is no hint, no stock card, no rebuild and no reshuffle left, and that
// a card still lies at the apex.
TEST_P(Loss, IsDeclaredOnlyWithNothingLeftToTry) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(GetParam().level, true);
  layTable(engine, GetParam().layout);
  EXPECT_EQ(engine.pmdCheckHasLoose(), GetParam().lost);
}

// 5S under 2S with 3C on the waste has no pair, so levels 1 and 2 are saved only by their rebuild
// and reshuffle. Putting 8S over 5S makes 13 and leaves a hint. A lone king at the apex is not
// listed as a hint, yet it does not count as lost; with 2S over it, it does.
INSTANTIATE_TEST_SUITE_P(
    Losses, Loss,
    ::testing::Values(LossCase{"NoMoveLeftAtLevelThree", 3, {{{0, "5S"}, {1, "2S"}}, {}, {"3C"}, {}}, true},
                      LossCase{"ReshuffleStillOffered", 2, {{{0, "5S"}, {1, "2S"}}, {}, {"3C"}, {}}, false},
                      LossCase{"RebuildLeft", 1, {{{0, "5S"}, {1, "2S"}}, {}, {"3C"}, {}}, false},
                      LossCase{"StockLeft", 3, {{{0, "5S"}, {1, "2S"}}, {"4D"}, {"3C"}, {}}, false},
                      LossCase{"HintLeft", 3, {{{0, "5S"}, {2, "8S"}}, {}, {"3C"}, {}}, false},
                      LossCase{"LoneKingAtTheApex", 3, {{{0, "KS"}}, {}, {"3C"}, {}}, false},
                      LossCase{"CoveredKingAtTheApex", 3, {{{0, "KS"}, {2, "2S"}}, {}, {"3C"}, {}}, true},
                      LossCase{"ApexCleared", 3, {{}, {}, {"3C"}, {}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- clicks ---------------------------------------------------------------

TEST(Clicks, FreeKingGoesAtOnceForItsLevelPoints) {
  // A king counts 60 times the level. The card on the waste pile keeps the automatic stock turn
  // from happening, so the removal accounts for the single snapshot.
  for (const auto& [level, points] : {std::pair{1, 60}, std::pair{2, 120}, std::pair{3, 180}}) {
    EngineFixture fixture;
    pmdEngine& engine = fixture.engine();
    engine.pmdSetNewLevel(level, true);
    layTable(engine, {{{21, "KS"}}, {"AC"}, {"2C"}, {}});
    EXPECT_TRUE(engine.pmdPyramidClick(21));
    EXPECT_EQ(engine.pontos, points);
    EXPECT_EQ(fixture.card("KS")->place, PLACE_REMOVED);
    EXPECT_EQ(engine.undoStack.size(), 1u);
    EXPECT_TRUE(engine.gameStarted);
  }
}

TEST(Clicks, KingEmptyingThePyramidWithEmptyWastePilesTurnsTheStock) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "KS"}}, {"AC", "2C"}, {}, {}});
  EXPECT_TRUE(engine.pmdPyramidClick(21));
  // The king's removal and the automatic turn that follows each save one. The turn happens
  // although no pyramid card is left.
  EXPECT_EQ(engine.undoStack.size(), 2u);
  EXPECT_EQ(idsOf(engine.trash1), ids({"2C"}));
}

TEST(Clicks, SelectingACardListsItsPartners) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "9H"}, {23, "4D"}, {24, "9C"}}, {"AC"}, {}, {}});
  EXPECT_TRUE(engine.pmdPyramidClick(22));
  EXPECT_EQ(engine.selectedCard, fixture.card("9H"));
  EXPECT_TRUE(fixture.card("9H")->selected);
  // The selected card may stand on either side of a hint. 4S comes from a pair where 9H is second,
  // 4D and 9C from pairs where it is first.
  EXPECT_EQ(engine.clickHints, (std::vector<Card*>{fixture.card("4S"), fixture.card("4D"), fixture.card("9C")}));
  EXPECT_TRUE(engine.undoStack.empty());
}

TEST(Clicks, SecondTouchOnTheSelectedCardDeselectsIt) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "9H"}}, {"AC"}, {}, {}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  EXPECT_TRUE(engine.pmdPyramidClick(21));
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("4S")->selected);
}

TEST(Clicks, EmptySlotKeepsTheSelectionAndOutOfRangeSlotsDoNothing) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "9H"}}, {"AC"}, {}, {}});
  // Numbers outside 0 to 27 are turned away before anything else happens, so they do not start the
  // game. Touching slot 0 also returns false because it is empty, but it does start the game.
  EXPECT_FALSE(engine.pmdPyramidClick(-1));
  EXPECT_FALSE(engine.pmdPyramidClick(28));
  EXPECT_FALSE(engine.gameStarted);
  EXPECT_FALSE(engine.pmdPyramidClick(0));
  EXPECT_TRUE(engine.gameStarted);
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  EXPECT_FALSE(engine.pmdPyramidClick(5));
  EXPECT_EQ(engine.selectedCard, fixture.card("4S"));
}

TEST(Clicks, CoveredCardCannotBeSelectedButPairsWithTheSelectedSoleCoverer) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{10, "4S"}, {15, "9H"}}, {"AC"}, {}, {}});
  // The covered card would pair with its coverer, but it cannot be picked up first. The player has
  // to select 9H and then touch 4S.
  EXPECT_FALSE(engine.pmdPyramidClick(10));
  EXPECT_EQ(engine.selectedCard, nullptr);
  ASSERT_TRUE(engine.pmdPyramidClick(15));
  EXPECT_TRUE(engine.pmdPyramidClick(10));
  EXPECT_EQ(engine.pontos, 240);
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_EQ(engine.pyramid[10].card, nullptr);
  EXPECT_EQ(engine.pyramid[15].card, nullptr);
}

TEST(Clicks, KingTouchedWhileAnotherCardIsSelectedIsRefusedThenRemoved) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "KH"}}, {"AC"}, {}, {}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  CaptureStdout capture;
  // With a card selected, a touch on a king is treated as an attempt to pair: 4 + 13 is not 13 and
  // the values differ. The king is not taken alone, and the failed attempt clears the selection,
  // so the next touch removes it.
  EXPECT_FALSE(engine.pmdPyramidClick(22));
  EXPECT_EQ(capture.finish(), "\nErro\nLogica, cartas não são iguais ou não somam 13\n");
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("4S")->selected);
  EXPECT_TRUE(engine.undoStack.empty());
  EXPECT_TRUE(engine.pmdPyramidClick(22));
  EXPECT_EQ(fixture.card("KH")->place, PLACE_REMOVED);
}

// ---- drags ----------------------------------------------------------------

TEST(Drags, FreeKingOntoFreeKingRemovesBothAsAnEqualPair) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "KS"}, {22, "KH"}}, {"AC"}, {}, {}});
  // A drag does not take the dragged king out alone, as a click would. Both go as an equal pair
  // for 60 + 60 = 120 points at level 1.
  engine.pmdDragging(cardId("KS"), fixture.card("KH"));
  EXPECT_EQ(fixture.card("KS")->place, PLACE_REMOVED);
  EXPECT_EQ(fixture.card("KH")->place, PLACE_REMOVED);
  EXPECT_EQ(engine.pontos, 120);
  EXPECT_TRUE(engine.gameStarted);
}

TEST(Drags, DropsTheSelectionBeforeTryingThePair) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "9H"}, {23, "2C"}}, {"AC"}, {}, {}});
  // The selected card is also the target of the first drag, so its selected flag has to be cleared
  // even though the pair is refused.
  ASSERT_TRUE(engine.pmdPyramidClick(23));
  CaptureStdout capture;
  engine.pmdDragging(cardId("4S"), fixture.card("2C"));
  EXPECT_EQ(capture.finish(), "\nErro\nLogica, cartas não são iguais ou não somam 13\n");
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("2C")->selected);
  engine.pmdDragging(cardId("9H"), fixture.card("4S"));
  EXPECT_EQ(fixture.card("4S")->place, PLACE_REMOVED);
}

TEST(Drags, BadIdsNullTargetsAndSelfDropsDoNothing) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}, {22, "9H"}}, {"AC"}, {}, {}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  // The click above has started the game, so the flag is cleared by hand to show that the rejected
  // drags do not set it again.
  engine.gameStarted = false;
  CaptureStdout capture;
  engine.pmdDragging(-1, fixture.card("9H"));
  // Valid ids run from 0 to 51, so 52 is the first one past the end.
  engine.pmdDragging(52, fixture.card("9H"));
  engine.pmdDragging(cardId("9H"), nullptr);
  engine.pmdDragging(cardId("9H"), fixture.card("9H"));
  // A bare nullptr cannot become an integer id, so this call picks the form that takes two card
  // pointers.
  engine.pmdDragging(nullptr, fixture.card("9H"));
  engine.pmdDragging(fixture.card("9H"), fixture.card("9H"));
  EXPECT_EQ(capture.finish(), "");
  EXPECT_FALSE(engine.gameStarted);
  // Bad drags return before the selection is dropped, unlike a drag of two real cards that do not
  // pair.
  EXPECT_EQ(engine.selectedCard, fixture.card("4S"));
  EXPECT_TRUE(engine.undoStack.empty());
}

TEST(Drags, PointerFormPairsTwoCards) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}}, {"AC"}, {"9H"}, {}});
  engine.pmdDragging(fixture.card("9H"), fixture.card("4S"));
  // The dragged card is removed first and the target second, so the target is the last one on the
  // removed pile.
  EXPECT_EQ(engine.removed.back(), fixture.card("4S"));
}

// ---- waste touches ----------------------------------------------------------

TEST(WasteTouch, EmptyPileIsRefusedWithoutASnapshot) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}}, {"AC"}, {}, {"2C"}});
  // The touch counts as the start of the game even though there is no card to take. 2C on the
  // other pile keeps this from being a table with both waste piles empty.
  EXPECT_FALSE(engine.pmdTrahs1Click());
  EXPECT_TRUE(engine.undoStack.empty());
  EXPECT_TRUE(engine.gameStarted);
}

TEST(WasteTouch, SelectsTheTopAndDeselectsItOnASecondTouch) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}}, {"AC"}, {"3C", "9C"}, {}});
  EXPECT_TRUE(engine.pmdTrahs1Click());
  EXPECT_EQ(engine.selectedCard, fixture.card("9C"));
  // 4S is the partner of the top card 9C. Selecting and deselecting change no pile, so neither
  // leaves a snapshot.
  EXPECT_EQ(engine.clickHints, (std::vector<Card*>{fixture.card("4S")}));
  EXPECT_TRUE(engine.pmdTrahs1Click());
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("9C")->selected);
  EXPECT_TRUE(engine.undoStack.empty());
}

TEST(WasteTouch, CompletesAPairWithTheSelectedCard) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}}, {"AC"}, {"3C"}, {"9C"}});
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  EXPECT_TRUE(engine.pmdTrahs2Click());
  // The pyramid card gives 100, the waste card 40 and the sum of 13 another 40. 3C stays on the
  // other pile, so no automatic turn adds a second snapshot.
  EXPECT_EQ(engine.pontos, 180);
  EXPECT_EQ(engine.undoStack.size(), 1u);
  EXPECT_EQ(engine.selectedCard, nullptr);
}

TEST(WasteTouch, RefusedPairDropsTheSelection) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "4S"}}, {"AC"}, {"3C"}, {"9C"}});
  ASSERT_TRUE(engine.pmdTrahs2Click());
  CaptureStdout capture;
  // 9 + 3 = 12 is no pair. The touched card does not become the new selection; both cards end up
  // unselected.
  EXPECT_FALSE(engine.pmdTrahs1Click());
  EXPECT_EQ(capture.finish(), "\nErro\nLogica, cartas não são iguais ou não somam 13\n");
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_FALSE(fixture.card("9C")->selected);
  EXPECT_TRUE(engine.undoStack.empty());
}

TEST(WasteTouch, KingGoesAtOnceAndAnEmptiedTablePullsTwoStockCards) {
  for (const auto& [level, points] : {std::pair{1, 60}, std::pair{2, 120}, std::pair{3, 180}}) {
    EngineFixture fixture;
    pmdEngine& engine = fixture.engine();
    engine.pmdSetNewLevel(level, true);
    // The king is the sole waste card. Taking it empties both piles, so 3C and 2C are turned at
    // once and a second snapshot is saved.
    layTable(engine, {{{21, "4S"}}, {"AC", "2C", "3C"}, {}, {"KD"}});
    EXPECT_TRUE(engine.pmdTrahs2Click());
    EXPECT_EQ(engine.pontos, points);
    EXPECT_EQ(fixture.card("KD")->place, PLACE_REMOVED);
    EXPECT_EQ(idsOf(engine.trash1), ids({"3C"}));
    EXPECT_EQ(idsOf(engine.trash2), ids({"2C"}));
    EXPECT_EQ(engine.undoStack.size(), 2u);
  }
}

// ---- reshuffle --------------------------------------------------------------

TEST(Reshuffle, PacksSevenPyramidCardsFromTheApexAndTheWasteIntoTheStock) {
  EngineFixture fixture(11);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(2, true);
  layTable(engine, {{{27, "AS"}, {26, "2S"}, {20, "3S"}, {14, "4S"}, {9, "5S"}, {5, "6S"}, {2, "7S"}},
                    {},
                    {"AH", "2H", "3H", "4H", "5H"},
                    {"AD", "2D", "3D", "4D", "5D"}});
  // The reshuffle is open because the stock is empty, level 2 has no rebuild, and its one
  // reshuffle is unused.
  ASSERT_TRUE(engine.pmdShuffleEnabled());
  // A card is selected so that the reshuffle has a selection to drop. Otherwise the pointer would
  // refer to a card that has moved.
  ASSERT_TRUE(engine.pmdPyramidClick(27));
  engine.pmdShuffle();
  // The pyramid keeps its number of cards but is filled again from slot 0 without gaps, so seven
  // cards take slots 0 to 6. The ten waste cards become the stock. Counts are checked, not which
  // card lands where.
  for (int slot = 0; slot < 28; ++slot) {
    EXPECT_EQ(engine.pyramid[static_cast<size_t>(slot)].card != nullptr, slot < 7) << slot;
  }
  EXPECT_EQ(engine.stock.size(), 10u);
  EXPECT_TRUE(engine.trash1.empty());
  EXPECT_TRUE(engine.trash2.empty());
  EXPECT_EQ(engine.shufflesUsed, 1);
  EXPECT_FALSE(engine.pmdShuffleEnabled());
  EXPECT_EQ(engine.selectedCard, nullptr);
  EXPECT_EQ(engine.undoStack.size(), 1u);
  for (int slot : {4, 5, 6}) EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(engine.pyramid[static_cast<size_t>(slot)].card), 0);
  // Slot 3 is covered by 6 and 7, and only 6 is filled. Slots 0 to 2 have both covering slots
  // filled, and slots 4 to 6 have neither.
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(engine.pyramid[3].card), 1);
  for (int slot : {0, 1, 2}) EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(engine.pyramid[static_cast<size_t>(slot)].card), 2);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);
  // Seventeen of the 52 cards were laid out, so 35 were removed from the start, and the reshuffle
  // must not bring any of them back.
  EXPECT_EQ(engine.removed.size(), 35u);
}

TEST(Reshuffle, IsNotOfferedAtLevelThreeNorWithStockNorWithARebuildLeft) {
  struct Case {
    int level;
    TableLayout layout;
  };
  // Each case breaks one condition: level 3 starts with its reshuffle spent, the second table
  // still has a stock card, and level 1 still has its rebuild.
  const Case cases[] = {{3, {{{21, "AS"}}, {}, {"2H"}, {}}},
                        {2, {{{21, "AS"}}, {"3H"}, {"2H"}, {}}},
                        {1, {{{21, "AS"}}, {}, {"2H"}, {}}}};
  for (const Case& each : cases) {
    EngineFixture fixture;
    pmdEngine& engine = fixture.engine();
    engine.pmdSetNewLevel(each.level, true);
    layTable(engine, each.layout);
    EXPECT_FALSE(engine.pmdShuffleEnabled());
    // pmdShuffle checks the conditions itself, so calling it without asking pmdShuffleEnabled
    // first moves no card and saves no snapshot.
    engine.pmdShuffle();
    EXPECT_EQ(fixture.card("AS")->index, 21);
    EXPECT_EQ(fixture.card("2H")->place, PLACE_TRASH1);
    EXPECT_TRUE(engine.undoStack.empty());
  }
}

TEST(Reshuffle, WithNoCardLeftSaysSoAndKeepsItsSnapshot) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(2, true);
  // An empty layout passes the conditions for a reshuffle, because the stock is empty and level 2
  // has no rebuild.
  layTable(engine, {});
  CaptureStdout capture;
  engine.pmdShuffle();
  EXPECT_EQ(capture.finish(), "no cards to reshuffle, the has has ended?");
  // The reshuffle is spent and its snapshot saved even though no card could be placed, so undo
  // depth and counter look the same as after a normal one.
  EXPECT_EQ(engine.shufflesUsed, 1);
  EXPECT_EQ(engine.undoStack.size(), 1u);
}

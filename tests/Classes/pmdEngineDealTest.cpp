// The deck, the deal, levels, runs of games, locks and the victory test.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/CaptureStdout.h"
#include "tests/support/EngineFixture.h"

using testsupport::cardId;
using testsupport::CaptureStdout;
using testsupport::EngineFixture;
using testsupport::layTable;
using testsupport::TableLayout;

namespace {

// Wins the current game by emptying the pyramid by hand.
void clearPyramidAsWon(pmdEngine& engine) {
  // A default layout names no card, and layTable counts unnamed cards as removed. The apex is then
  // empty and far more than 28 cards are removed, which is what pmdCheckForVictory looks for.
  TableLayout layout;
  layTable(engine, layout);
}

}  // namespace

TEST(Deal, ConstructionStartsAtLevelOneWithNothingDealt) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  EXPECT_EQ(engine.level, 1);
  EXPECT_EQ(engine.newLevel, 1);
  // Two is the value before any level is applied. pmdSetNewLevel(1, true) brings it to one, so
  // tests that depend on the number of rebuilds set the level first.
  EXPECT_EQ(engine.maxStockTurns, 2);
  EXPECT_EQ(engine.partidas, 0);
  EXPECT_EQ(engine.saveFilePath, fixture.dir() + "/game_Ketrolav2.dat");
  EXPECT_EQ(engine.dataFilePath, fixture.dir() + "/gendataV1_notdef.dat");
  EXPECT_TRUE(engine.undoStack.empty());
  for (const Card& card : engine.cards) {
    EXPECT_EQ(card.place, PLACE_NONE);
    EXPECT_EQ(card.index, -1);
  }
  // No card has been removed yet, so an apex without a card must not be enough for a win.
  EXPECT_FALSE(engine.pmdCheckForVictory());
}

TEST(Deal, DeckHoldsEverySuitAndValueByIdWithTheirColours) {
  EngineFixture fixture;
  for (const Card& card : fixture.engine().cards) {
    // The id is also the position in the deck. The king of diamonds gives 3 * 13 + 13 - 1 = 51,
    // the last of the 52 ids.
    EXPECT_EQ(card.id, card.suit * 13 + card.value - 1);
    // Suits 0 and 2 are spades and clubs, in the numbering that pmdGetSuitRep uses.
    EXPECT_EQ(card.color, card.suit == 0 || card.suit == 2 ? 1 : 0);
    EXPECT_FALSE(card.selected);
    EXPECT_FALSE(card.faceDown);
  }
  EXPECT_EQ(fixture.engine().cards[static_cast<size_t>(cardId("KD"))].value, 13);
  EXPECT_EQ(fixture.engine().cards[static_cast<size_t>(cardId("KD"))].suit, 3);
}

TEST(Deal, NewGamePlacesEveryCardOnceWithOneSnapshot) {
  EngineFixture fixture(7);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  engine.pmdNewGame();
  ASSERT_EQ(engine.stock.size(), 24u);
  for (size_t i = 0; i < engine.stock.size(); ++i) {
    EXPECT_EQ(engine.stock[i]->index, static_cast<int64_t>(i));
    EXPECT_EQ(engine.stock[i]->place, PLACE_STOCK);
  }
  // The set drops repeated ids, so 28 pyramid cards and 24 stock cards reach 52 only if no card
  // was dealt twice.
  std::set<int> ids;
  for (int slot = 0; slot < 28; ++slot) {
    const Card* card = engine.pyramid[static_cast<size_t>(slot)].card;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->place, PLACE_PYRAMID);
    EXPECT_EQ(card->index, slot);
    ids.insert(card->id);
  }
  for (const Card* card : engine.stock) ids.insert(card->id);
  EXPECT_EQ(ids.size(), 52u);
  EXPECT_TRUE(engine.trash1.empty());
  EXPECT_TRUE(engine.trash2.empty());
  EXPECT_TRUE(engine.removed.empty());
  EXPECT_EQ(engine.pontos, 0);
  // The deal leaves one snapshot behind, while a table built by layTable starts with an empty undo
  // stack. Expected undo depths differ by one between the two kinds of setup.
  EXPECT_EQ(engine.undoStack.size(), 1u);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine), std::nullopt);
}

TEST(Deal, SameSeedDealsTheSameTableAndAnotherSeedAnother) {
  // A new engine is built on each call, so two equal results can come only from the seed and not
  // from leftover random state.
  const auto dealOrder = [](uint64_t seed) {
    EngineFixture fixture(seed);
    fixture.engine().pmdNewGame();
    std::vector<int> order;
    for (const PyramidSlot& slot : fixture.engine().pyramid) order.push_back(slot.card->id);
    for (const Card* card : fixture.engine().stock) order.push_back(card->id);
    return order;
  };
  EXPECT_EQ(dealOrder(42), dealOrder(42));
  EXPECT_NE(dealOrder(42), dealOrder(43));
}

// A slot in row r is covered by slot + r and slot + r + 1. Slot 4 lies in row 3, which gives 7 and
// 8. Row 7 spans slots 21 to 27 and has nothing below it.
TEST(Deal, SlotGeometryNamesTheTwoCoveringSlots) {
  EngineFixture fixture;
  const auto& pyramid = fixture.engine().pyramid;
  EXPECT_EQ(pyramid[0].row, 1);
  EXPECT_EQ(pyramid[0].coverLeft, 1);
  EXPECT_EQ(pyramid[0].coverRight, 2);
  EXPECT_EQ(pyramid[4].row, 3);
  EXPECT_EQ(pyramid[4].coverLeft, 7);
  EXPECT_EQ(pyramid[4].coverRight, 8);
  EXPECT_EQ(pyramid[21].row, 7);
  EXPECT_EQ(pyramid[27].row, 7);
}

// Level 1 allows one stock rebuild, level 2 allows none but still has its reshuffle, and level 3
// has neither. Level 3 gets there by starting with shufflesUsed at 1, as if the reshuffle were
// already spent.
struct LevelCase {
  int level;
  int32_t maxStockTurns;
  int32_t shufflesUsed;
};

class LevelRules : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelRules, ApplyPutsTheLevelInForceAtOnce) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(GetParam().level, true);
  EXPECT_EQ(engine.level, GetParam().level);
  EXPECT_EQ(engine.newLevel, GetParam().level);
  EXPECT_EQ(engine.maxStockTurns, GetParam().maxStockTurns);
  EXPECT_EQ(engine.shufflesUsed, GetParam().shufflesUsed);
  // Dealing resets the counters of a game, so it must put the level's own starting values back,
  // above all the 1 in shufflesUsed at level 3.
  engine.pmdNewGame();
  EXPECT_EQ(engine.maxStockTurns, GetParam().maxStockTurns);
  EXPECT_EQ(engine.shufflesUsed, GetParam().shufflesUsed);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRules,
                         ::testing::Values(LevelCase{1, 1, 0}, LevelCase{2, 0, 0}, LevelCase{3, 0, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(Levels, OutOfRangeLevelsChangeNothing) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // Level 2 goes in first because its values differ from those of a new engine. A rejected call
  // that fell back to defaults would then show.
  engine.pmdSetNewLevel(2, true);
  engine.pmdSetNewLevel(0, true);
  engine.pmdSetNewLevel(4, false);
  engine.pmdSetNewLevel(-1, true);
  EXPECT_EQ(engine.level, 2);
  EXPECT_EQ(engine.newLevel, 2);
  EXPECT_EQ(engine.maxStockTurns, 0);
  EXPECT_EQ(engine.shufflesUsed, 0);
}

TEST(Levels, ChoiceWithoutApplyWaitsForTheNextGameAndStartsANewRun) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  engine.pmdNewGame();
  engine.pmdSetNewLevel(2, false);
  EXPECT_EQ(engine.level, 1);
  EXPECT_EQ(engine.maxStockTurns, 1);
  // The game has to be won here. After a lost game the run would restart anyway, and the reset
  // below would say nothing about the level change.
  clearPyramidAsWon(engine);
  engine.pontosAcumulados = 900;
  engine.partidas = 4;
  ASSERT_TRUE(engine.pmdCheckForVictory());
  engine.pmdNewGame();
  EXPECT_EQ(engine.level, 2);
  EXPECT_EQ(engine.maxStockTurns, 0);
  EXPECT_EQ(engine.partidas, 1);
  EXPECT_EQ(engine.pontosAcumulados, 0);
}

TEST(Runs, WonGameAtTheSameLevelContinuesTheRun) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(3, true);
  engine.pmdNewGame();
  clearPyramidAsWon(engine);
  engine.partidas = 5;
  engine.pontos = 1200;
  engine.pontosAcumulados = 4000;
  engine.gameStarted = true;
  engine.pmdNewGame();
  EXPECT_EQ(engine.partidas, 6);
  // Scoring adds to pontos and pontosAcumulados together, so the new game must not add the 1200
  // again. It clears pontos and leaves the total of the run alone.
  EXPECT_EQ(engine.pontosAcumulados, 4000);
  EXPECT_EQ(engine.pontos, 0);
  EXPECT_EQ(engine.level, 3);
  EXPECT_FALSE(engine.gameStarted);
}

TEST(Runs, LostOrAbandonedGameRestartsTheRun) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdNewGame();
  engine.partidas = 5;
  engine.pontosAcumulados = 4000;
  // The pyramid is still full, so this second deal abandons the game: partidas goes from 5 to 1
  // instead of 6.
  engine.pmdNewGame();
  EXPECT_EQ(engine.partidas, 1);
  EXPECT_EQ(engine.pontosAcumulados, 0);
}

TEST(Victory, EmptyApexWithTwentyEightRemovedWinsAndStopsTheGame) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdNewGame();
  EXPECT_FALSE(engine.pmdCheckForVictory());
  // With 51 cards removed, the king left at the apex is enough to prevent the win.
  layTable(engine, {{{0, "KS"}}, {}, {}, {}});
  EXPECT_FALSE(engine.pmdCheckForVictory());
  // Cards left in the stock or on a waste pile do not stand in the way of a win.
  layTable(engine, {{}, {"2H"}, {"3C"}, {}});
  engine.gameStarted = true;
  EXPECT_TRUE(engine.pmdCheckForVictory());
  EXPECT_FALSE(engine.gameStarted);
}

TEST(Locks, CountsThePresentCoveringCards) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // Slot 10 is covered by 15 and 16, both filled. Slot 3 is covered by 6 and 7, of which only 6 is
  // filled. Slot 15 has 21 and 22 below it, both empty.
  layTable(engine, {{{10, "4S"}, {15, "9H"}, {16, "2C"}, {23, "3D"}, {3, "5H"}, {6, "6H"}}, {}, {}, {}});
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(fixture.card("4S")), 2);
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(fixture.card("5H")), 1);
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(fixture.card("9H")), 0);
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(fixture.card("3D")), 0);
}

TEST(Locks, CardOutsideThePyramidHasNoLockCountAndSaysSo) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "3D"}}, {"2H"}, {}, {}});
  CaptureStdout capture;
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(nullptr), -1);
  EXPECT_EQ(engine.pmdAuxGetPyramidNumLocksForCard(fixture.card("2H")), -1);
  // Both calls print the same text, and it ends without a newline, unlike the refusals of
  // pmdRemoveCards.
  EXPECT_EQ(capture.finish(), "\nErro\nInvalid input\nErro\nInvalid input");
}

struct LockedCase {
  const char* name;
  TableLayout layout;
  const char* card;
  bool locked;
};

class CardLocked : public ::testing::TestWithParam<LockedCase> {};

// Two covering cards lock a card. A single one locks it unless that card is itself free and pairs
// with the covered one: 4 + 9 = 13 or 4 with 4 is open, 4 + 8 = 12 is locked. A card outside the
// pyramid counts as not locked.
TEST_P(CardLocked, FollowsTheSoleCovererRule) {
  EngineFixture fixture;
  layTable(fixture.engine(), GetParam().layout);
  EXPECT_EQ(fixture.engine().pmdAuxIsCardLocked(fixture.card(GetParam().card)), GetParam().locked);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, CardLocked,
    ::testing::Values(
        LockedCase{"FreeCard", {{{10, "4S"}}, {}, {}, {}}, "4S", false},
        LockedCase{"BottomRow", {{{22, "4S"}}, {}, {}, {}}, "4S", false},
        LockedCase{"TwoCovers", {{{10, "4S"}, {15, "9H"}, {16, "2C"}}, {}, {}, {}}, "4S", true},
        LockedCase{"SoleFreePartner", {{{10, "4S"}, {15, "9H"}}, {}, {}, {}}, "4S", false},
        LockedCase{"SoleEqualPartner", {{{10, "4S"}, {16, "4H"}}, {}, {}, {}}, "4S", false},
        LockedCase{"SoleCoverNoPair", {{{10, "4S"}, {15, "8H"}}, {}, {}, {}}, "4S", true},
        LockedCase{"SolePartnerItselfCovered", {{{10, "4S"}, {15, "9H"}, {21, "2D"}}, {}, {}, {}}, "4S", true},
        LockedCase{"OnWastePile", {{}, {}, {"4S"}, {}}, "4S", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardRep, RanksAndSuitsAsLetters) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // Ten is written D so that each rank stays one character, and values outside 1 to 13 give n.
  const std::pair<int32_t, char> ranks[] = {{1, 'A'},  {2, '2'},  {9, '9'},  {10, 'D'}, {11, 'J'},
                                            {12, 'Q'}, {13, 'K'}, {0, 'n'},  {14, 'n'}, {-3, 'n'}};
  for (const auto& [value, letter] : ranks) {
    Card card;
    card.value = value;
    EXPECT_EQ(engine.pmdGetCardRep(card), letter) << value;
  }
  const std::pair<int32_t, const char*> suits[] = {{0, "♠"}, {1, "♡"}, {2, "♣"}, {3, "♢"}, {4, "n"}, {-1, "n"}};
  for (const auto& [suit, sign] : suits) {
    Card card;
    card.suit = suit;
    EXPECT_EQ(engine.pmdGetSuitRep(card), sign) << suit;
  }
  EXPECT_EQ(engine.pmdSolveCurrentGame(), 0);
}

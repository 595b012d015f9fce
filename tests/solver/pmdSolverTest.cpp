// The solver on small tables whose answer is known by hand, on the three kinds
// of verdict, and on what it must never do (change the engine it reads, run
// past its memory bound).
#include "solver/pmdSolver.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "Classes/pmdLineReplay.h"
#include "platform/engine/Random.h"
#include "tests/solver/SolverLayout.h"
#include "tests/support/EngineFixture.h"

namespace {

using Verdict = pmdSolverResult::Verdict;
using Kind = pmdSolverMove::Kind;
using Where = pmdSolverMove::Where;
using testsupport::cardId;

using solvertest::Layout;
using solvertest::tableOf;

// Expected spots are compared whole with those in a move, so the slot must be right as well as the
// card.
pmdSolverMove::Spot inPyramid(const std::string& card, int slot) { return {cardId(card), Where::Pyramid, slot}; }
// Pile 1 gives Waste1 and any other number Waste2. The slot is -1 because a waste card has no
// place in the pyramid, and the comparison includes it.
pmdSolverMove::Spot onWaste(const std::string& card, int pile) {
  return {cardId(card), pile == 1 ? Where::Waste1 : Where::Waste2, -1};
}

// Builds a new solver for each call, so no test depends on an earlier search. Only the rules
// differ from the default options.
pmdSolverResult solve(const Layout& layout, pmdSolverRules rules = pmdSolverRules::game()) {
  pmdSolver::Options options;
  options.rules = rules;
  return pmdSolver(options).solve(tableOf(layout));
}

// There is no field for rules: the cases run under the game's own, where two equal values pair as
// well as a sum of thirteen.
struct HandCase {
  const char* name;
  Layout layout;
  Verdict verdict;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the raw bytes of the struct.
void PrintTo(const HandCase& each, std::ostream* out) { *out << each.name; }

class SolverByHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(SolverByHand, GivesTheVerdictWorkedOutByHand) {
  const HandCase& each = GetParam();
  const pmdSolverResult result = solve(each.layout);
  EXPECT_EQ(result.verdict, each.verdict) << result.reason;
  // A win must carry a line unless the pyramid was empty from the start, and every other verdict
  // must carry no moves. LoneKing, for example, has one pyramid card and so needs at least one
  // move.
  EXPECT_EQ(result.verdict == Verdict::Winnable, !result.moves.empty() || tableOf(each.layout).pyramidCount() == 0);
}

// A slot s in row r is covered by s + r and s + r + 1, so slot 0 lies under 1 and 2, and slot 1
// under 3 and 4. In PartnerTwoRowsDown, 9C in slot 3 covers KD, which covers 4S: 4 and 9 make 13,
// but KD cannot go before 9C does. In CoveredTwiceAndNoPartnerLeft, pairing the nines strands 4S,
// and pairing 4S with one nine is barred by the other.
INSTANTIATE_TEST_SUITE_P(
    Tables, SolverByHand,
    ::testing::Values(
        HandCase{"LoneKing", {.pyramid = {{0, "KS"}}}, Verdict::Winnable},
        HandCase{"EqualValuesWithTheOnlyCoverer", {.pyramid = {{0, "7S"}, {1, "7H"}}}, Verdict::Winnable},
        // 8D covers KC, which covers 5S: 8D's one partner lies under it for good.
        HandCase{"BlockedPair", {.pyramid = {{0, "5S"}, {1, "KC"}, {3, "8D"}}}, Verdict::NotWinnable},
        HandCase{"BlockedPairWithReshuffleLeft",
                 {.pyramid = {{0, "5S"}, {1, "KC"}, {3, "8D"}}, .reshuffleLeft = true},
                 Verdict::DependsOnReshuffle},
        HandCase{"PartnerOnlyAfterTheRebuild",
                 {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}, .rebuildsLeft = 1}, Verdict::Winnable},
        HandCase{"PartnerBuriedAndNoRebuild", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}}, Verdict::NotWinnable},
        HandCase{"PairWithItsOnlyCoverer", {.pyramid = {{0, "4S"}, {1, "9D"}}}, Verdict::Winnable},
        HandCase{"CoveredTwiceAndNoPartnerLeft", {.pyramid = {{0, "4S"}, {1, "9D"}, {2, "9C"}}}, Verdict::NotWinnable},
        HandCase{"PartnerTwoRowsDown", {.pyramid = {{0, "4S"}, {1, "KD"}, {3, "9C"}}}, Verdict::NotWinnable},
        HandCase{"WasteTopsPairToFreeAPartner", {.pyramid = {{0, "6S"}}, .trash1 = {"7C", "QD"}, .trash2 = {"AH"}},
                 Verdict::Winnable},
        // 8D has no partner left and hides 7C for good.
        HandCase{"PartnerUnderAStuckWasteCard", {.pyramid = {{0, "6S"}, {1, "KH"}}, .trash1 = {"7C", "8D"}},
                 Verdict::NotWinnable},
        HandCase{"TwoCardsOfOneWastePileNeverPair", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "3C", "DC"}},
                 Verdict::NotWinnable},
        HandCase{"OneCardOfEachWastePilePair", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "3C"}, .trash2 = {"DC"}},
                 Verdict::Winnable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Solver, RemovesALoneKingInOneTouch) {
  const pmdSolverResult result = solve({.pyramid = {{0, "KS"}}});
  ASSERT_EQ(result.verdict, Verdict::Winnable);
  ASSERT_EQ(result.moves.size(), 1u);
  EXPECT_EQ(result.moves[0].kind, Kind::RemoveKing);
  EXPECT_EQ(result.moves[0].first, inPyramid("KS", 0));
}

TEST(Solver, PlaysACoveredCardWithItsOnlyCovererTouchedFirst) {
  const pmdSolverResult result = solve({.pyramid = {{0, "4S"}, {1, "9D"}}});
  ASSERT_EQ(result.verdict, Verdict::Winnable);
  ASSERT_EQ(result.moves.size(), 1u);
  EXPECT_EQ(result.moves[0].kind, Kind::RemovePair);
  // The order inside the move matters: the coverer 9D comes first and the card it covers second,
  // so swapping them fails the test although the pair is the same.
  EXPECT_EQ(result.moves[0].first, inPyramid("9D", 1));
  EXPECT_EQ(result.moves[0].second, inPyramid("4S", 0));
}

// The two piles give up their tops in turn. Starting with pile 2 would make the stock 6D JC 3H 8D
// and put 8D on waste pile 1, so the last check also pins down which pile comes first.
TEST(Solver, RebuildsTheStockInTurnOrderToReachABuriedPartner) {
  // Rebuilt from the tops, waste pile 1 first, the stock is JC 6D 8D 3H from
  // the bottom, so the next touch turns 3H onto waste pile 1 and 8D onto 2.
  const pmdSolverResult result =
      solve({.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}, .trash2 = {"3H", "6D"}, .rebuildsLeft = 1});
  ASSERT_EQ(result.verdict, Verdict::Winnable);
  ASSERT_EQ(result.moves.size(), 3u);
  // A rebuild only refills the stock. Turning cards from it is a separate touch, hence three moves
  // with the final pair.
  EXPECT_EQ(result.moves[0].kind, Kind::RebuildStock);
  EXPECT_EQ(result.moves[1].kind, Kind::TurnStock);
  EXPECT_EQ(result.moves[1].turned, (std::vector<int>{cardId("3H"), cardId("8D")}));
  EXPECT_EQ(result.moves[2].first, inPyramid("5S", 0));
  EXPECT_EQ(result.moves[2].second, onWaste("8D", 2));
}

TEST(Solver, NotesTheStockTurningByItselfWhenBothWastePilesEmpty) {
  const pmdSolverResult result = solve({.pyramid = {{0, "5S"}}, .stock = {"8D"}, .trash1 = {"QC"}, .trash2 = {"AD"}});
  ASSERT_EQ(result.verdict, Verdict::Winnable);
  ASSERT_EQ(result.moves.size(), 2u);
  EXPECT_EQ(result.moves[0].first, onWaste("QC", 1));
  EXPECT_EQ(result.moves[0].second, onWaste("AD", 2));
  // Q and A make 13, and taking them empties both waste piles. The turn that follows belongs to
  // the pair's own move, so the line has two moves and no TurnStock. A single card left in the
  // stock lands on pile 1.
  EXPECT_EQ(result.moves[0].autoTurned, std::vector<int>{cardId("8D")});
  EXPECT_EQ(result.moves[1].second, onWaste("8D", 1));
  EXPECT_EQ(result.moves[0].words(pmdSolverRules::game()),
            "Pair Q♣ (waste pile 1) with A♦ (waste pile 2); the stock turns by itself: 8♦ onto waste pile 1");
}

TEST(Solver, PairsOnlySumsOfThirteenUnderClassicRules) {
  // The sevens add up to 14, so they leave only under the rule for equal values, which the classic
  // game lacks.
  const Layout sevens{.pyramid = {{0, "7S"}, {1, "7H"}}};
  EXPECT_EQ(solve(sevens).verdict, Verdict::Winnable);
  EXPECT_EQ(solve(sevens, pmdSolverRules::classic()).verdict, Verdict::NotWinnable);
  // 2C is on top of the stock and must be turned before 8D can be used. Turning 8D as well would
  // make three moves.
  const Layout onePile{.pyramid = {{0, "5S"}}, .stock = {"8D", "2C"}};
  const pmdSolverResult classic = solve(onePile, pmdSolverRules::classic());
  ASSERT_EQ(classic.verdict, Verdict::Winnable);
  ASSERT_EQ(classic.moves.size(), 2u);  // 2C onto the one waste pile, then 8D straight off the stock
  EXPECT_EQ(classic.moves[0].turned, std::vector<int>{cardId("2C")});
  EXPECT_EQ(classic.moves[1].second, (pmdSolverMove::Spot{cardId("8D"), Where::Stock, -1}));
  EXPECT_EQ(classic.moves[1].words(pmdSolverRules::classic()), "Pair 5♠ (pyramid, row 1, card 1) with 8♦ (top of the stock)");
}

// A class is a value with its complement to thirteen, such as 5 with 8 or 3 with 10. A pair takes
// two cards of one class, so an odd class keeps one card over, which must end up outside the
// pyramid. Here two odd classes compete for one outside place, and kings do not count because they
// leave alone.
TEST(Solver, ProvesAReshuffleCannotHelpWhenOddClassesOutnumberTheCardsOutsideThePyramid) {
  // Two classes with one card each, one card outside the pyramid.
  const Layout layout{.pyramid = {{0, "5S"}, {1, "3H"}}, .stock = {"KC"}, .reshuffleLeft = true};
  const pmdSolverResult result = solve(layout);
  EXPECT_EQ(result.verdict, Verdict::NotWinnable);
  EXPECT_NE(result.reason.find("odd number of cards"), std::string::npos) << result.reason;
  // One card more outside the pyramid and the reshuffle could put both away.
  const Layout roomier{.pyramid = {{0, "5S"}, {1, "3H"}}, .stock = {"KC", "KD"}, .reshuffleLeft = true};
  // Two odd classes no longer outnumber the two outside cards, so the proof fails and the verdict
  // stays open.
  EXPECT_EQ(solve(roomier).verdict, Verdict::DependsOnReshuffle);
  EXPECT_FALSE(pmdSolver::reshuffleCannotHelp(tableOf(roomier)));
}

TEST(Solver, AnswersUnknownAtItsMemoryBound) {
  testsupport::EngineFixture fixture(1430);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(3, true);
  // Seeded right before the deal, so that random numbers drawn while setting the level cannot
  // change which cards are dealt.
  engine::Random::seed(1430);  // a deal that needs many positions
  engine.pmdNewGame();
  engine.pmdStock2Trash();
  pmdSolver::Options options;
  // This is 65,536 bytes, small enough for the search to run out before it reaches a verdict.
  options.memoryLimit = 64 << 10;
  const pmdSolverResult result = pmdSolver(options).solve(pmdGameTable::read(engine));
  EXPECT_EQ(result.verdict, Verdict::Unknown);
  EXPECT_NE(result.reason.find("memory bound"), std::string::npos);
  // The limit binds the peak as well as the final use, so the search has to give up before it
  // grows past it.
  EXPECT_LE(result.peakBytes, options.memoryLimit);
}

TEST(Solver, LeavesTheEngineItReadsAsItWas) {
  testsupport::EngineFixture fixture(7);
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(1, true);
  engine.pmdNewGame();
  engine.pmdStock2Trash();
  // Plain auto makes copies here, which a reference would not. The stock and waste pile hold card
  // pointers, so comparing them later checks both which cards they hold and their order.
  const auto cards = engine.cards;
  const auto stock = engine.stock;
  const auto trash1 = engine.trash1;
  const size_t undoDepth = engine.undoStack.size();
  const pmdSolverResult result = pmdSolver().solve(pmdGameTable::read(engine));
  // Rules out a solver that leaves the engine alone merely because it gave up.
  EXPECT_NE(result.verdict, Verdict::Unknown);
  EXPECT_EQ(engine.cards, cards);
  EXPECT_EQ(engine.stock, stock);
  EXPECT_EQ(engine.trash1, trash1);
  EXPECT_EQ(engine.undoStack.size(), undoDepth);
}

// A malformed table proves nothing about winning, so the verdict is Unknown and the reason says
// why.
TEST(Solver, RefusesATableWithACardTwice) {
  pmdSolverTable table = tableOf({.pyramid = {{0, "5S"}}, .stock = {"5S"}});
  const pmdSolverResult result = pmdSolver().solve(table);
  EXPECT_EQ(result.verdict, Verdict::Unknown);
  EXPECT_NE(result.reason.find("two places"), std::string::npos);
  // Card ids run from 0 to 51, so 99 names no card.
  table.stock = {99};
  EXPECT_TRUE(table.problem(pmdSolverRules::game()));
  // The classic game has one waste pile, so a card on the second makes the table invalid under its
  // rules.
  EXPECT_TRUE(tableOf({.pyramid = {{0, "5S"}}, .trash2 = {"8D"}}).problem(pmdSolverRules::classic()));
}

// An id is 13 times the suit plus the rank, with D for ten: 22 gives rank 9 and suit 1, hence DH.
// The braces build a string of two characters.
std::string nameOf(int id) { return {"A23456789DJQK"[id % 13], "SHCD"[id / 13]}; }

TEST(Solver, PlaysOnUntilTheVictoryTestHoldsItsCountOfRemovedCards) {
  // 28 cards on the table: with the apex gone only 25 are removed, and the
  // game declares victory at 28.
  Layout layout{.pyramid = {{0, "KS"}}, .trash1 = {"QC", "KH"}, .trash2 = {"AD"}};
  // Skips the four cards already laid, since a repeated card would make the table invalid. The
  // stock becomes ace to queen of spades, then of hearts, with QH on top.
  for (int id = 0; id < 52 && layout.stock.size() < 24; ++id) {
    const std::string name = nameOf(id);
    if (name != "KS" && name != "QC" && name != "KH" && name != "AD") layout.stock.push_back(name);
  }
  const pmdSolverResult result = solve(layout);
  ASSERT_EQ(result.verdict, Verdict::Winnable) << result.reason;
  // Taking KS makes 25 removed cards, KH makes 26, and QC with AD makes 28. No shorter line can do
  // it, as a move removes two cards at most.
  ASSERT_GE(result.moves.size(), 3u);

  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(3, true);
  testsupport::layTable(engine, {.pyramid = layout.pyramid, .stock = layout.stock, .trash1 = layout.trash1,
                                 .trash2 = layout.trash2});
  ASSERT_FALSE(pmdLineReplay::play(engine, result.moves));
  EXPECT_TRUE(engine.pmdCheckForVictory());
  // At least, not exactly: a pair can carry the count from 27 to 29.
  EXPECT_GE(engine.removed.size(), 28u);
}

TEST(Solver, TakesAnEmptyApexWithEnoughCardsRemovedAsWon) {
  // As the game's victory test does, whatever else the pyramid holds.
  const pmdSolverResult result = solve({.pyramid = {{21, "5S"}}});
  EXPECT_EQ(result.verdict, Verdict::Winnable);
  EXPECT_TRUE(result.moves.empty());
}

TEST(Solver, ClearsAnAlreadyEmptyPyramidWithNoMove) {
  // The card in the stock has no partner either, which must not matter once the pyramid is empty.
  const pmdSolverResult result = solve({.stock = {"5S"}});
  EXPECT_EQ(result.verdict, Verdict::Winnable);
  EXPECT_TRUE(result.moves.empty());
}

TEST(SolverTable, PrintsThePyramidRowByRow) {
  const std::string text = tableOf({.pyramid = {{0, "DH"}, {1, "AS"}, {2, "KD"}}, .stock = {"2C"}}).text();
  // Cuts the text before the stock line so that only the pyramid's spacing is compared. Ten is
  // held as D but printed as 10, one character wider than the other ranks.
  EXPECT_EQ(text.substr(0, text.find("stock")),
            "            10♥\n"
            "          A♠  K♦\n"
            "        --  --  --\n"
            "      --  --  --  --\n"
            "    --  --  --  --  --\n"
            "  --  --  --  --  --  --\n"
            "--  --  --  --  --  --  --\n");
  EXPECT_NE(text.find("stock (top last): 2♣"), std::string::npos);
  // Slots count from 0, rows and cards from 1. The rows begin at slots 0, 1, 3, 6, 10, 15 and 21,
  // so slot 4 is the second card of row 3.
  EXPECT_EQ(pmdSolverTable::slotName(21), "row 7, card 1");
  EXPECT_EQ(pmdSolverTable::slotName(4), "row 3, card 2");
}

}  // namespace

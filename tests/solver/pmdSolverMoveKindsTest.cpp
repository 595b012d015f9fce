// For each kind of move the search makes, a small table that only a line with
// that move wins (worked out by hand), so a search that stops making it is
// caught; and the classic game's rules and variants on tables whose answer
// changes with them. Every line found is played through the rules it claims:
// pmdEngine for the game's, the classic game's own rule check for the classic.
#include "solver/pmdSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdLineReplay.h"
#include "solver/pmdSolverClassicGame.h"
#include "tests/solver/SolverLayout.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"

namespace {

using Verdict = pmdSolverResult::Verdict;
using Kind = pmdSolverMove::Kind;
using Where = pmdSolverMove::Where;
using testsupport::cardId;

using solvertest::Layout;
using solvertest::tableOf;

pmdSolverResult solveUnder(const pmdSolverRules& rules, const pmdSolverTable& table) {
  pmdSolver::Options options;
  options.rules = rules;
  return pmdSolver(options).solve(table);
}

pmdSolverRules classicWith(pmdSolverRules::Goal goal, int passes, bool overlap) {
  pmdSolverRules rules = pmdSolverRules::classic();
  rules.goal = goal;
  rules.passes = passes;
  rules.overlap = overlap;
  return rules;
}

const pmdSolverRules kClassic = pmdSolverRules::classic();

bool isPair(const pmdSolverMove& move, Where a, Where b) {
  if (move.kind != Kind::RemovePair) return false;
  return (move.first.where == a && move.second.where == b) || (move.first.where == b && move.second.where == a);
}

// The pair of two pyramid cards, one covering the other.
bool isOverlapPair(const pmdSolverMove& move) {
  if (!isPair(move, Where::Pyramid, Where::Pyramid)) return false;
  const int low = std::min(move.first.slot, move.second.slot);
  const int high = std::max(move.first.slot, move.second.slot);
  const int row = pmdSolverTable::rowOf(low);
  return high == low + row || high == low + row + 1;
}

struct MoveCase {
  const char* name;
  pmdSolverRules rules;
  Layout layout;
  std::function<bool(const pmdSolverMove&)> needed;  // the move every winning line makes
};

void PrintTo(const MoveCase& each, std::ostream* out) { *out << each.name; }

class SolverMoveKinds : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SolverMoveKinds, WinsATableThatOnlyThisMoveWins) {
  const MoveCase& each = GetParam();
  const pmdSolverTable table = tableOf(each.layout);
  const pmdSolverResult result = solveUnder(each.rules, table);
  ASSERT_EQ(result.verdict, Verdict::Winnable) << result.reason << "\n" << table.text();
  EXPECT_TRUE(std::any_of(result.moves.begin(), result.moves.end(), each.needed));
  if (each.rules.isClassic()) {
    const auto refused = pmdSolverClassicGame::replay(table, each.rules, result.moves);
    EXPECT_FALSE(refused) << *refused;
    return;
  }
  testsupport::EngineFixture fixture;
  testsupport::SilenceStdout silence;
  pmdEngine& engine = fixture.engine();
  testsupport::layTable(engine, {.pyramid = each.layout.pyramid,
                                 .stock = each.layout.stock,
                                 .trash1 = each.layout.trash1,
                                 .trash2 = each.layout.trash2});
  engine.maxStockTurns = each.layout.rebuildsLeft;
  engine.stockTurns = 0;
  engine.shufflesUsed = 1;
  const auto refused = pmdLineReplay::play(engine, result.moves);
  EXPECT_FALSE(refused) << *refused;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SolverMoveKinds,
    ::testing::Values(
        MoveCase{"GamePyramidKing", pmdSolverRules::game(), {.pyramid = {{0, "KS"}}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RemoveKing && m.first.where == Where::Pyramid; }},
        // KC hides 8D, 5S's one partner.
        MoveCase{"GameWasteKing", pmdSolverRules::game(), {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "KC"}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RemoveKing && m.first.where == Where::Waste1; }},
        // JC never leaves and hides a third card of the pair's kind, so no
        // shortcut takes the last two of a kind for the search.
        MoveCase{"GameTwoFreePyramidCards", pmdSolverRules::game(),
                 {.pyramid = {{0, "KS"}, {1, "5H"}, {2, "8C"}}, .trash1 = {"8D", "JC"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Pyramid, Where::Pyramid) && !isOverlapPair(m); }},
        MoveCase{"GameCoveredCardWithItsCoverer", pmdSolverRules::game(),
                 {.pyramid = {{0, "4S"}, {1, "9D"}}, .trash1 = {"9H", "JC"}}, isOverlapPair},
        MoveCase{"GameLastTwoOfAKindCoveredAndCoverer", pmdSolverRules::game(), {.pyramid = {{0, "4S"}, {1, "9D"}}},
                 isOverlapPair},
        // JC hides 8H for good: 5S must take 8D.
        MoveCase{"GamePyramidWithWaste", pmdSolverRules::game(),
                 {.pyramid = {{0, "5S"}}, .trash1 = {"8D"}, .trash2 = {"8H", "JC"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Pyramid, Where::Waste1); }},
        // 6S needs 7C, under QD; QD meets a partner only in AH on the other
        // pile (AC lies under 6S), and AD is left for AC at the end.
        MoveCase{"GameTwoWasteTops", pmdSolverRules::game(),
                 {.pyramid = {{0, "AC"}, {1, "6S"}, {2, "KH"}}, .trash1 = {"7C", "QD"}, .trash2 = {"AD", "AH"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Waste1, Where::Waste2); }},
        // The same with no pyramid card of that pair's kind: the pair is taken at once.
        MoveCase{"GameTwoWasteTopsNoneNeeded", pmdSolverRules::game(),
                 {.pyramid = {{0, "6S"}}, .trash1 = {"7C", "QD"}, .trash2 = {"AH"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Waste1, Where::Waste2); }},
        MoveCase{"GameStockTurn", pmdSolverRules::game(), {.pyramid = {{0, "5S"}}, .stock = {"8D"}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::TurnStock; }},
        MoveCase{"GameRebuild", pmdSolverRules::game(), {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}, .rebuildsLeft = 1},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RebuildStock; }},
        // The classic game. (Its stock's top taken with a pyramid card, or a
        // king taken off the stock, is the same as turning it first and taking
        // it from the waste pile, so no table needs those moves.)
        // AH is the waste pile's top and QC the stock's; only
        // together do they leave, and uncover 8D for 5S.
        MoveCase{"ClassicStockTopWithWasteTop", kClassic, {.pyramid = {{0, "5S"}}, .stock = {"QC"}, .trash1 = {"8D", "AH"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Stock, Where::Waste1); }},
        MoveCase{"ClassicStockTopWithWasteTopForAllCards", classicWith(pmdSolverRules::Goal::AllCards, 1, true),
                 {.pyramid = {{0, "KS"}}, .stock = {"8D", "5H"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Stock, Where::Waste1); }},
        MoveCase{"ClassicPyramidWithWasteTop", kClassic, {.pyramid = {{0, "5S"}}, .trash1 = {"8D"}},
                 [](const pmdSolverMove& m) { return isPair(m, Where::Pyramid, Where::Waste1); }},
        MoveCase{"ClassicWasteKing", kClassic, {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "KC"}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RemoveKing && m.first.where == Where::Waste1; }},
        MoveCase{"ClassicCoveredCardWithItsCoverer", kClassic, {.pyramid = {{0, "4S"}, {1, "9D"}}}, isOverlapPair},
        MoveCase{"ClassicSecondPass", classicWith(pmdSolverRules::Goal::Pyramid, 2, true),
                 {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RebuildStock; }},
        MoveCase{"ClassicUnlimitedPasses", classicWith(pmdSolverRules::Goal::Pyramid, pmdSolverRules::kUnlimitedPasses, true),
                 {.pyramid = {{0, "5S"}, {1, "4H"}}, .stock = {"9C", "JD", "8D"}, .trash1 = {"JC"}},
                 [](const pmdSolverMove& m) { return m.kind == Kind::RebuildStock; }}),
    [](const auto& info) { return std::string(info.param.name); });

// One table per rule of the classic game, with the verdict the rule decides.
struct RuleCase {
  const char* name;
  Layout layout;
  pmdSolverRules rules;
  Verdict verdict;
};

void PrintTo(const RuleCase& each, std::ostream* out) { *out << each.name; }

class ClassicRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ClassicRules, DecideTheTable) {
  const RuleCase& each = GetParam();
  const pmdSolverTable table = tableOf(each.layout);
  const pmdSolverResult result = solveUnder(each.rules, table);
  EXPECT_EQ(result.verdict, each.verdict) << result.reason << "\n" << table.text();
  if (result.verdict == Verdict::Winnable) {
    const auto refused = pmdSolverClassicGame::replay(table, each.rules, result.moves);
    EXPECT_FALSE(refused) << *refused;
  }
}

using Goal = pmdSolverRules::Goal;
constexpr int kUnlimited = pmdSolverRules::kUnlimitedPasses;

INSTANTIATE_TEST_SUITE_P(
    Tables, ClassicRules,
    ::testing::Values(
        RuleCase{"SumsOfThirteenOnly", {.pyramid = {{0, "7S"}, {1, "7H"}}}, kClassic, Verdict::NotWinnable},
        RuleCase{"StockTopPairsWithWasteTop", {.pyramid = {{0, "5S"}}, .stock = {"QC"}, .trash1 = {"8D", "AH"}}, kClassic,
                 Verdict::Winnable},
        RuleCase{"OverlapPairAllowed", {.pyramid = {{0, "4S"}, {1, "9D"}}}, kClassic, Verdict::Winnable},
        RuleCase{"OverlapPairRefused", {.pyramid = {{0, "4S"}, {1, "9D"}}}, classicWith(Goal::Pyramid, 1, false),
                 Verdict::NotWinnable},
        RuleCase{"PyramidGoalLeavesTheRest", {.pyramid = {{0, "KS"}}, .trash1 = {"5H"}}, kClassic, Verdict::Winnable},
        RuleCase{"AllCardsGoalWantsTheRest", {.pyramid = {{0, "KS"}}, .trash1 = {"5H"}}, classicWith(Goal::AllCards, 1, true),
                 Verdict::NotWinnable},
        RuleCase{"AllCardsGoalReached", {.pyramid = {{0, "KS"}}, .stock = {"8D", "5H"}}, classicWith(Goal::AllCards, 1, true),
                 Verdict::Winnable},
        RuleCase{"OnePassBuriesACard", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}}, kClassic, Verdict::NotWinnable},
        RuleCase{"TwoPassesReachIt", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}}, classicWith(Goal::Pyramid, 2, true),
                 Verdict::Winnable},
        RuleCase{"UnlimitedPassesReachIt", {.pyramid = {{0, "5S"}}, .trash1 = {"8D", "JC"}},
                 classicWith(Goal::Pyramid, kUnlimited, true), Verdict::Winnable},
        RuleCase{"UnlimitedPassesStillLoseWithoutAPartner", {.pyramid = {{0, "5S"}}, .stock = {"JC"}, .trash1 = {"2D"}},
                 classicWith(Goal::Pyramid, kUnlimited, true), Verdict::NotWinnable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassicRuleCheck, RefusesWhatTheClassicGameForbids) {
  const pmdSolverTable table = tableOf({.pyramid = {{0, "5S"}, {1, "4H"}}, .stock = {"8D"}, .trash1 = {"9C", "QH"}});
  const auto pair = [](pmdSolverMove::Spot a, pmdSolverMove::Spot b) {
    pmdSolverMove move;
    move.kind = Kind::RemovePair;
    move.first = a;
    move.second = b;
    return move;
  };
  const pmdSolverMove::Spot covered{cardId("5S"), Where::Pyramid, 0};
  const pmdSolverMove::Spot stockTop{cardId("8D"), Where::Stock, -1};
  const pmdSolverMove::Spot underWasteTop{cardId("9C"), Where::Waste1, -1};
  const pmdSolverMove::Spot coverer{cardId("4H"), Where::Pyramid, 1};
  // 5S lies under 4H, 9C under QH, and 4H with 5S makes 9.
  EXPECT_TRUE(pmdSolverClassicGame::replay(table, kClassic, {pair(covered, stockTop)}));
  EXPECT_TRUE(pmdSolverClassicGame::replay(table, kClassic, {pair(coverer, underWasteTop)}));
  EXPECT_TRUE(pmdSolverClassicGame::replay(table, kClassic, {pair(coverer, covered)}));
  pmdSolverMove rebuild;
  rebuild.kind = Kind::RebuildStock;
  EXPECT_TRUE(pmdSolverClassicGame::replay(table, kClassic, {rebuild}));
  // A line that is allowed but stops short of the goal is refused too.
  pmdSolverMove turn;
  turn.kind = Kind::TurnStock;
  turn.turned = {cardId("8D")};
  const auto shortLine = pmdSolverClassicGame::replay(table, kClassic, {turn});
  ASSERT_TRUE(shortLine);
  EXPECT_NE(shortLine->find("goal"), std::string::npos) << *shortLine;
}

}  // namespace

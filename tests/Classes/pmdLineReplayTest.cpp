// Seeded deals as the game deals them, solved and then played move by move
// through pmdEngine's public operations: every winning line must clear the
// pyramid. This holds the solver's model of the rules against the engine's.
#include "Classes/pmdLineReplay.h"

#include <gtest/gtest.h>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "solver/pmdSolver.h"
#include "Classes/pmdSeededDeal.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"

namespace {

using Verdict = pmdSolverResult::Verdict;

// The table the player faces after a start with this seed.
void deal(pmdEngine& engine, uint64_t seed) { pmdSeededDeal::deal(engine, seed, pmdSolverRules::game()); }

class SolverReplay : public ::testing::TestWithParam<int> {};

TEST_P(SolverReplay, WinningLinesOfSeededDealsClearThePyramidThroughTheEngine) {
  const int level = GetParam();
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(level, true);
  pmdSolver::Options options;
  options.memoryLimit = 32 << 20;
  const pmdSolver solver(options);
  int replayed = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    deal(engine, seed);
    const pmdSolverResult result = solver.solve(pmdGameTable::read(engine));
    if (result.verdict != Verdict::Winnable) continue;
    deal(engine, seed);  // the solver read the engine and left it alone
    std::optional<std::string> refused;
    {
      testsupport::SilenceStdout silence;
      refused = pmdLineReplay::play(engine, result.moves);
    }
    ASSERT_FALSE(refused) << "seed " << seed << ": " << *refused;
    EXPECT_TRUE(engine.pmdCheckForVictory()) << "seed " << seed;
    ++replayed;
  }
  EXPECT_GT(replayed, 50);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolverReplay, ::testing::Values(1, 2, 3));

TEST(SolverReplay, ReportsTheFirstMoveTheEngineRefuses) {
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(3, true);
  deal(engine, 5);
  pmdSolverResult result = pmdSolver().solve(pmdGameTable::read(engine));
  ASSERT_EQ(result.verdict, Verdict::Winnable);
  ASSERT_GE(result.moves.size(), 2u);
  // The line played twice from its start: its first removal is no longer there.
  testsupport::SilenceStdout silence;
  ASSERT_FALSE(pmdLineReplay::play(engine, result.moves));
  const auto refused = pmdLineReplay::playMove(engine, result.moves.front());
  EXPECT_TRUE(refused);
}

TEST(SolverReplay, ADealerReusedAcrossGamesDealsAsAFreshEngine) {
  testsupport::EngineFixture fixture;
  pmdEngine& reused = fixture.engine();
  reused.pmdSetNewLevel(2, true);
  for (uint64_t seed : {3u, 11u, 12u}) {
    deal(reused, seed);
    testsupport::EngineFixture fresh;
    fresh.engine().pmdSetNewLevel(2, true);
    deal(fresh.engine(), seed);
    EXPECT_EQ(pmdGameTable::read(reused).text(), pmdGameTable::read(fresh.engine()).text());
  }
}

}  // namespace

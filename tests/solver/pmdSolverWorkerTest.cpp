// The solver's worker thread: answers the newest table only, stops an older
// search when a newer table comes, and looks back for the last winnable
// position of a lost one.
#include "solver/pmdSolverWorker.h"

#include <gtest/gtest.h>

#include <thread>

#include "Classes/pmdSeededDeal.h"
#include "tests/support/EngineFixture.h"

namespace {

using Verdict = pmdSolverResult::Verdict;
using testsupport::cardId;

constexpr double kPatience = 120.0;  // seconds: only a broken worker waits this long

pmdSolverTable tableOf(std::initializer_list<std::pair<int, const char*>> pyramid,
                       std::initializer_list<const char*> trash1 = {}) {
  pmdSolverTable table;
  for (const auto& [slot, name] : pyramid) table.pyramid[static_cast<size_t>(slot)] = cardId(name);
  for (const char* name : trash1) table.trash1.push_back(cardId(name));
  return table;
}

TEST(SolverWorker, AnswersTheTableItWasGiven) {
  pmdSolverWorker worker({});
  const uint64_t job = worker.submit({tableOf({{0, "5S"}}, {"8D"}), {}});
  const auto answer = worker.waitFor(kPatience);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->job, job);
  EXPECT_EQ(answer->result.verdict, Verdict::Winnable);
  EXPECT_FALSE(worker.take());  // taken once
}

TEST(SolverWorker, WithoutAThreadSearchesWhenAskedForTheAnswer) {
  pmdSolverWorker worker({}, false);
  worker.submit({tableOf({{0, "5S"}}, {"8D"}), {}});
  EXPECT_TRUE(worker.busy());
  const uint64_t newer = worker.submit({tableOf({{0, "5S"}}, {"JD"}), {}});
  const auto answer = worker.take();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->job, newer);
  EXPECT_EQ(answer->result.verdict, Verdict::NotWinnable);
  EXPECT_FALSE(worker.busy());
}

TEST(SolverWorker, ANewerTableStopsTheSearchOfAnOlderOne) {
  // Seed 6404 at level 1 takes seconds and a large search to settle.
  testsupport::EngineFixture fixture;
  fixture.engine().pmdSetNewLevel(1, true);
  const pmdSolverTable slow = pmdSeededDeal::table(fixture.engine(), 6404, pmdSolverRules::game());
  pmdSolver::Options options;
  options.memoryLimit = size_t{4000} << 20;
  pmdSolverWorker worker(options);
  worker.submit({slow, {}});
  while (!worker.searching()) std::this_thread::yield();
  const uint64_t newer = worker.submit({tableOf({{0, "KS"}}), {}});
  const auto answer = worker.waitFor(kPatience);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->job, newer);
  EXPECT_EQ(answer->result.verdict, Verdict::Winnable);
  EXPECT_EQ(worker.cancelledSearches(), 1u);
}

TEST(SolverWorker, FindsTheLastWinnablePositionBeforeALostOne) {
  // 8D went with 8H instead of covering 5S's partner: from the position
  // before that move the pyramid could still be cleared.
  const pmdSolverTable lost = tableOf({{0, "5S"}, {2, "KC"}});
  const pmdSolverTable before = tableOf({{0, "5S"}, {1, "8D"}, {2, "KC"}}, {"8H"});
  const pmdSolverTable deal = tableOf({{0, "5S"}, {1, "8D"}, {2, "KC"}}, {"8H"});
  pmdSolverWorker worker({});
  worker.submit({lost, {deal, before}});
  const auto answer = worker.waitFor(kPatience);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->result.verdict, Verdict::NotWinnable);
  EXPECT_TRUE(answer->lookedBack);
  EXPECT_EQ(answer->lastWinnable, std::optional<size_t>(1));
  // Lost from the very start: nothing to go back to.
  worker.submit({lost, {lost}});
  const auto hopeless = worker.waitFor(kPatience);
  ASSERT_TRUE(hopeless);
  EXPECT_TRUE(hopeless->lookedBack);
  EXPECT_FALSE(hopeless->lastWinnable);
}

}  // namespace

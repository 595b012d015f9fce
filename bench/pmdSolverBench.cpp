// The solver on fresh seeded deals, dealt as the game deals them. Each run
// solves every deal of seeds 1..N once, one solve per iteration, and reports
// besides the mean the median and the largest time of one solve and the
// largest memory one search held. `make bench` runs it in Release.
#include <stdlib.h>
#include <unistd.h>
#include <fcntl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "solver/pmdSolver.h"
#include "Classes/pmdSeededDeal.h"
#include "platform/engine/FileUtils.h"

namespace {

constexpr uint64_t kDeals = 10000;       // level 3: the figure the game is held to
constexpr uint64_t kFewerDeals = 2000;   // the other rule sets

// Seeds 1..count as the player first sees them after `pyramid --seed N` (the
// classic game starts from the untouched stock). The game's logs are kept off
// the benchmark's output.
std::vector<pmdSolverTable> dealTables(int level, bool classic, uint64_t count) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY);
  dup2(sink, STDOUT_FILENO);
  close(sink);
  std::string dir = (std::filesystem::temp_directory_path() / "pyramid-bench-XXXXXX").string();
  if (mkdtemp(dir.data())) engine::FileUtils::instance().setWritablePath(dir);
  std::vector<pmdSolverTable> tables;
  {
    pmdEngine engine;
    engine.cgeWaitForConversionCheck();
    engine.pmdSetNewLevel(level, true);
    const pmdSolverRules rules = classic ? pmdSolverRules::classic() : pmdSolverRules::game();
    for (uint64_t seed = 1; seed <= count; ++seed) tables.push_back(pmdSeededDeal::table(engine, seed, rules));
  }
  engine::FileUtils::instance().setWritablePath("");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return tables;
}

void solveFreshDeals(benchmark::State& state, int level, bool classic) {
  static std::vector<pmdSolverTable> tables[4][2];
  auto& deals = tables[level][classic];
  if (deals.empty()) deals = dealTables(level, classic, static_cast<uint64_t>(state.max_iterations));
  pmdSolver::Options options;
  if (classic) options.rules = pmdSolverRules::classic();
  const pmdSolver solver(options);
  std::vector<double> seconds;
  size_t peak = 0;
  uint64_t wins = 0;
  size_t next = 0;
  for (auto _ : state) {
    const pmdSolverResult result = solver.solve(deals[next]);
    next = (next + 1) % deals.size();
    seconds.push_back(result.seconds);
    peak = std::max(peak, result.peakBytes);
    wins += result.verdict == pmdSolverResult::Verdict::Winnable;
    benchmark::DoNotOptimize(result.verdict);
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["max_ms"] = seconds.back() * 1e3;
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["won_%"] = 100.0 * static_cast<double>(wins) / static_cast<double>(seconds.size());
}

void BM_SolveFreshDealLevel3(benchmark::State& state) { solveFreshDeals(state, 3, false); }
void BM_SolveFreshDealLevel2(benchmark::State& state) { solveFreshDeals(state, 2, false); }
void BM_SolveFreshDealLevel1(benchmark::State& state) { solveFreshDeals(state, 1, false); }
void BM_SolveFreshDealClassic(benchmark::State& state) { solveFreshDeals(state, 3, true); }

// Every deal once: the counters then cover the whole set of seeds.
BENCHMARK(BM_SolveFreshDealLevel3)->Iterations(kDeals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveFreshDealLevel2)->Iterations(kFewerDeals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveFreshDealLevel1)->Iterations(kFewerDeals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveFreshDealClassic)->Iterations(kFewerDeals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

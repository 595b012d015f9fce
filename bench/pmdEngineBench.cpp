// Speed of the rules engine: the hint finder, a whole game played through
// the public operations, and the saved game with a long history.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "Classes/pmdEngine.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"

namespace {

// A writable directory of its own for the whole run.
class BenchDirectory {
 public:
  BenchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pyramid-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    engine::FileUtils::instance().setWritablePath(path_);
  }
  ~BenchDirectory() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;

 private:
  std::string path_;
};

std::unique_ptr<pmdEngine> makeEngine(uint64_t seed, int level) {
  engine::Random::seed(seed);
  auto engine = std::make_unique<pmdEngine>();
  engine->cgeWaitForConversionCheck();
  engine->pmdSetNewLevel(level, true);
  engine->pmdNewGame();
  engine->pmdStock2Trash();
  return engine;
}

// One move as a player would make it: a listed hint by a drag or a touch,
// else the stock, else the reshuffle. False when nothing is left to do.
bool playOneMove(pmdEngine& engine, std::mt19937& random) {
  if (!engine.hints.empty()) {
    const HINTS hint = engine.hints[random() % engine.hints.size()];
    if (hint.cardA != hint.cardB) {
      engine.pmdDragging(hint.cardA->id, hint.cardB);
    } else if (hint.cardA->place == PLACE_PYRAMID) {
      engine.pmdPyramidClick(static_cast<int>(hint.cardA->index));
    } else if (hint.cardA->place == PLACE_TRASH1) {
      engine.pmdTrahs1Click();
    } else {
      engine.pmdTrahs2Click();
    }
  } else if (!engine.stock.empty() || engine.stockTurns < engine.maxStockTurns) {
    engine.pmdStock2Trash();
  } else if (engine.pmdShuffleEnabled()) {
    engine.pmdShuffle();
  } else {
    return false;
  }
  engine.pmdFindHints();
  return !engine.pmdCheckForVictory() && !engine.pmdCheckHasLoose();
}

void BM_FindHintsFreshDeal(benchmark::State& state) {
  BenchDirectory dir;
  auto engine = makeEngine(5, 1);
  engine->pmdUndoRestoreGame();
  for (auto _ : state) benchmark::DoNotOptimize(engine->pmdFindHints());
}
BENCHMARK(BM_FindHintsFreshDeal);

void BM_FindHintsMidGame(benchmark::State& state) {
  BenchDirectory dir;
  auto engine = makeEngine(8, 1);
  std::mt19937 random(3);
  // About half the pyramid gone, both waste piles in play.
  while (std::count_if(engine->pyramid.begin(), engine->pyramid.end(), [](const PyramidSlot& s) { return s.card; }) > 16 &&
         playOneMove(*engine, random)) {
  }
  state.counters["pyramid"] = static_cast<double>(std::count_if(engine->pyramid.begin(), engine->pyramid.end(),
                                                                [](const PyramidSlot& s) { return s.card; }));
  state.counters["hints"] = static_cast<double>(engine->hints.size());
  state.counters["waste"] = static_cast<double>(engine->trash1.size() + engine->trash2.size());
  for (auto _ : state) benchmark::DoNotOptimize(engine->pmdFindHints());
}
BENCHMARK(BM_FindHintsMidGame);

void BM_WholeRandomGame(benchmark::State& state) {
  BenchDirectory dir;
  engine::Random::seed(17);
  pmdEngine engine;
  engine.cgeWaitForConversionCheck();
  engine.pmdSetNewLevel(static_cast<int>(state.range(0)), true);
  std::mt19937 random(29);
  int64_t moves = 0;
  int64_t wins = 0;
  for (auto _ : state) {
    engine.pmdNewGame();
    engine.pmdStock2Trash();
    engine.pmdFindHints();
    for (int move = 0; move < 1000 && playOneMove(engine, random); ++move) ++moves;
    wins += engine.pmdCheckForVictory() ? 1 : 0;
  }
  state.counters["moves/game"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
  state.counters["wins"] = benchmark::Counter(static_cast<double>(wins), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeRandomGame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SaveThenRestore500Snapshots(benchmark::State& state) {
  BenchDirectory dir;
  auto engine = makeEngine(12, 1);
  while (engine->undoStack.size() < 499) engine->pmdUndoSave();
  for (auto _ : state) {
    if (!engine->pmdSaveGame() || !engine->pmdRestoreGame()) state.SkipWithError("save or restore failed");
    engine->pmdUndoRestore();  // as the table scene does after a restore
  }
  state.counters["records"] = static_cast<double>(engine->undoStack.size() + 1);
}
BENCHMARK(BM_SaveThenRestore500Snapshots)->Unit(benchmark::kMillisecond);

// What following play costs the frame after a change: the table compared,
// the file's bytes made and handed to the background writer (which syncs
// and renames on its own thread). Beside it the save the frame would wait
// for (temporary file, sync, rename, folder sync) on the same disk.
void BM_SaveHandedToTheWriterAfterAChange(benchmark::State& state) {
  BenchDirectory dir;
  auto engine = makeEngine(12, 1);
  while (engine->undoStack.size() + 1 < static_cast<size_t>(state.range(0))) engine->pmdUndoSave();
  bool grow = true;
  for (auto _ : state) {
    // A change of the history's length each time, the size staying put.
    if (grow) engine->pmdUndoSave(); else engine->pmdUndoDiscardLast();
    grow = !grow;
    engine->pmdSaveGameSoon();
  }
  engine::BackgroundWriter::instance().flush();
  // And how long one change takes to be on disk, from the hand-over.
  const auto handedOver = std::chrono::steady_clock::now();
  engine->pmdUndoSave();
  engine->pmdSaveGameSoon();
  engine::BackgroundWriter::instance().flush();
  state.counters["ms_to_disk"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - handedOver).count();
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveHandedToTheWriterAfterAChange)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_SaveWaitedForOnTheFrame(benchmark::State& state) {
  BenchDirectory dir;
  auto engine = makeEngine(12, 1);
  while (engine->undoStack.size() + 1 < static_cast<size_t>(state.range(0))) engine->pmdUndoSave();
  for (auto _ : state) {
    if (!engine->pmdSaveGame()) state.SkipWithError("save failed");
  }
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveWaitedForOnTheFrame)->Arg(3)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The engine prints refusals and logs on stdout: send them to /dev/null and
  // keep the reports on the real output.
  std::ofstream reports("/dev/stdout", std::ios::app);
  std::streambuf* const consoleBuffer = std::cout.rdbuf();
  std::fflush(stdout);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (reports && null >= 0) {
    dup2(null, STDOUT_FILENO);
    std::cout.rdbuf(reports.rdbuf());
  }
  if (null >= 0) close(null);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout.flush();
  std::cout.rdbuf(consoleBuffer);
  return 0;
}

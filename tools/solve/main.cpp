// pyramid-solve: tells whether a saved game or a seeded deal can still be won,
// with one winning line in plain words, or how often a run of deals can be.
// Exit status: 0 answered, 1 the engine refused the solver's line, 2 bad
// command line or a file that is not a usable saved game.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "solver/pmdSolver.h"
#include "solver/pmdSolverClassicGame.h"
#include "Classes/pmdLineReplay.h"
#include "Classes/pmdSavedGameReader.h"
#include "tools/solve/SeededDealer.h"
#include "tools/solve/SolveOptions.h"
#include "tools/solve/StatsRunner.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kLineRefused = 1;
constexpr int kBadInput = 2;

// The game's own logs go to standard output; they would mix with the answer,
// so they are dropped and the answer gets the real standard output.
std::FILE* takeStandardOutput() {
  // Flushed first, so that text already buffered still reaches the real output and not the sink.
  std::fflush(stdout);
  // The real output must be duplicated before dup2 points its descriptor at /dev/null, or there
  // would be no way back to it.
  const int answer = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // If either descriptor cannot be had, nothing is redirected and the answer shares standard
  // output with the logs.
  if (answer < 0 || sink < 0) return stdout;
  dup2(sink, STDOUT_FILENO);
  close(sink);
  std::FILE* out = fdopen(answer, "w");
  return out ? out : stdout;
}

// "level 2, game rules", or the classic variant: the classic game has no levels.
std::string rulesText(const SolveOptions& options) {
  if (options.rules.isClassic()) return options.rules.text();
  // Dereferences level unchecked: this is called for the Seed and Stats commands, for which parse
  // guarantees one.
  return "level " + std::to_string(*options.level) + ", game rules";
}

pmdSolver makeSolver(const SolveOptions& options) {
  pmdSolver::Options solverOptions;
  solverOptions.rules = options.rules;
  // 0 means --memory was not given; the solver then keeps its own default.
  if (options.memoryLimit) solverOptions.memoryLimit = options.memoryLimit;
  return pmdSolver(solverOptions);
}

void printResult(std::FILE* out, const pmdSolverResult& result, const SolveOptions& options) {
  const bool classic = options.rules.isClassic();
  std::fprintf(out, "verdict: %s\n", pmdSolverResult::verdictText(result.verdict, classic));
  if (!result.reason.empty()) std::fprintf(out, "why: %s\n", result.reason.c_str());
  // --quiet drops the moves alone; the verdict, the reason and the search figures are still
  // printed.
  if (result.verdict == pmdSolverResult::Verdict::Winnable && !options.quiet) {
    std::fprintf(out, "moves (%zu):\n", result.moves.size());
    for (size_t k = 0; k < result.moves.size(); ++k) {
      std::fprintf(out, "%4zu. %s\n", k + 1, result.moves[k].words(options.rules).c_str());
    }
  }
  std::fprintf(out, "searched %llu positions in %.2f ms, %.1f MB\n", static_cast<unsigned long long>(result.positions),
               result.seconds * 1e3, static_cast<double>(result.peakBytes) / (1 << 20));
}

int solveFile(std::FILE* out, const SolveOptions& options) {
  // Without --level the reader gets an empty optional. The level printed below is the one it
  // reports back, together with where it came from.
  const auto loaded = pmdSavedGameReader::load(options.file, options.level);
  if (loaded.error) {
    std::fprintf(stderr, "pyramid-solve: %s\n", loaded.error->c_str());
    return kBadInput;
  }
  std::fprintf(out, "%s: %zu records, level %d (%s), %s\n", options.file.c_str(), loaded.records, loaded.level,
               loaded.levelSource.c_str(), options.rules.text().c_str());
  // A copy, because the classic rules change two of its fields before the solve.
  pmdSolverTable table = loaded.table;
  if (options.rules.isClassic()) {
    if (!table.trash2.empty()) {
      std::fprintf(stderr, "pyramid-solve: the classic game has one waste pile; this table uses two\n");
      return kBadInput;
    }
    // The passes and reshuffle recorded in the save belong to the game's own rules. They are
    // replaced by the full classic allowance, whatever the player has already used up.
    table.rebuildsLeft = options.rules.classicRebuilds();
    table.reshuffleLeft = false;
  }
  std::fprintf(out, "%s", table.text().c_str());
  printResult(out, makeSolver(options).solve(table), options);
  return kAnswered;
}

// Deals the seed, solves the table and, if it is winnable, plays the moves back under the same
// rules. A refused line here is the one source of exit status 1. The dealer lives to the end of
// the function because the replay may need its engine.
int solveSeed(std::FILE* out, const SolveOptions& options) {
  SeededDealer dealer(*options.level);
  const pmdSolverTable table = dealer.table(options.seed, options.rules);
  std::fprintf(out, "seed %llu, %s\n", static_cast<unsigned long long>(options.seed), rulesText(options).c_str());
  std::fprintf(out, "%s", table.text().c_str());
  const pmdSolverResult result = makeSolver(options).solve(table);
  printResult(out, result, options);
  // The other verdicts promise no winning line, so there is nothing to play back.
  if (result.verdict != pmdSolverResult::Verdict::Winnable) return kAnswered;
  if (options.rules.isClassic()) {
    // Hold the line against the classic game's own rule check.
    if (const auto refused = pmdSolverClassicGame::replay(table, options.rules, result.moves)) {
      std::fprintf(out, "check: the classic rules refused the line: %s\n", refused->c_str());
      return kLineRefused;
    }
    std::fprintf(out, "check: played through the classic rules, the line reaches the goal\n");
    return kAnswered;
  }
  // Hold the line against the rules engine itself.
  if (const auto refused = pmdLineReplay::play(dealer.deal(options.seed, options.rules), result.moves)) {
    std::fprintf(out, "check: the engine refused the line: %s\n", refused->c_str());
    return kLineRefused;
  }
  std::fprintf(out, "check: played through the engine, the line clears the pyramid\n");
  return kAnswered;
}

int solveStats(std::FILE* out, const SolveOptions& options) {
  std::vector<pmdSolverTable> tables;
  tables.reserve(options.count);
  {
    // The tables are dealt one after another on a single engine, and table k gets seed + k, the
    // order StatsRunner::run counts on. The block ends the dealer, and with it the engine and the
    // temporary directory, before the solving threads start.
    SeededDealer dealer(*options.level);
    for (uint64_t k = 0; k < options.count; ++k) tables.push_back(dealer.table(options.seed + k, options.rules));
  }
  const pmdSolver solver = makeSolver(options);
  const StatsRunner runner(solver, options.threads);
  const StatsRunner::Summary summary = runner.run(tables, options.seed);
  // The last seed is inclusive: --first-seed 11 --stats 5 prints seeds 11..15. The memory bound is
  // read from the solver because options.memoryLimit is still 0 when the default applies.
  std::fprintf(out, "%llu deals (seeds %llu..%llu), %s, memory bound %zu MB a search\n",
               static_cast<unsigned long long>(options.count), static_cast<unsigned long long>(options.seed),
               static_cast<unsigned long long>(options.seed + options.count - 1), rulesText(options).c_str(),
               solver.options().memoryLimit >> 20);
  StatsRunner::print(out, summary, options.rules.isClassic());
  return kAnswered;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = SolveOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "pyramid-solve: %s\n%s", error.c_str(), SolveOptions::usage());
    return kBadInput;
  }
  // Help is answered before standard output is redirected, as it needs no engine.
  if (options->command == SolveOptions::Command::Help) {
    std::fputs(SolveOptions::usage(), stdout);
    return kAnswered;
  }
  // Must come before the command runs, since the engine work in it may log. From here on the
  // answer has to be written to out, because stdout may lead to the sink.
  std::FILE* out = takeStandardOutput();
  int status = kAnswered;
  switch (options->command) {
    case SolveOptions::Command::File:
      status = solveFile(out, *options);
      break;
    case SolveOptions::Command::Seed:
      status = solveSeed(out, *options);
      break;
    case SolveOptions::Command::Stats:
      status = solveStats(out, *options);
      break;
    case SolveOptions::Command::Help:
      break;
  }
  std::fflush(out);
  return status;
}

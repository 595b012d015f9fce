// pyramid-solve as a user runs it: a seeded deal (the table the game shows)
// with its checked line, the statistics of a few deals, a saved game, and the
// exit status 2 with a clear message for a damaged file or a bad command line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "solver/pmdSolverTable.h"
#include "platform/engine/Random.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

// The program itself must declare environ; runSolver hands it on, so the tool sees the same
// environment as the test.
extern char** environ;

namespace {

// One finished run of the tool. A status of -1 means there is no exit status to report: the tool
// could not be started, or a signal ended it.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps every byte as it is, which the saved game needs when it is read, changed and
// written back. A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program is built beside the test programs.
std::string solverProgram() {
  // Resolving the link to the running test's own executable makes the path independent of the
  // directory the tests are started from.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pyramid-solve").string();
}

// Runs the tool to its end with its two output streams sent to separate files, so a test can tell
// an answer from an error message. With files instead of pipes, a tool that prints a lot cannot
// block while the parent sits in waitpid. The files are read only after that wait, when the output
// is complete.
ToolRun runSolver(const std::vector<std::string>& args) {
  testsupport::TempDir dir;
  const std::string program = solverProgram();
  // The array borrows the characters of program and args, so both must outlive the spawn.
  // posix_spawn wants pointers to non-const char, hence the casts, and finds the end of the list
  // by the null pointer.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ToolRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readFile(dir.file("out"));
  run.err = readFile(dir.file("err"));
  return run;
}

TEST(SolverTool, SolvesASeededDealAndChecksItsLineOnTheEngine) {
  // Stops here because a missing program would otherwise show up only as status -1 with empty
  // output.
  ASSERT_TRUE(std::filesystem::exists(solverProgram())) << solverProgram() << " is not built";
  const ToolRun run = runSolver({"--seed", "7", "--level", "3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("seed 7, level 3, game rules"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("verdict: winnable without the reshuffle"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("   1. "), std::string::npos);
  EXPECT_NE(run.out.find("check: played through the engine, the line clears the pyramid"), std::string::npos);
  // The game's own logs stay out of the answer.
  EXPECT_EQ(run.out.find("LOG"), std::string::npos) << run.out;
}

TEST(SolverTool, SolvesTheTableTheGameShowsAfterAStartWithTheSeed) {
  tabletest::TableFixture t;
  t.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
  t.settings().setIntegerForKey("varLevel", 1);
  // The seed is set right before the game starts, so that the deal comes from the same seed the
  // tool gets below.
  engine::Random::seed(31);
  ASSERT_NE(t.createStarted(), nullptr);
  const std::string shown = pmdGameTable::read(t.game()).text();
  const ToolRun run = runSolver({"--seed", "31", "--level", "1", "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The heading and the table are searched as one string: the table must follow its heading
  // directly and match the game's own text byte for byte.
  EXPECT_NE(run.out.find("seed 31, level 1, game rules\n" + shown), std::string::npos)
      << run.out << "\nthe game shows\n" << shown;
}

TEST(SolverTool, PrintsTheWinRateOfARunOfDeals) {
  const ToolRun run = runSolver({"--stats", "12", "--level", "2", "--threads", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("12 deals (seeds 1..12), level 2, game rules"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("winnable without the reshuffle"), std::string::npos);
  EXPECT_NE(run.out.find("95 % CI"), std::string::npos);
  EXPECT_NE(run.out.find("time per deal: median"), std::string::npos);
  EXPECT_NE(run.out.find("peak memory"), std::string::npos);
  // The word must be absent from the whole classic output, while the run above, under the game
  // rules, has to mention it.
  const ToolRun classic = runSolver({"--stats", "12", "--level", "3", "--rules", "classic"});
  EXPECT_EQ(classic.status, 0) << classic.err;
  EXPECT_NE(classic.out.find("classic rules"), std::string::npos) << classic.out;
  EXPECT_EQ(classic.out.find("reshuffle"), std::string::npos) << classic.out;
}

TEST(SolverTool, SolvesAClassicVariantAndChecksItsLineOnTheClassicRules) {
  // Seed 1 is winnable in the classic game with unlimited passes and no overlap.
  const ToolRun run = runSolver({"--seed", "1", "--rules", "classic", "--passes", "unlimited", "--overlap", "no"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("seed 1, classic rules: goal pyramid, unlimited passes, overlap no"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("check: played through the classic rules, the line reaches the goal"), std::string::npos)
      << run.out;
  // Neither passes nor overlap is given here, so the expected heading also pins their defaults: 1
  // pass, overlap yes.
  const ToolRun stats = runSolver({"--stats", "20", "--rules", "classic", "--goal", "all", "--threads", "2"});
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("classic rules: goal all, 1 pass, overlap yes"), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find("  winnable "), std::string::npos) << stats.out;
}

TEST(SolverTool, SolvesASavedGameAndRefusesADamagedOneWithStatusTwo) {
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  engine.pmdSetNewLevel(3, true);
  // Seeding just before the new game fixes the deal, and the stock move then makes the saved table
  // differ from a fresh one.
  engine::Random::seed(9);
  engine.pmdNewGame();
  engine.pmdStock2Trash();
  ASSERT_TRUE(engine.pmdSaveGame());
  const ToolRun good = runSolver({engine.saveFilePath});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("3 records, level 3 (the deal offers no reshuffle)"), std::string::npos) << good.out;
  EXPECT_NE(good.out.find("verdict: "), std::string::npos);

  std::string bytes = readFile(engine.saveFilePath);
  // The offset counts back from the end, 2120 bytes before it, so the change lands in the last
  // record whatever the length of the earlier ones. That is why the message must name record 3 of
  // 3.
  bytes[bytes.size() - 2152 + 32] = 40;  // card 0 claims id 40
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(engine.saveFilePath, std::ios::binary | std::ios::trunc) << bytes;
  const ToolRun damaged = runSolver({engine.saveFilePath});
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("is not a saved game of this program: record 3 of 3"), std::string::npos) << damaged.err;
  EXPECT_TRUE(damaged.out.empty()) << damaged.out;
}

TEST(SolverTool, RefusesABadCommandLineWithStatusTwo) {
  // Besides malformed values, the list holds combinations that must be refused: a seed under the
  // game rules without a level, a file together with a seed, and a goal without the classic rules.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--seed", "x", "--level", "3"}, {"--seed", "1"}, {"--stats", "5", "--level", "4"}, {"--frobnicate"},
           {"a.dat", "--seed", "2", "--level", "1"}, {"--seed", "1", "--level", "3", "--goal", "all"},
           {"--seed", "1", "--rules", "classic", "--passes", "0"}, {"--seed", "1", "--rules", "classic", "--goal", "half"},
           {"--seed", "1", "--rules", "classic", "--overlap", "maybe"}}) {
    const ToolRun run = runSolver(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  }
  EXPECT_EQ(runSolver({"--help"}).status, 0);
}

}  // namespace

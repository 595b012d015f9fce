// The baker refuses bad input before it writes anything: a missing font names
// its Debian package, a missing asset names the file, and the resource folder
// it was asked to write stays as it was.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct BakerRun {
  // Stays -1 when the pipe cannot be made or the child did not exit normally, such as on a signal.
  int status = -1;
  std::string output;
};

// Runs the baker directly (no shell), with one extra environment variable when given.
BakerRun runBaker(const std::vector<std::string>& args, const std::string& envName = "",
                  const std::string& envValue = "") {
  BakerRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  // From here the child only rewires its output and environment and then becomes the baker, so the
  // variable set below never reaches the test process.
  const pid_t child = fork();
  if (child == 0) {
    // Standard output and error share one pipe, so a test finds a message whichever stream it went
    // to.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (!envName.empty()) setenv(envName.c_str(), envValue.c_str(), 1);
    std::vector<char*> argv;
    std::string exe = PYRAMID_BAKE_EXE;
    argv.push_back(exe.data());
    // execv wants writable char pointers, so the arguments are copied into strings that stay
    // unchanged until the call.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
  }
  // The parent must drop its own write end, or the read loop below would never see end of file.
  close(fds[1]);
  std::array<char, 512> buffer{};
  // Output is drained before waitpid: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) run.output.append(buffer.data(), size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string assetsDir() {
  return std::string(std::getenv("PYRAMID_SOURCE_DIR") ? std::getenv("PYRAMID_SOURCE_DIR") : ".") + "/assets";
}

// A resource folder from an earlier bake, which a failed bake must leave alone.
void writeEarlierBake(const fs::path& out) {
  fs::create_directories(out);
  std::ofstream(out / "index.txt") << "earlier\n";
}

// The real assets are passed and the font root points at a folder that was never created, so the
// fonts are what is missing. Both package names must appear in the output of a single run.
TEST(BakeFailure, MissingFontNamesItsPackageAndLeavesTheFolderAlone) {
  testsupport::TempDir tmp;
  const fs::path out = fs::path(tmp.path()) / "res";
  writeEarlierBake(out);
  const BakerRun run =
      runBaker({"--out", out.string(), "--assets", assetsDir()}, "PYRAMID_FONT_ROOT", tmp.path() + "/nofonts");
  // A failed launch (127) or a killed child (-1) would pass this check too; the output checks
  // below show that the baker itself spoke.
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("fonts-lato"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("fonts-comfortaa"), std::string::npos) << run.output;
  std::ifstream in(out / "index.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "earlier");
  EXPECT_FALSE(fs::exists(out.string() + ".partial"));
}

// The made-up asset folder has the Portuguese strings but no Localized_en, the name the output
// must hold. Here the output folder does not exist beforehand, so it must not appear at all.
TEST(BakeFailure, MissingAssetIsNamedAndNothingIsWritten) {
  testsupport::TempDir tmp;
  const fs::path assets = fs::path(tmp.path()) / "assets";
  fs::create_directories(assets / "help");
  std::ofstream(assets / "Localized_pt") << "\"ok\" = \"Entendi!\";\n";
  std::ofstream(assets / "VXAd_and.cfg") << "provider=house\n";
  std::ofstream(assets / "VXAy_and.cfg") << "enabled=true\n";
  std::ofstream(assets / "help" / "index.html") << "<html></html>\n";
  const fs::path out = fs::path(tmp.path()) / "res";
  const BakerRun run = runBaker({"--out", out.string(), "--assets", assets.string()});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("Localized_en"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".partial"));
}

TEST(BakeFailure, WrongArgumentsPrintTheUsage) {
  const BakerRun run = runBaker({"--out"});
  // The exact code 2 tells a usage error from a baker that could not be started, which gives 127.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("usage: pyramid-bake"), std::string::npos) << run.output;
}

}  // namespace

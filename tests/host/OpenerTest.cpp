// The opener: xdg-open gets the address as one argument of its own, only
// for the kinds of address the host opens; a missing opener is reported,
// never fatal. No browser is started here: the spawner is a recorder, and
// the real spawner only runs programs that open nothing.
#include "platform/host/Opener.h"

#include <gtest/gtest.h>

#include <thread>

#include <chrono>

#include <cerrno>

#include "tests/support/EngineLogCapture.h"

namespace {

struct RecordingSpawner {
  std::vector<std::vector<std::string>> calls;
  int answer = 0;
  host::Spawner spawner() {
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return answer;
    };
  }
};

TEST(Opener, HandsTheAddressToXdgOpenAsOneUntouchedArgument) {
  RecordingSpawner spawn;
  host::Opener opener(spawn.spawner());
  const std::string tricky = "https://example.org/a;b|c&d=$(touch%20x)'\"`e`";
  EXPECT_TRUE(opener.open(tricky));
  EXPECT_TRUE(opener.open("file:///usr/share/pyramid/help/rules_en.html"));
  EXPECT_TRUE(opener.open("mailto:someone@example.org?subject=Pyramid"));
  ASSERT_EQ(spawn.calls.size(), 3u);
  EXPECT_EQ(spawn.calls[0], (std::vector<std::string>{"xdg-open", tricky}));
  EXPECT_EQ(spawn.calls[1][1], "file:///usr/share/pyramid/help/rules_en.html");
}

TEST(Opener, RefusesWhatIsNoAddressOfAKindItOpens) {
  RecordingSpawner spawn;
  host::Opener opener(spawn.spawner());
  for (const std::string bad :
       {"", "--help", "-e rm", "javascript:alert(1)", "ftp://example.org/", "https://example.org/a b",
        "https://example.org/\nmore", "https://", "/etc/passwd", "www.example.org"}) {
    EXPECT_FALSE(opener.open(bad)) << bad;
  }
  EXPECT_TRUE(spawn.calls.empty());
  EXPECT_TRUE(host::Opener::isOpenableAddress("HTTPS://Example.org/"));
}

TEST(Opener, AMissingOpenerIsLoggedAndTheCallFails) {
  RecordingSpawner spawn;
  spawn.answer = ENOENT;
  host::Opener opener(spawn.spawner());
  const testsupport::EngineLogCapture log;
  EXPECT_FALSE(opener.open("https://example.org/"));
  EXPECT_EQ(log.count("xdg-open is not installed"), 1);
}

TEST(Spawner, StartsAProgramFromThePathAndReportsOneThatIsMissing) {
  EXPECT_EQ(host::spawnProgram({"true", "--ignored argument"}), 0);
  EXPECT_EQ(host::spawnProgram({"pyramid-no-such-program-anywhere"}), ENOENT);
  EXPECT_EQ(host::spawnProgram({}), EINVAL);
  host::reapFinishedChildren();
}

TEST(Spawner, ChildrenThatEndInFailureAreCounted) {
  while (host::childrenRunning()) host::reapFinishedChildren();
  ASSERT_EQ(host::spawnProgram({"true"}), 0);
  ASSERT_EQ(host::spawnProgram({"false"}), 0);
  ASSERT_EQ(host::spawnProgram({"false"}), 0);
  int failed = 0;
  // Waits for the three to end (they do at once), never longer than they take.
  while (host::childrenRunning()) {
    failed += host::reapFinishedChildren();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(failed, 2);
}

TEST(Spawner, AnOpenerThatIsNotOnThePathIsNotFatal) {
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", "/nonexistent-pyramid-path", 1);
  const testsupport::EngineLogCapture log;
  host::Opener opener;
  const bool opened = opener.open("https://example.org/");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(log.count("not installed"), 1);
}

}  // namespace

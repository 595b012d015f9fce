// host.cfg: key=value lines with comments; bad lines and unknown keys are
// skipped and reported; a missing file leaves the defaults.
#include "platform/host/HostConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Feeds host.cfg text to the parser, directly and through a file in the resources, and checks the
// three addresses that come out. Bad lines do not stop parsing: they go into an optional list of
// problems, and the good lines around them still count. The file tests point the shared resource
// root at a temporary directory, so load() finds what the test put there, or nothing.
TEST(HostConfig, ReadsTheThreeAddressesAndSkipsWhatItDoesNotKnow) {
  std::vector<std::string> problems;
  const host::HostConfig config = host::HostConfig::parse(
      "# addresses of the host\n"
      "\n"
      "help_site = https://example.org/help?lang=en&x=1\r\n"
      "games_site=https://example.org/games\n"
      "   email =  someone@example.org  \n"
      "colour=green\n"
      "just some words\n",
      &problems);
  // The line is split at its first '=', so those in the query stay in the value. The carriage
  // return before the newline is dropped.
  EXPECT_EQ(config.helpSite, "https://example.org/help?lang=en&x=1");
  EXPECT_EQ(config.gamesSite, "https://example.org/games");
  EXPECT_EQ(config.email, "someone@example.org");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "line 6: unknown key 'colour'");
  EXPECT_EQ(problems[1], "line 7: not a key=value line");
}

TEST(HostConfig, AnEmptyValueKeepsTheDefault) {
  const host::HostConfig config = host::HostConfig::parse("help_site=\ngames_site=\n");
  EXPECT_TRUE(config.helpSite.empty());
  EXPECT_TRUE(config.gamesSite.empty());
}

class HostConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { engine::FileUtils::instance().setResourceRoot(resources_.path()); }
  void TearDown() override { engine::FileUtils::instance().setResourceRoot(""); }
  testsupport::TempDir resources_;
};

TEST_F(HostConfigFile, IsFoundAmongTheResources) {
  std::ofstream(resources_.file("host.cfg")) << "games_site=https://example.org/more\n";
  EXPECT_EQ(host::HostConfig::load().gamesSite, "https://example.org/more");
}

TEST_F(HostConfigFile, MissingIsLoggedAndLeavesTheDefaults) {
  // The capture has to exist before load() runs, or the message would be missed.
  const testsupport::EngineLogCapture log;
  const host::HostConfig config = host::HostConfig::load();
  EXPECT_TRUE(config.helpSite.empty());
  EXPECT_TRUE(config.gamesSite.empty());
  EXPECT_TRUE(config.email.empty());
  EXPECT_EQ(log.count("no host.cfg"), 1);
}

}  // namespace

/*
 * Checks that analytics events logged through the static interface end up as JSON lines in a file,
 * and that a bad configuration silences the service. The interface feeds a single recorder shared
 * by the whole process: events logged before the configuration is read wait in it, and reading
 * decides whether they are written or dropped. The fixture therefore resets the recorder around
 * each test and gives it a temporary resource folder and a temporary writable folder. The tests
 * then read the output file back as text.
 */
#include "platform/analytics/vxAyInterface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/TempDir.h"

namespace {

using analytics::AnalyticsRecorder;

class Analytics : public testing::Test {
 protected:
  // Resets before the test as well as after it, because the recorder outlives the fixture and
  // another test in the same process may have left it configured.
  void SetUp() override {
    AnalyticsRecorder::instance().resetForTesting();
    engine::FileUtils::instance().setSearchPaths({resources_.path()});
  }
  void TearDown() override {
    AnalyticsRecorder::instance().resetForTesting();
    engine::FileUtils::instance().setSearchPaths({""});
  }

  void writeConfig(const std::string& text) { std::ofstream(resources_.file("VXAy_and.cfg")) << text; }

  // A file that does not exist reads as an empty string, so comparing with "" covers both no file
  // and an empty one.
  std::string recorded() const {
    std::ifstream in(data_.file("analytics.jsonl"));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  testsupport::TempDir resources_;
  testsupport::ScopedWritableDir data_;
};

TEST_F(Analytics, EventsBeforeTheConfigurationAreWrittenOnceItIsRead) {
  writeConfig("# analytics of the desktop build\nanalytics = on\n");
  vxAyInterface::log("AppInit");
  EXPECT_EQ(recorded(), "");
  vxAyInterface::loadWithPlist("VXAy_and.cfg");
  // The map is ordered by key, so the parameters come out in a fixed order and can be matched as
  // one string. The second pair puts a quote, a backslash and a line break through the escaping.
  const std::map<std::string, std::string> parameters{{"nivel", "2"}, {"say \"hi\"", "a\\b\n"}};
  vxAyInterface::log("novojogo", &parameters);

  const std::string lines = recorded();
  EXPECT_NE(lines.find("\"event\":\"AppInit\"}\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"event\":\"novojogo\",\"parameters\":{\"nivel\":\"2\",\"say \\\"hi\\\"\":\"a\\\\b\\n\"}}\n"),
            std::string::npos)
      << lines;
  // The waiting event has to keep its place ahead of those logged after the configuration was
  // read.
  EXPECT_LT(lines.find("AppInit"), lines.find("novojogo"));
}

TEST_F(Analytics, TimedEventsCarryTheirDurationAndAStopWithoutStartIsIgnored) {
  writeConfig("analytics=on");
  vxAyInterface::loadWithPlist("VXAy_and.cfg");
  vxAyInterface::stopLogTimed("NewGame");
  EXPECT_EQ(recorded(), "");
  vxAyInterface::startLogTimed("NewGame");
  vxAyInterface::stopLogTimed("NewGame");
  vxAyInterface::stopLogTimed("NewGame");
  const std::string lines = recorded();
  EXPECT_NE(lines.find("\"event\":\"NewGame\",\"duration_ms\":"), std::string::npos) << lines;
  // The first and last match are the same, so the name occurs once: the second stop found no
  // running timer and wrote nothing.
  EXPECT_EQ(lines.find("NewGame"), lines.rfind("NewGame"));
}

TEST_F(Analytics, OffMissingOrDamagedConfigurationTurnsTheServiceOff) {
  const struct {
    const char* name;
    const char* config;  // null: no file
  } cases[] = {{"off", "analytics = off\n"}, {"missing", nullptr}, {"no equals", "analytics on\n"},
               {"unknown key", "tracking = on\n"}, {"bad value", "analytics = maybe\n"}};
  for (const auto& c : cases) {
    AnalyticsRecorder::instance().resetForTesting();
    // Removes the file of the case before; otherwise the case without a file would read that one.
    std::remove(resources_.file("VXAy_and.cfg").c_str());
    if (c.config) writeConfig(c.config);
    vxAyInterface::log("AppInit");
    vxAyInterface::loadWithPlist("VXAy_and.cfg");
    vxAyInterface::log("RestartGame");
    EXPECT_EQ(AnalyticsRecorder::instance().state(), AnalyticsRecorder::State::Off) << c.name;
    // Covers both events: the one waiting from before the configuration is dropped, and the later
    // one is ignored.
    EXPECT_EQ(recorded(), "") << c.name;
  }
}

}  // namespace

namespace {

TEST_F(Analytics, AFullFileBecomesThePreviousOneAndANewOneBegins) {
  writeConfig("analytics=on");
  vxAyInterface::loadWithPlist("VXAy_and.cfg");
  // Leaves 10 bytes below the limit, less than any event line needs, so the next event cannot fit.
  const std::string filler(AnalyticsRecorder::kMaxFileBytes - 10, 'x');
  std::ofstream(data_.file("analytics.jsonl")) << filler;
  vxAyInterface::log("AppInit");
  EXPECT_NE(recorded().find("AppInit"), std::string::npos);
  EXPECT_EQ(recorded().find("xxxx"), std::string::npos) << "a new file holds the event alone";
  std::ifstream previous(data_.file("analytics.jsonl.1"));
  std::stringstream old;
  old << previous.rdbuf();
  // The full file is kept whole under the new name, with no part of the event added to it.
  EXPECT_EQ(old.str(), filler);
  vxAyInterface::log("novojogo");
  EXPECT_NE(recorded().find("novojogo"), std::string::npos);
  // Two short events fit in 200 bytes, so the second was appended to the new file and did not
  // start another.
  EXPECT_LT(recorded().size(), 200u);
}

}  // namespace

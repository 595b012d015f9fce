// Leaderboards and achievements in leaderboards.json: values only go up,
// every change is written at once and atomically, a damaged file is kept
// aside as .bad and replaced.
#include "platform/host/Leaderboards.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using host::Leaderboards;

// Drives the Leaderboards store against a real file in a temporary directory and compares what the
// object answers with what is on disk. Most file tests submit a value and then read the file
// afresh, which shows that the write happened inside the call. Others inject write faults, start
// from a damaged file or turn saving off. The last two tests need no file and check the JSON
// reader and writer directly.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LeaderboardsFile : public ::testing::Test {
 protected:
  void TearDown() override {
    // The fault is set on the shared FileUtils instance. Left on after a failed assertion, it
    // would break writes in later tests.
    engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  }
  [[nodiscard]] std::string path() const { return dir_.file(Leaderboards::kFileName); }
  // Reads the disk on every call, never the object's memory. Text that is not valid JSON throws
  // and so fails the test.
  [[nodiscard]] nlohmann::json stored() const { return nlohmann::json::parse(contentsOf(path())); }

  testsupport::TempDir dir_;
};

TEST_F(LeaderboardsFile, AValueReplacesOnlyALowerOneAndIsWrittenAtOnce) {
  Leaderboards boards(dir_.path());
  boards.load();
  EXPECT_FALSE(boards.record(3));
  EXPECT_TRUE(boards.submitRecord(3, 500));
  // The index is a position in the list, not a board number: board 3 stands first because it is
  // the only one stored.
  EXPECT_EQ(stored()["boards"][0]["board"], 3);
  EXPECT_EQ(stored()["boards"][0]["value"], 500);
  EXPECT_FALSE(boards.submitRecord(3, 499));
  // An equal value is refused as well; a new one must be strictly higher.
  EXPECT_FALSE(boards.submitRecord(3, 500));
  EXPECT_EQ(stored()["boards"][0]["value"], 500);
  EXPECT_TRUE(boards.submitRecord(3, 501));
  // 2^40 does not fit in 32 bits, so this catches a value narrowed on its way to the file or back.
  // The shift itself needs the 64-bit type.
  EXPECT_TRUE(boards.submitRecord(0, int64_t{1} << 40));
  EXPECT_EQ(boards.record(3)->value, 501);

  // A second object on the same directory knows only what the file tells it.
  Leaderboards again(dir_.path());
  again.load();
  EXPECT_EQ(again.record(3)->value, 501);
  EXPECT_EQ(again.record(0)->value, int64_t{1} << 40);
  EXPECT_FALSE(again.record(1));
  // The time of writing varies, so only its length is compared with that of a sample in the same
  // form.
  EXPECT_EQ(again.record(3)->updated.size(), std::string("2024-05-01T12:00:00Z").size());
}

TEST_F(LeaderboardsFile, BoardsAndAchievementsOutsideTheirRangeAreRefused) {
  Leaderboards boards(dir_.path());
  const testsupport::EngineLogCapture log;
  EXPECT_FALSE(boards.submitRecord(-1, 10));
  // Valid numbers run from 0 to 4, which makes 5 the first one too high.
  EXPECT_FALSE(boards.submitRecord(5, 10));
  EXPECT_FALSE(boards.unlockAchievement(5));
  EXPECT_FALSE(boards.unlockAchievement(-3));
  EXPECT_EQ(log.count("no leaderboard"), 2);
  // A refused call must not create the file either.
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(LeaderboardsFile, AnAchievementIsReachedOnce) {
  Leaderboards boards(dir_.path());
  EXPECT_TRUE(boards.unlockAchievement(1));
  // Copied before the second call, so a time overwritten by that call would show up.
  const std::string firstTime = boards.achievement(1)->unlocked;
  EXPECT_FALSE(boards.unlockAchievement(1));
  EXPECT_EQ(boards.achievement(1)->unlocked, firstTime);
  EXPECT_EQ(stored()["achievements"][0]["achievement"], 1);
}

TEST_F(LeaderboardsFile, AFailedWriteLeavesThePreviousFileWhole) {
  Leaderboards boards(dir_.path());
  boards.submitRecord(2, 100);
  // The bytes on disk with the value 100, which each failed write below must leave as they are.
  const std::string before = contentsOf(path());
  for (const auto fault : {engine::FileUtils::WriteFault::Write, engine::FileUtils::WriteFault::Sync,
                           engine::FileUtils::WriteFault::Rename}) {
    engine::FileUtils::instance().setWriteFaultForTesting(fault);
    // One more than the object holds now, so the submission is always an improvement and really
    // tries to write. A repeated value would be refused before reaching the fault.
    boards.submitRecord(2, boards.record(2)->value + 1);
    EXPECT_EQ(contentsOf(path()), before);
  }
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) leftovers.push_back(entry.path().string());
  // The file itself must be the only entry in the directory after the three failures.
  EXPECT_EQ(leftovers, std::vector<std::string>{path()}) << "no temporary file left behind";
}

TEST_F(LeaderboardsFile, ADamagedFileIsKeptAsBadAndReplaced) {
  // Cut off in the middle of an entry, as a half-written file would be.
  const std::string damaged = "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 9";
  std::ofstream(path()) << damaged;
  const testsupport::EngineLogCapture log;
  Leaderboards boards(dir_.path());
  boards.load();
  // The damaged text is kept byte for byte, so nothing the player had is lost by starting again.
  EXPECT_EQ(contentsOf(path() + ".bad"), damaged);
  EXPECT_EQ(log.count("is damaged"), 1);
  EXPECT_FALSE(boards.record(0));
  // Checked before any value is submitted, so load() itself wrote the fresh file.
  EXPECT_TRUE(Leaderboards::fromJson(contentsOf(path()))) << "a fresh file took its place";
  boards.submitRecord(1, 7);
  EXPECT_EQ(stored()["boards"][0]["value"], 7);
}

TEST_F(LeaderboardsFile, WithSavingOffValuesLiveInMemoryOnly) {
  Leaderboards boards(dir_.path());
  boards.setSavingEnabled(false);
  EXPECT_TRUE(boards.submitRecord(4, 12));
  EXPECT_EQ(boards.record(4)->value, 12);
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST(LeaderboardsJson, RefusesFilesThatAreNotOurs) {
  // Each text breaks a rule of the format: a missing or different format name, a wrong type, a
  // number out of range or an entry given twice. 18446744073709551615 is 2^64 - 1, a whole number
  // but too large for a signed 64-bit value.
  const char* bad[] = {
      "",
      "[]",
      "{\"boards\": []}",
      "{\"format\": \"pyramid-leaderboards-2\"}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": {}}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 5, \"value\": 1}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 1, \"value\": 1.5}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 1, \"value\": \"10\"}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 1, \"value\": 18446744073709551615}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"boards\": [{\"board\": 1, \"value\": 1}, {\"board\": 1, \"value\": "
      "2}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"achievements\": [{\"achievement\": 5}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"achievements\": [{\"achievement\": 0, \"unlocked\": 3}]}",
      "{\"format\": \"pyramid-leaderboards-1\", \"achievements\": [{\"achievement\": 2}, {\"achievement\": 2}]}",
  };
  for (const char* text : bad) {
    // Declared inside the loop, so a reason left by one text cannot pass for the next.
    std::string why;
    EXPECT_FALSE(Leaderboards::fromJson(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(LeaderboardsJson, WritesWhatItReads) {
  Leaderboards::Contents contents;
  contents.records[0] = Leaderboards::Record{-3, "2024-01-02T03:04:05Z"};
  // INT64_MAX needs 63 bits, and a double holds 53 exactly, so a detour through floating point
  // would change it.
  contents.records[4] = Leaderboards::Record{INT64_MAX, "2024-01-02T03:04:06Z"};
  contents.achievements[3] = Leaderboards::Achievement{"2024-02-02T00:00:00Z"};
  const auto read = Leaderboards::fromJson(Leaderboards::toJson(contents));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->records[0]->value, -3);
  EXPECT_EQ(read->records[4]->value, INT64_MAX);
  EXPECT_EQ(read->records[4]->updated, "2024-01-02T03:04:06Z");
  // Boards and achievements that were never set must come back empty, not as zero.
  EXPECT_FALSE(read->records[1]);
  EXPECT_EQ(read->achievements[3]->unlocked, "2024-02-02T00:00:00Z");
  EXPECT_FALSE(read->achievements[0]);
}

}  // namespace

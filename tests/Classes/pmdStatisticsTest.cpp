// pmdStatistics: what a game and an achievement add, the win rate, the
// bounded history, the text file's round trip, the damaged forms it refuses
// and what a damaged or oversized file becomes on disk.
#include "Classes/pmdStatistics.h"

#include "tests/support/TempDir.h"

#include "platform/engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The tests feed pmdStatistics with games and achievements and check the totals, streaks, win rate
// and history it derives from them. They then take the statistics through text and through a file
// on disk, both intact and damaged. Times are passed in from this constant, so no result depends
// on the clock. The file tests write only inside a ScopedWritableDir and compare raw contents
// through fileText.
constexpr std::time_t kChristmas = 1798200000;  // 2026-12-25 around noon in every zone near UTC

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Statistics, GamesMakeTotalsAndStreaksPerLevel) {
  pmdStatistics stats;
  // Eight games with six wins: the streak grows to 2, falls to 0 at the first loss, reaches 3,
  // falls again and ends at 1. That gives the expected 8, 6, 1, 3 for played, won, current streak
  // and best streak.
  for (bool won : {true, true, false, true, true, true, false, true})
    stats.pmdRecordGame(2, won, 100, kChristmas);
  stats.pmdRecordGame(1, false, 5, kChristmas);
  EXPECT_EQ(stats.pmdTotals(2), (pmdStatistics::LevelTotals{8, 6, 1, 3}));
  EXPECT_EQ(stats.pmdTotals(1), (pmdStatistics::LevelTotals{1, 0, 0, 0}));
  EXPECT_EQ(stats.pmdTotals(3), pmdStatistics::LevelTotals{});
  EXPECT_EQ(stats.pmdWinRate(2), 75);
  EXPECT_EQ(stats.pmdWinRate(1), 0);
  // A level without games has no rate at all, which keeps it apart from level 1, where the only
  // game was lost and the rate is 0.
  EXPECT_EQ(stats.pmdWinRate(3), std::nullopt);
  // Levels outside 1..3 are not kept.
  stats.pmdRecordGame(0, true, 1, kChristmas);
  stats.pmdRecordGame(4, true, 1, kChristmas);
  // Eight games at level 2 and one at level 1 make 9; the two at levels 0 and 4 must not reach the
  // history either.
  EXPECT_EQ(stats.pmdHistory().size(), 9u);
}

TEST(Statistics, WinRateRoundsToTheNearestWholePerCent) {
  const struct {
    // Halves round up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1, and 199 of 200 is
    // 99.5 and gives 100 despite the lost game.
    int won, played, rate;
  } cases[] = {{2, 3, 67}, {1, 3, 33}, {1, 8, 13}, {1, 200, 1}, {199, 200, 100}, {0, 5, 0}};
  for (const auto& c : cases) {
    pmdStatistics stats;
    for (int k = 0; k < c.played; ++k) stats.pmdRecordGame(1, k < c.won, 0, kChristmas);
    EXPECT_EQ(stats.pmdWinRate(1), c.rate) << c.won << " of " << c.played;
  }
}

TEST(Statistics, TheHistoryKeepsTheLastFiftyGamesOldestFirst) {
  pmdStatistics stats;
  // The points equal the game's number, so the history shows which games were kept: of 0 to 69 the
  // last fifty are 20 to 69.
  for (int k = 0; k < 70; ++k) stats.pmdRecordGame(1 + k % 3, k % 2 == 0, k, kChristmas + k * 86400);
  ASSERT_EQ(stats.pmdHistory().size(), pmdStatistics::kHistoryLength);
  EXPECT_EQ(stats.pmdHistory().front().points, 20);
  EXPECT_EQ(stats.pmdHistory().back().points, 69);
  // The totals count every game, not only the kept ones.
  EXPECT_EQ(stats.pmdTotals(1).played + stats.pmdTotals(2).played + stats.pmdTotals(3).played, 70);
}

TEST(Statistics, AnAchievementKeepsItsFirstDate) {
  pmdStatistics stats;
  stats.pmdRecordAchievement(50, kChristmas);
  // Reaching the same achievement ten days later must not move its date.
  stats.pmdRecordAchievement(50, kChristmas + 10 * 86400);
  stats.pmdRecordAchievement(7, kChristmas);  // no such achievement
  EXPECT_EQ(stats.pmdAchievementDate(50), pmdStatistics::pmdDateOf(kChristmas));
  // An achievement not yet reached and one that does not exist both give an empty date.
  EXPECT_EQ(stats.pmdAchievementDate(10), "");
  EXPECT_EQ(stats.pmdAchievementDate(7), "");
}

TEST(Statistics, TheTextReadsBackToTheSameStatistics) {
  pmdStatistics stats;
  // Sixty games overflow the history, so the totals cannot be recounted from the kept games and
  // must survive the text on their own.
  for (int k = 0; k < 60; ++k) stats.pmdRecordGame(1 + k % 3, k % 3 != 0, 1000 * k, kChristmas);
  stats.pmdRecordAchievement(10, kChristmas);
  stats.pmdRecordAchievement(1000, kChristmas);
  const std::string text = stats.pmdToText();
  std::string why;
  const auto read = pmdStatistics::pmdFromText(text, &why);
  ASSERT_TRUE(read.has_value()) << why;
  EXPECT_EQ(*read, stats);
  // Writing the read statistics again must give the same text, so repeated loading and saving does
  // not change the file.
  EXPECT_EQ(read->pmdToText(), text);
  // Even with a full history the text stays below a quarter of the size limit, so a file the
  // program wrote itself is not refused as too large.
  EXPECT_LT(text.size(), pmdStatistics::kMaxFileBytes / 4);
  // Lines ended as another system ends them read the same.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(pmdStatistics::pmdFromText(crlf), stats);
  // An empty set of statistics is a header and three level lines.
  EXPECT_EQ(pmdStatistics::pmdFromText(pmdStatistics().pmdToText()), pmdStatistics());
}

// Each text but the first two begins with the valid header, so the refusal comes from what follows
// it. The NUL case gives its length, 23 characters and the NUL make 24, because a plain literal
// would end before that byte.
TEST(Statistics, DamagedTextsAreRefusedWithAReason) {
  const std::string header = std::string(pmdStatistics::kHeader) + "\n";
  std::string tooManyGames = header;
  // Counting up to and including kHistoryLength makes one game more than the history may hold.
  for (size_t k = 0; k <= pmdStatistics::kHistoryLength; ++k) tooManyGames += "game 1 won 5 2026-12-25\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another header", "pyramid statistics 2\n"},
      {"unknown record", header + "score 5\n"},
      {"level out of range", header + "level 4 played 1 won 0 streak 0 best 0\n"},
      {"level twice", header + "level 1 played 1 won 0 streak 0 best 0\nlevel 1 played 1 won 0 streak 0 best 0\n"},
      {"more won than played", header + "level 1 played 1 won 2 streak 0 best 0\n"},
      {"streak above best", header + "level 1 played 5 won 5 streak 4 best 3\n"},
      {"best above won", header + "level 1 played 5 won 2 streak 0 best 3\n"},
      {"negative count", header + "level 1 played -1 won 0 streak 0 best 0\n"},
      {"count too large", header + "level 1 played 99999999999999999999 won 0 streak 0 best 0\n"},
      {"missing field", header + "level 1 played 1 won 0 streak 0\n"},
      {"bad outcome", header + "game 1 drawn 5 2026-12-25\n"},
      {"bad date", header + "game 1 won 5 2026-13-25\n"},
      {"date before 1970", header + "game 1 won 5 1969-12-31\n"},
      {"points too large", header + "game 1 won 9999999999999 2026-12-25\n"},
      {"unknown achievement", header + "achievement 20 2026-12-25\n"},
      {"achievement twice", header + "achievement 10 2026-12-25\nachievement 10 2026-12-26\n"},
      {"too many games", tooManyGames},
      {"a NUL byte", header + std::string("game 1 won 5 2026-12-25\0", 24)},
      {"too large", header + std::string(pmdStatistics::kMaxFileBytes, '\n')},
  };
  for (const auto& c : cases) {
    // The reason starts empty for each case, so one left over from the case before cannot pass for
    // this one's.
    std::string why;
    EXPECT_EQ(pmdStatistics::pmdFromText(c.text, &why), std::nullopt) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(Statistics, ADamagedFileIsKeptAsideAndTheStatisticsStartEmpty) {
  testsupport::ScopedWritableDir dir;
  const std::string path = dir.path() + "/" + pmdStatistics::kFileName;
  pmdStatistics stats;
  EXPECT_TRUE(stats.pmdLoad(path));  // no file yet: empty, not damage
  // The game makes the statistics non-empty, so the comparison after the first failed load shows
  // that old totals are cleared and not kept.
  stats.pmdRecordGame(1, true, 10, kChristmas);

  // The first text fails on its content, the second is one byte over the size limit.
  for (const std::string& damaged :
       {std::string("not statistics"), std::string(pmdStatistics::kMaxFileBytes + 1, 'x')}) {
    { std::ofstream(path, std::ios::trunc) << damaged; }
    EXPECT_FALSE(stats.pmdLoad(path));
    EXPECT_EQ(stats, pmdStatistics());
    EXPECT_FALSE(std::filesystem::exists(path));
    // The second round finds the .bad file of the first already there and must replace it.
    EXPECT_EQ(fileText(path + ".bad"), damaged);
  }
}

TEST(Statistics, SavingIsAtomicAndAFailedWriteKeepsTheOldFile) {
  testsupport::ScopedWritableDir dir;
  const std::string path = dir.path() + "/" + pmdStatistics::kFileName;
  pmdStatistics stats;
  stats.pmdRecordGame(3, true, 10, kChristmas);
  ASSERT_TRUE(stats.pmdSave(path));
  const std::string first = fileText(path);

  stats.pmdRecordGame(3, false, 20, kChristmas);
  // The fault makes the save fail at the step that would put the new file in place of the old one.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Rename);
  EXPECT_FALSE(stats.pmdSave(path));
  // The FileUtils instance is shared, so the fault has to be lifted here or later saves would fail
  // too. The check above is an EXPECT, so this line is reached even when it fails.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  EXPECT_EQ(fileText(path), first);

  pmdStatistics again;
  ASSERT_TRUE(again.pmdLoad(path));
  // Only the first game was saved; the second exists in stats alone, so the reloaded count is 1.
  EXPECT_EQ(again.pmdTotals(3).played, 1);
}

}  // namespace

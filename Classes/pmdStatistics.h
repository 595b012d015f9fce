// The player's statistics by level: games played and won, the streaks of won
// games, the points of the last games and the dates achievements were
// earned. The table records every game that ends and keeps the history in
// the data folder as a short text file, written atomically and checked when
// read back:
//
//   pmdStatistics stats;
//   stats.pmdLoad(path);                         // a damaged file is kept aside
//   stats.pmdRecordGame(level, won, points, std::time(nullptr));
//   stats.pmdSave(path);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class pmdStatistics {
 public:
  static constexpr int kLevelCount = 3;
  // Games kept for the chart, newest last.
  static constexpr size_t kHistoryLength = 50;
  // The file is refused above this size; a sound one stays far below it.
  static constexpr size_t kMaxFileBytes = 16 * 1024;
  static constexpr const char* kFileName = "statistics.txt";
  static constexpr const char* kHeader = "pyramid statistics 1";
  // Won games in a run that earn an achievement, lowest first.
  static constexpr std::array<int64_t, 5> kAchievementGames{10, 50, 100, 500, 1000};
  // Bounds of what a file may hold; anything above is damage.
  static constexpr int64_t kMaxCount = 1'000'000'000;
  static constexpr int64_t kMaxPoints = 1'000'000'000'000;

  struct LevelTotals {
    int64_t played = 0;
    int64_t won = 0;
    int64_t streak = 0;      // won games in a row, up to the last one
    int64_t bestStreak = 0;  // the longest such row
    bool operator==(const LevelTotals&) const = default;
  };
  struct Game {
    int32_t level = 1;
    bool won = false;
    int64_t points = 0;
    std::string date;  // local date, YYYY-MM-DD
    bool operator==(const Game&) const = default;
  };

  // A game that ended at level 1..3; other levels are not kept.
  void pmdRecordGame(int level, bool won, int64_t points, std::time_t when);
  // The achievement of that many won games was earned; the first date stays.
  void pmdRecordAchievement(int64_t games, std::time_t when);

  // Totals of level 1..3; zeros for any other level.
  [[nodiscard]] LevelTotals pmdTotals(int level) const;
  // Won share of the games played at a level, 0..100; none before a game.
  [[nodiscard]] std::optional<int> pmdWinRate(int level) const;
  // The last games, oldest first.
  [[nodiscard]] const std::deque<Game>& pmdHistory() const { return history_; }
  // The date an achievement was recorded, "" when it was not.
  [[nodiscard]] std::string pmdAchievementDate(int64_t games) const;

  // The file's text, and the statistics of a text (none, with the reason,
  // when it is not one this class writes).
  [[nodiscard]] std::string pmdToText() const;
  [[nodiscard]] static std::optional<pmdStatistics> pmdFromText(std::string_view text, std::string* why = nullptr);

  // Reads the file; a missing one starts empty, a damaged one is renamed to
  // "<path>.bad", logged, and the statistics start empty. False when the
  // file was damaged.
  bool pmdLoad(const std::string& path);
  // Writes the file atomically; false when it could not be written.
  [[nodiscard]] bool pmdSave(const std::string& path) const;

  // The local date of a time, YYYY-MM-DD.
  [[nodiscard]] static std::string pmdDateOf(std::time_t when);

  bool operator==(const pmdStatistics&) const = default;

 private:
  std::array<LevelTotals, kLevelCount> totals_{};
  std::deque<Game> history_;
  std::array<std::string, kAchievementGames.size()> achievementDates_{};
};

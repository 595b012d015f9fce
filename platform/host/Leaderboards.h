// The host's stand-in for the phone's game service: best values of the five
// boards and the five achievements, kept in leaderboards.json in the
// writable directory. Every board keeps a best value, so a value only
// replaces a lower one. Each change is written at once, atomically; a damaged
// file is set aside as leaderboards.json.bad and replaced.
//
//   host::Leaderboards boards(engine::FileUtils::instance().writablePath());
//   boards.load();
//   boards.submitRecord(3, 500);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class Leaderboards {
 public:
  static constexpr int kBoardCount = 5;
  static constexpr int kAchievementCount = 5;
  static constexpr const char* kFileName = "leaderboards.json";
  static constexpr const char* kFormat = "pyramid-leaderboards-1";

  struct Record {
    int64_t value = 0;
    std::string updated;  // UTC, "2024-05-01T12:00:00Z"
  };
  struct Achievement {
    std::string unlocked;  // UTC, as above
  };
  struct Contents {
    std::array<std::optional<Record>, kBoardCount> records;
    std::array<std::optional<Achievement>, kAchievementCount> achievements;
  };

  explicit Leaderboards(std::string directory);

  // Reads the file. Missing: everything empty. Damaged: set aside as .bad
  // (replacing an older one), everything empty, and a fresh file written.
  void load();

  // True when the value beat the board's best and was stored. A board
  // outside 0..4 is refused (logged).
  bool submitRecord(int board, int64_t value);
  // True the first time an achievement 0..4 is reached.
  bool unlockAchievement(int index);

  [[nodiscard]] std::optional<Record> record(int board) const;
  [[nodiscard]] std::optional<Achievement> achievement(int index) const;
  [[nodiscard]] const Contents& contents() const { return contents_; }

  // Off when the writable directory cannot be written: values live in memory only.
  void setSavingEnabled(bool enabled) { savingEnabled_ = enabled; }
  [[nodiscard]] std::string filePath() const;

  [[nodiscard]] static std::string toJson(const Contents& contents);
  // None when the text is not a leaderboards file of ours; why says what is wrong.
  [[nodiscard]] static std::optional<Contents> fromJson(std::string_view text, std::string* why = nullptr);

 private:
  bool save();

  std::string directory_;
  Contents contents_;
  bool savingEnabled_ = true;
};

}  // namespace host

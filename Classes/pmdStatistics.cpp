// The statistics' records, their text file and its checks.
#include "Classes/pmdStatistics.h"

#include "vwlib/vwUtil.h"

#include "platform/engine/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Keeps per-level totals, a short game history and achievement dates, and turns them into a
// line-based text file and back. Recording clamps counts and points to the same bounds the parser
// enforces, so what is written can be read again. Parsing checks size, NUL bytes and header first,
// then hands one line at a time to a Reader that picks a record type by its first word; the first
// bad line ends the parse with a reason. Loading resets the object before it reads, and renames a
// rejected file so that the next save does not write over it.
constexpr const char* kSourceFile = "pmdStatistics.cpp";

// Guards every use of level - 1 as an array index, so level 0 or 4 must be turned away here first.
bool isKnownLevel(int level) { return level >= 1 && level <= pmdStatistics::kLevelCount; }

// The index of an achievement's games in kAchievementGames, or none.
std::optional<size_t> achievementIndex(int64_t games) {
  const auto& all = pmdStatistics::kAchievementGames;
  const auto* found = std::find(all.begin(), all.end(), games);
  if (found == all.end()) return std::nullopt;
  return static_cast<size_t>(found - all.begin());
}

// Spaces, tabs and the carriage return of a file edited elsewhere.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into the line, so they are valid only while the parsed text lives; whatever
// is kept must be copied into a std::string.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    // Trailing blanks leave at equal to start, and this test keeps them from adding an empty word.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// A whole number of plain digits within 0..limit.
std::optional<int64_t> numberOf(std::string_view word, int64_t limit) {
  // Nineteen digits is the longest an int64_t can need. Some 19-digit values still overflow, such
  // as 9999999999999999999, and from_chars reports those as an error below.
  if (word.empty() || word.size() > 19) return std::nullopt;
  // Signs are turned away here, because from_chars alone would accept a leading minus. Leading
  // zeros pass, which the two-digit months and days need: "07" gives 7.
  if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value > limit) return std::nullopt;
  return value;
}

// YYYY-MM-DD with a plausible month and day.
bool isDate(std::string_view word) {
  // The length is tested first, which makes the indexing and the substr calls below valid.
  if (word.size() != 10 || word[4] != '-' || word[7] != '-') return false;
  const auto year = numberOf(word.substr(0, 4), 9999);
  const auto month = numberOf(word.substr(5, 2), 12);
  const auto day = numberOf(word.substr(8, 2), 31);
  return year && month && day && *year >= 1970 && *month >= 1 && *day >= 1;
}

// Always returns false, so a caller can report and fail in one return statement. The reason is
// dropped when the caller passed no string.
bool refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

// One parsed file, line by line.
class Reader {
 public:
  explicit Reader(std::string* why) : why_(why) {}

  bool readLine(size_t number, std::string_view line, pmdStatistics::LevelTotals (&totals)[pmdStatistics::kLevelCount],
                std::deque<pmdStatistics::Game>& history,
                std::array<std::string, pmdStatistics::kAchievementGames.size()>& dates) {
    const std::vector<std::string_view> words = wordsOf(line);
    // Set before any check, because fail puts this number in its message.
    line_ = number;
    // Blank lines are accepted at any place after the header, and they still count in the line
    // numbers.
    if (words.empty()) return true;
    if (words[0] == "level") return readLevel(words, totals);
    if (words[0] == "achievement") return readAchievement(words, dates);
    if (words[0] == "game") return readGame(words, history);
    return fail("unknown record");
  }

 private:
  bool fail(const std::string& what) {
    return refuse(why_, "line " + std::to_string(line_) + ": " + what);
  }

  bool readLevel(const std::vector<std::string_view>& words,
                 pmdStatistics::LevelTotals (&totals)[pmdStatistics::kLevelCount]) {
    if (words.size() != 10 || words[2] != "played" || words[4] != "won" || words[6] != "streak" || words[8] != "best")
      return fail("a level line is not \"level N played N won N streak N best N\"");
    const auto level = numberOf(words[1], pmdStatistics::kLevelCount);
    // numberOf lets 0 through, so the lower bound needs isKnownLevel as well.
    if (!level || !isKnownLevel(static_cast<int>(*level))) return fail("no such level");
    const size_t index = static_cast<size_t>(*level - 1);
    // A level that is absent from the text is no error and keeps its zero totals; only a repeated
    // one is refused.
    if (seenLevel_[index]) return fail("level " + std::to_string(*level) + " twice");
    seenLevel_[index] = true;
    const auto played = numberOf(words[3], pmdStatistics::kMaxCount);
    const auto won = numberOf(words[5], pmdStatistics::kMaxCount);
    const auto streak = numberOf(words[7], pmdStatistics::kMaxCount);
    const auto best = numberOf(words[9], pmdStatistics::kMaxCount);
    if (!played || !won || !streak || !best) return fail("a count is not a whole number in range");
    // The rule is streak <= best <= won <= played. With 5 played, 3 won, streak 2 and best 3 the
    // line passes; with 6 won of 5 played it is refused. pmdRecordGame has to keep this order, or
    // a saved file would be rejected at the next load.
    if (*won > *played || *best > *won || *streak > *best) return fail("the counts contradict each other");
    totals[index] = {*played, *won, *streak, *best};
    return true;
  }

  bool readAchievement(const std::vector<std::string_view>& words,
                       std::array<std::string, pmdStatistics::kAchievementGames.size()>& dates) {
    if (words.size() != 3) return fail("an achievement line is not \"achievement N YYYY-MM-DD\"");
    const auto games = numberOf(words[1], pmdStatistics::kMaxCount);
    const auto index = games ? achievementIndex(*games) : std::nullopt;
    if (!index) return fail("no such achievement");
    if (!isDate(words[2])) return fail("not a date");
    // isDate never accepts an empty word, so a non-empty slot means this achievement was already
    // read.
    if (!dates[*index].empty()) return fail("an achievement twice");
    dates[*index] = std::string(words[2]);
    return true;
  }

  bool readGame(const std::vector<std::string_view>& words, std::deque<pmdStatistics::Game>& history) {
    if (words.size() != 5 || (words[2] != "won" && words[2] != "lost"))
      return fail("a game line is not \"game LEVEL won|lost POINTS YYYY-MM-DD\"");
    // A 51st game is refused, not trimmed, since pmdRecordGame never leaves more than
    // kHistoryLength in the history.
    if (history.size() >= pmdStatistics::kHistoryLength) return fail("more games than are kept");
    const auto level = numberOf(words[1], pmdStatistics::kLevelCount);
    if (!level || !isKnownLevel(static_cast<int>(*level))) return fail("no such level");
    const auto points = numberOf(words[3], pmdStatistics::kMaxPoints);
    if (!points) return fail("points are not a whole number in range");
    if (!isDate(words[4])) return fail("not a date");
    // Appending keeps the order of the lines, so the oldest game must come first in the text.
    history.push_back({static_cast<int32_t>(*level), words[2] == "won", *points, std::string(words[4])});
    return true;
  }

  // Borrowed from the caller and possibly null; it must outlive the Reader.
  std::string* why_;
  size_t line_ = 0;
  // Needed because all-zero totals look the same whether a level was read or not.
  std::array<bool, pmdStatistics::kLevelCount> seenLevel_{};
};

}  // namespace

void pmdStatistics::pmdRecordGame(int level, bool won, int64_t points, std::time_t when) {
  if (!isKnownLevel(level)) return;
  LevelTotals& totals = totals_[static_cast<size_t>(level - 1)];
  totals.played = std::min(totals.played + 1, kMaxCount);
  if (won) {
    totals.won = std::min(totals.won + 1, kMaxCount);
    // Once won stops at kMaxCount the streak stops with it, so it cannot pass won and break the
    // order readLevel checks.
    totals.streak = std::min(totals.streak + 1, totals.won);
    totals.bestStreak = std::max(totals.bestStreak, totals.streak);
  } else {
    totals.streak = 0;
  }
  // Negative points are stored as 0, because the text format has no sign and numberOf would refuse
  // one.
  history_.push_back({level, won, std::clamp<int64_t>(points, 0, kMaxPoints), pmdDateOf(when)});
  while (history_.size() > kHistoryLength) history_.pop_front();
}

void pmdStatistics::pmdRecordAchievement(int64_t games, std::time_t when) {
  const auto index = achievementIndex(games);
  if (!index || !achievementDates_[*index].empty()) return;
  achievementDates_[*index] = pmdDateOf(when);
}

pmdStatistics::LevelTotals pmdStatistics::pmdTotals(int level) const {
  if (!isKnownLevel(level)) return {};
  return totals_[static_cast<size_t>(level - 1)];
}

std::optional<int> pmdStatistics::pmdWinRate(int level) const {
  const LevelTotals totals = pmdTotals(level);
  // Also covers unknown levels, whose totals are zeros, and avoids a division by zero below.
  if (totals.played == 0) return std::nullopt;
  // Rounded to the nearest whole per cent, so 2 of 3 shows 67.
  return static_cast<int>((totals.won * 200 + totals.played) / (totals.played * 2));
}

std::string pmdStatistics::pmdAchievementDate(int64_t games) const {
  const auto index = achievementIndex(games);
  return index ? achievementDates_[*index] : std::string();
}

// Writes every level, even unplayed ones. The reader accepts the records in any order, but the
// game lines must stay oldest first among themselves.
std::string pmdStatistics::pmdToText() const {
  std::string text = std::string(kHeader) + "\n";
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelTotals& t = totals_[static_cast<size_t>(level - 1)];
    // The casts match %lld, since int64_t is plain long on some platforms.
    text += vwUtil::vkuFormat("level %d played %lld won %lld streak %lld best %lld\n", level,
                              static_cast<long long>(t.played), static_cast<long long>(t.won),
                              static_cast<long long>(t.streak), static_cast<long long>(t.bestStreak));
  }
  for (size_t k = 0; k < kAchievementGames.size(); ++k) {
    // Without a date the line would have two words, and readAchievement demands three.
    if (achievementDates_[k].empty()) continue;
    text += vwUtil::vkuFormat("achievement %lld %s\n", static_cast<long long>(kAchievementGames[k]),
                              achievementDates_[k].c_str());
  }
  for (const Game& game : history_) {
    text += vwUtil::vkuFormat("game %d %s %lld %s\n", game.level, game.won ? "won" : "lost",
                              static_cast<long long>(game.points), game.date.c_str());
  }
  return text;
}

std::optional<pmdStatistics> pmdStatistics::pmdFromText(std::string_view text, std::string* why) {
  if (text.size() > kMaxFileBytes) {
    refuse(why, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return std::nullopt;
  }
  if (text.find('\0') != std::string_view::npos) {
    refuse(why, "not text");
    return std::nullopt;
  }
  const size_t headerEnd = text.find('\n');
  std::string_view header = text.substr(0, headerEnd);
  // An editor may have saved the file with CRLF line ends; the other lines lose the carriage
  // return in wordsOf.
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  if (header != kHeader) {
    refuse(why, std::string("the first line is not \"") + kHeader + "\"");
    return std::nullopt;
  }
  pmdStatistics statistics;
  // Collected apart from the result and copied in once every line has passed.
  LevelTotals totals[kLevelCount]{};
  Reader reader(why);
  // A text with only the header and no newline skips the loop and yields empty statistics.
  size_t at = headerEnd == std::string_view::npos ? text.size() : headerEnd + 1;
  for (size_t number = 2; at < text.size(); ++number) {
    // The last line may lack its newline: find then gives npos, and min turns that into the end of
    // the text.
    const size_t end = std::min(text.find('\n', at), text.size());
    if (!reader.readLine(number, text.substr(at, end - at), totals, statistics.history_,
                         statistics.achievementDates_)) {
      return std::nullopt;
    }
    at = end + 1;
  }
  std::copy(std::begin(totals), std::end(totals), statistics.totals_.begin());
  return statistics;
}

bool pmdStatistics::pmdLoad(const std::string& path) {
  *this = pmdStatistics();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;  // first start
  std::string why;
  const auto size = std::filesystem::file_size(path, error);
  // The size is checked before reading so that a huge file is not loaded into memory. If the size
  // cannot be found, the read is still tried.
  if (!error && size > kMaxFileBytes) {
    why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (const std::optional<std::string> text = engine::FileUtils::instance().stringFromFile(path)) {
    if (std::optional<pmdStatistics> read = pmdFromText(*text, &why)) {
      *this = std::move(*read);
      return true;
    }
  } else {
    why = "cannot be read";
  }
  const std::string aside = path + ".bad";
  // On success rename clears error, so a failure left by file_size does not show up in the message
  // below.
  std::filesystem::rename(path, aside, error);
  // The formatted strings are temporaries that live until the end of this full expression, so
  // their c_str() pointers hold for the call.
  vwUtil::vkuLogWarningL("pmdLoad", kSourceFile, __LINE__,
                         error ? vwUtil::vkuFormat("Statistics %s rejected (%s) and cannot be set aside: %s",
                                                   path.c_str(), why.c_str(), error.message().c_str())
                                     .c_str()
                               : vwUtil::vkuFormat("Statistics %s rejected (%s); kept as %s, starting afresh",
                                                   path.c_str(), why.c_str(), aside.c_str())
                                     .c_str());
  return false;
}

bool pmdStatistics::pmdSave(const std::string& path) const {
  return engine::FileUtils::instance().writeFileAtomically(path, pmdToText());
}

std::string pmdStatistics::pmdDateOf(std::time_t when) {
  std::tm parts{};
  // tm_year counts from 1900, so 70 is 1970, the earliest year isDate accepts.
  if (!localtime_r(&when, &parts) || parts.tm_year < 70) return "1970-01-01";
  char text[16];
  // Ten is the length of YYYY-MM-DD. The year 10000 would give eleven characters, which isDate
  // would refuse, so the fallback date is used.
  if (std::strftime(text, sizeof text, "%Y-%m-%d", &parts) != 10) return "1970-01-01";
  return text;
}

/*
 * Keeps records and achievements in contents_ and mirrors them to a JSON file. load() replaces the
 * memory with what fromJson() accepts; submitRecord() and unlockAchievement() change one slot,
 * then save() writes everything again through toJson(). Reading is all or nothing: one bad entry
 * refuses the entire text, and fail() carries the reason up. A slot's position is the board or
 * achievement number, and an empty optional means nothing reached yet. Call load() before the
 * first change, because it discards what memory holds.
 */
#include "platform/host/Leaderboards.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

using Json = nlohmann::json;

// gmtime_r fills this function's own struct, not the shared one of gmtime. With a four-digit year
// the text is 20 characters, which fits the buffer with its terminator.
std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Returning false lets a reader refuse in a single return statement; a null why just drops the
// reason.
bool fail(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}

// One entry of "boards" or "achievements": an object with an index in range
// under `indexKey` and, when present, a string under `timeKey`.
bool readEntry(const Json& entry, const char* indexKey, int count, const char* timeKey, int& index, std::string& time,
               std::string* why) {
  if (!entry.is_object()) return fail(why, "an entry is not an object");
  const auto found = entry.find(indexKey);
  if (found == entry.end() || !found->is_number_integer()) return fail(why, std::string("an entry has no ") + indexKey);
  // An unsigned number above INT64_MAX turns negative in this conversion, so the range check below
  // still refuses it.
  const int64_t value = found->get<int64_t>();
  if (value < 0 || value >= count)
    return fail(why, std::string(indexKey) + " " + std::to_string(value) + " out of range");
  index = static_cast<int>(value);
  // A missing time is accepted and leaves the caller's string as it was, here empty; only a time
  // of another type is refused.
  if (const auto stamp = entry.find(timeKey); stamp != entry.end()) {
    if (!stamp->is_string()) return fail(why, std::string(timeKey) + " is not a string");
    time = stamp->get<std::string>();
  }
  return true;
}

bool readBoards(const Json& boards, Leaderboards::Contents& contents, std::string* why) {
  if (!boards.is_array()) return fail(why, "\"boards\" is not a list");
  for (const Json& entry : boards) {
    int board = 0;
    Leaderboards::Record record;
    if (!readEntry(entry, "board", Leaderboards::kBoardCount, "updated", board, record.updated, why)) return false;
    const auto value = entry.find("value");
    // The parser stores non-negative whole numbers as unsigned, so 9223372036854775808 passes the
    // integer test but would turn negative as int64_t; the last condition refuses it. 3.0 is a
    // float to the parser and is refused as well.
    if (value == entry.end() || !value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
      return fail(why, "board " + std::to_string(board) + " has no whole value");
    }
    record.value = value->get<int64_t>();
    // A repeated board leaves open which value counts, so the text is refused rather than letting
    // the later entry win.
    if (contents.records[static_cast<size_t>(board)]) return fail(why, "board " + std::to_string(board) + " twice");
    contents.records[static_cast<size_t>(board)] = record;
  }
  return true;
}

bool readAchievements(const Json& achievements, Leaderboards::Contents& contents, std::string* why) {
  if (!achievements.is_array()) return fail(why, "\"achievements\" is not a list");
  for (const Json& entry : achievements) {
    int index = 0;
    Leaderboards::Achievement achievement;
    if (!readEntry(entry, "achievement", Leaderboards::kAchievementCount, "unlocked", index, achievement.unlocked,
                   why)) {
      return false;
    }
    if (contents.achievements[static_cast<size_t>(index)]) {
      return fail(why, "achievement " + std::to_string(index) + " twice");
    }
    contents.achievements[static_cast<size_t>(index)] = achievement;
  }
  return true;
}

}  // namespace

Leaderboards::Leaderboards(std::string directory) : directory_(std::move(directory)) {}

std::string Leaderboards::filePath() const { return directory_ + "/" + kFileName; }

std::string Leaderboards::toJson(const Contents& contents) {
  Json boards = Json::array();
  for (int board = 0; board < kBoardCount; ++board) {
    // Empty slots are left out; fromJson() in turn leaves a slot without an entry empty, so the
    // round trip keeps them.
    if (const auto& record = contents.records[static_cast<size_t>(board)]) {
      boards.push_back({{"board", board}, {"value", record->value}, {"updated", record->updated}});
    }
  }
  Json achievements = Json::array();
  for (int index = 0; index < kAchievementCount; ++index) {
    if (const auto& achievement = contents.achievements[static_cast<size_t>(index)]) {
      achievements.push_back({{"achievement", index}, {"unlocked", achievement->unlocked}});
    }
  }
  const Json root = {{"format", kFormat}, {"boards", boards}, {"achievements", achievements}};
  return root.dump(2) + "\n";
}

std::optional<Leaderboards::Contents> Leaderboards::fromJson(std::string_view text, std::string* why) {
  auto refuse = [why](const std::string& what) -> std::optional<Contents> {
    fail(why, what);
    return std::nullopt;
  };
  // With exceptions turned off, a syntax error gives a discarded value to test for instead of a
  // throw.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) return refuse("not JSON");
  if (!root.is_object()) return refuse("not a JSON object");
  const auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    return refuse(std::string("format is not ") + kFormat);
  }
  Contents contents;
  // Either list may be absent, which leaves its slots empty. A reader that refuses may have filled
  // part of contents, but that is a local and is dropped here.
  if (const auto boards = root.find("boards"); boards != root.end() && !readBoards(*boards, contents, why)) {
    return std::nullopt;
  }
  if (const auto achievements = root.find("achievements");
      achievements != root.end() && !readAchievements(*achievements, contents, why)) {
    return std::nullopt;
  }
  return contents;
}

void Leaderboards::load() {
  contents_ = {};
  const std::string path = filePath();
  std::error_code error;
  // The error_code overload does not throw; when the lookup itself fails it returns false, the
  // same as for a missing file.
  if (!std::filesystem::exists(path, error)) return;
  const std::optional<std::string> text = engine::FileUtils::instance().stringFromFile(path);
  if (!text) {
    engine::log("host: cannot read %s; the leaderboards start empty", path.c_str());
    return;
  }
  std::string why;
  if (std::optional<Contents> contents = fromJson(*text, &why)) {
    contents_ = std::move(*contents);
    return;
  }
  const std::string aside = path + ".bad";
  // The move has to come before save(), which writes to the same path and would replace the
  // damaged text.
  std::filesystem::rename(path, aside, error);
  if (error) {
    engine::log("host: %s is damaged (%s) and cannot be set aside: %s", path.c_str(), why.c_str(),
                error.message().c_str());
  } else {
    engine::log("host: %s is damaged (%s); kept as %s, the leaderboards start empty", path.c_str(), why.c_str(),
                aside.c_str());
  }
  save();
}

bool Leaderboards::submitRecord(int board, int64_t value) {
  if (board < 0 || board >= kBoardCount) {
    engine::log("host: no leaderboard %d (boards are 0..%d); value %lld not kept", board, kBoardCount - 1,
                static_cast<long long>(value));
    return false;
  }
  std::optional<Record>& current = contents_.records[static_cast<size_t>(board)];
  // With a best of 500, both 400 and 500 return false and the older time stays; 501 replaces it.
  // An empty slot takes any value, even zero or a negative one.
  if (current && current->value >= value) return false;
  current = Record{value, utcNow()};
  save();
  return true;
}

bool Leaderboards::unlockAchievement(int index) {
  if (index < 0 || index >= kAchievementCount) {
    engine::log("host: no achievement %d (achievements are 0..%d)", index, kAchievementCount - 1);
    return false;
  }
  std::optional<Achievement>& current = contents_.achievements[static_cast<size_t>(index)];
  // A repeated unlock must not replace the time of the first one.
  if (current) return false;
  current = Achievement{utcNow()};
  save();
  return true;
}

std::optional<Leaderboards::Record> Leaderboards::record(int board) const {
  if (board < 0 || board >= kBoardCount) return std::nullopt;
  return contents_.records[static_cast<size_t>(board)];
}

std::optional<Leaderboards::Achievement> Leaderboards::achievement(int index) const {
  if (index < 0 || index >= kAchievementCount) return std::nullopt;
  return contents_.achievements[static_cast<size_t>(index)];
}

// Writes the whole of contents_, so a change made while saving was off reaches the file with the
// next save after it is turned on.
bool Leaderboards::save() {
  if (!savingEnabled_) return false;
  return engine::FileUtils::instance().writeFileAtomically(filePath(), toJson(contents_));
}

}  // namespace host

/*
 * Appends events to a local file as one JSON object per line, once the configuration allows it.
 * record builds the line, and state_ decides its fate: queued while the configuration is awaited,
 * dropped when off, written when on. configure settles the state and then writes or discards the
 * queue. mutex_ guards state_, pending_ and timed_, and is released before the file is touched.
 */
#include "platform/analytics/AnalyticsRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace analytics {
namespace {

// When the queue is full, new events are dropped and the earliest 256 stay.
constexpr size_t kMaxPendingEvents = 256;

// Stripping \r lets files with CRLF line ends parse.
std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned matters: as signed values, UTF-8 bytes from 0x80 up would be negative and fall into
  // the control character branch.
  for (const unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The _r form fills a local struct, so threads can record at the same time.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

AnalyticsRecorder& AnalyticsRecorder::instance() {
  static AnalyticsRecorder recorder;
  return recorder;
}

// One unknown key, bad value or line without '=' rejects the whole text. Text with only comments
// also gives nullopt, and configure treats both as damaged. When the key is repeated, the last
// line wins.
std::optional<bool> AnalyticsRecorder::parseConfiguration(const std::string& text) {
  std::optional<bool> enabled;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // For a last line without a newline, end is the text's size, so start passes it and the loop
    // stops.
    start = end + 1;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string key = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    if (key != "analytics") return std::nullopt;
    if (value == "on") {
      enabled = true;
    } else if (value == "off") {
      enabled = false;
    } else {
      return std::nullopt;
    }
  }
  return enabled;
}

void AnalyticsRecorder::configure(const std::string& resourceName) {
  const std::optional<std::string> text = engine::FileUtils::instance().stringFromFile(resourceName);
  std::optional<bool> enabled;
  if (!text) {
    engine::log("analytics: configuration %s not found, analytics off", resourceName.c_str());
  } else if (!(enabled = parseConfiguration(*text))) {
    engine::log("analytics: configuration %s is damaged, analytics off", resourceName.c_str());
  } else if (!*enabled) {
    engine::log("analytics: off by configuration");
  }

  std::vector<std::string> waiting;
  {
    std::lock_guard lock(mutex_);
    // A missing or damaged configuration counts as off.
    state_ = enabled.value_or(false) ? State::On : State::Off;
    // Taken out under the lock so that the writing can happen after it is released.
    waiting.swap(pending_);
    if (state_ == State::Off) waiting.clear();
  }
  for (const std::string& line : waiting) writeLine(line);
}

void AnalyticsRecorder::record(const std::string& event, const std::map<std::string, std::string>* parameters,
                               std::optional<long long> durationMs) {
  // The time is taken here, so an event that waits in the queue keeps the moment it happened.
  std::string line = "{\"time\":" + jsonString(utcNow()) + ",\"event\":" + jsonString(event);
  if (parameters) {
    line += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : *parameters) {
      if (!first) line += ",";
      first = false;
      line += jsonString(key) + ":" + jsonString(value);
    }
    line += "}";
  }
  // Tests presence, not value: a duration of 0 is still written.
  if (durationMs) line += ",\"duration_ms\":" + std::to_string(*durationMs);
  line += "}";

  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Off) return;
    if (state_ == State::AwaitingConfiguration) {
      if (pending_.size() < kMaxPendingEvents) pending_.push_back(std::move(line));
      return;
    }
  }
  writeLine(line);
}

void AnalyticsRecorder::startTimed(const std::string& event) {
  std::lock_guard lock(mutex_);
  // Starting the same event again restarts its clock.
  timed_[event] = std::chrono::steady_clock::now();
}

void AnalyticsRecorder::stopTimed(const std::string& event) {
  // Declared outside the block because the lock must be released before record, which takes mutex_
  // itself.
  std::chrono::steady_clock::time_point started;
  {
    std::lock_guard lock(mutex_);
    const auto found = timed_.find(event);
    if (found == timed_.end()) return;  // never started: nothing to time
    started = found->second;
    timed_.erase(found);
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // The cast truncates: 1999.6 ms is recorded as 1999.
  record(event, nullptr, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

AnalyticsRecorder::State AnalyticsRecorder::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

// Clears memory only; lines already in the file stay.
void AnalyticsRecorder::resetForTesting() {
  std::lock_guard lock(mutex_);
  state_ = State::AwaitingConfiguration;
  pending_.clear();
  timed_.clear();
}

void AnalyticsRecorder::writeLine(const std::string& line) {
  const std::string path = engine::FileUtils::instance().writablePath() + "/" + kFileName;
  // A full file becomes the one previous file (replacing the older one).
  struct stat status {};
  // The 1 is the newline. A file that would end exactly at kMaxFileBytes is still appended to, and
  // a missing one makes lstat fail and skips the rotation. If the rename fails, the line still
  // goes into the old file.
  if (::lstat(path.c_str(), &status) == 0 && static_cast<uintmax_t>(status.st_size) + line.size() + 1 > kMaxFileBytes) {
    const std::string previous = path + ".1";
    if (::rename(path.c_str(), previous.c_str()) != 0) engine::log("analytics: cannot rotate %s", path.c_str());
  }
  // O_NOFOLLOW makes the open fail if the path is a symbolic link; O_APPEND puts each write at the
  // current end.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::log("analytics: cannot open %s", path.c_str());
    return;
  }
  // Line and newline go out in one write, so lines from two threads do not mix. A short write
  // counts as failure and is logged, not retried.
  const std::string record = line + '\n';
  const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  // close stands first in the condition so that it runs whether or not the write succeeded.
  if (::close(fd) != 0 || !written) engine::log("analytics: cannot write %s", path.c_str());
}

}  // namespace analytics

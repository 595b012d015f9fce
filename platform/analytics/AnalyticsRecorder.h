// What stands behind vxAyInterface: events as JSON lines appended to
// analytics.jsonl in the writable directory, when the configuration allows.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

class AnalyticsRecorder {
 public:
  enum class State { AwaitingConfiguration, On, Off };

  static AnalyticsRecorder& instance();

  // The events file in the writable directory; past kMaxFileBytes it
  // becomes "analytics.jsonl.1" and a new one begins.
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // Parses the configuration text; nullopt when it is damaged. Lines are
  // "key = value"; "#" starts a comment; the one key is "analytics" (on/off).
  [[nodiscard]] static std::optional<bool> parseConfiguration(const std::string& text);

  void configure(const std::string& resourceName);
  void record(const std::string& event, const std::map<std::string, std::string>* parameters,
              std::optional<long long> durationMs);
  void startTimed(const std::string& event);
  void stopTimed(const std::string& event);

  [[nodiscard]] State state() const;
  // Tests: back to the state of a fresh process.
  void resetForTesting();

 private:
  AnalyticsRecorder() = default;
  void writeLine(const std::string& line);

  mutable std::mutex mutex_;
  State state_ = State::AwaitingConfiguration;
  std::vector<std::string> pending_;
  std::map<std::string, std::chrono::steady_clock::time_point> timed_;
};

}  // namespace analytics

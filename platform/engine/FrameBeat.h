// When the frame loop's next step is due. Steps come on a steady beat: one
// that came when it was due (a little early, or late by less than a frame)
// keeps the beat where it was due, so a wake-up a millisecond late or one
// slow frame does not push every later frame back. A step an event brought,
// or one more than a frame late, starts the beat anew.
//
//   FrameBeat beat(now);
//   wait(beat.secondsUntil(beat.due(next), now)); step(); beat.stepped(now, due, woken, interval);
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class FrameBeat {
 public:
  using Clock = std::chrono::steady_clock;
  // A step this much before it was due still counts as on time (waits end
  // on whole milliseconds).
  static constexpr double kEarlySeconds = 0.002;

  explicit FrameBeat(Clock::time_point start = {}) : beat_(start) {}

  // The moment a step `seconds` after the beat is due.
  [[nodiscard]] Clock::time_point due(double seconds) const;
  // Seconds from now until then (0 when past).
  [[nodiscard]] static double secondsUntil(Clock::time_point due, Clock::time_point now);
  // A step ran at `at`; it was due at `due` (none: nothing was), an event
  // brought it when woken; frames come `interval` seconds apart.
  void stepped(Clock::time_point at, std::optional<Clock::time_point> due, bool woken, double interval);
  [[nodiscard]] Clock::time_point beat() const { return beat_; }

 private:
  Clock::time_point beat_;
};

}  // namespace engine

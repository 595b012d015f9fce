/*
 * Checks how FrameBeat sets the time from which the next frame is counted. The first test gives
 * one step at varied offsets and asks whether the beat stays on the due time or moves to the
 * step's own time; the second chains due and stepped over sixty frames to show that lateness does
 * not add up.
 */
#include "platform/engine/FrameBeat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::FrameBeat;
using Clock = FrameBeat::Clock;
using std::chrono::microseconds;

constexpr double kInterval = 1.0 / 60.0;
const Clock::time_point kStart{std::chrono::seconds(100)};

struct BeatCase {
  const char* what;
  long stepAtUs;  // after the step's due time
  bool due;       // whether a step was due at all
  bool woken;     // an event brought the step
  bool keepsTheDueTime;  // the beat is the due time (else the step's time)
};

TEST(FrameBeat, StepsOnTimeKeepTheBeatWhereTheyWereDue) {
  // A frame lasts about 16667 µs, so 12000 late keeps the beat while 17000 late restarts it from
  // the step.
  const BeatCase cases[] = {
      {"on time", 0, true, false, true},
      {"a millisecond late (a wait ends on whole milliseconds)", 1000, true, false, true},
      {"a slow frame, less than a frame late", 12000, true, false, true},
      {"a little early", -1500, true, false, true},
      {"more than a frame late: no burst to catch up", 17000, true, false, false},
      {"too early to be the step that was due", -5000, true, false, false},
      {"brought by an event", 1000, true, true, false},
      {"nothing was due", 1000, false, false, false},
  };
  for (const BeatCase& c : cases) {
    FrameBeat beat(kStart);
    const Clock::time_point due = beat.due(kInterval);
    const Clock::time_point at = due + microseconds(c.stepAtUs);
    beat.stepped(at, c.due ? std::optional(due) : std::nullopt, c.woken, kInterval);
    EXPECT_EQ(beat.beat(), c.keepsTheDueTime ? due : at) << c.what;
  }
}

TEST(FrameBeat, ALateFrameIsFollowedByAShorterWaitNotALaterBeat) {
  FrameBeat beat(kStart);
  Clock::time_point due = beat.due(kInterval);
  // Sixty frames, each stepped 1.5 ms after it was due.
  for (int frame = 0; frame < 60; ++frame) {
    beat.stepped(due + microseconds(1500), due, false, kInterval);
    due = beat.due(kInterval);
  }
  // The first due time is one interval after kStart and each step adds one, giving 61; carried
  // lateness would add 60 x 1.5 ms = 90 ms.
  EXPECT_NEAR(std::chrono::duration<double>(due - kStart).count(), 61 * kInterval, 1e-6);
  EXPECT_NEAR(FrameBeat::secondsUntil(due, due - microseconds(15000)), 0.015, 1e-9);
  // A due time already past gives exactly zero, not a negative wait.
  EXPECT_EQ(FrameBeat::secondsUntil(due, due + microseconds(1)), 0.0);
}

}  // namespace

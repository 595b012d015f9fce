/*
 * Holds the moment from which the next step is counted: due() and secondsUntil() turn it into a
 * wait, and stepped() moves it on afterwards.
 */
#include "platform/engine/FrameBeat.h"

#include <algorithm>

namespace engine {

FrameBeat::Clock::time_point FrameBeat::due(double seconds) const {
  return beat_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double FrameBeat::secondsUntil(Clock::time_point due, Clock::time_point now) {
  return std::max(0.0, std::chrono::duration<double>(due - now).count());
}

void FrameBeat::stepped(Clock::time_point at, std::optional<Clock::time_point> due, bool woken, double interval) {
  const double late = due ? std::chrono::duration<double>(at - *due).count() : 0.0;
  // With an interval of 0.016, a step 0.010 late keeps the due time as the beat; one 0.020 late
  // restarts it at `at`.
  const bool onTime = due && !woken && late > -kEarlySeconds && late < interval;
  beat_ = onTime ? *due : at;
}

}  // namespace engine

/*
 * Keeps timers in one vector in scheduling order and runs the due ones from update(). Removing a
 * timer only marks it while an update runs; sweepRemoved() erases marked ones once updateDepth_ is
 * back at zero, so callbacks may schedule, unschedule or pause while update() walks the vector by
 * index. Each timer measures its due times on a clock of its own, which stands still while it is
 * paused.
 */
#include "platform/engine/Scheduler.h"

#include "platform/engine/Object.h"
#include "platform/engine/RefPtr.h"

#include <algorithm>

namespace engine {
namespace {
// Tolerance for float time steps that should land exactly on a due time.
constexpr double kEpsilon = 1e-6;
// At most this many catch-up calls per update; later ones are skipped.
constexpr int kMaxCallsPerUpdate = 100;
}  // namespace

struct Scheduler::Timer {
  Object* target = nullptr;
  std::string key;
  Callback callback;
  double interval = 0.0;
  unsigned repeat = 0;
  unsigned calls = 0;
  double elapsed = 0.0;
  double nextDue = 0.0;
  double lastCall = 0.0;
  bool paused = false;
  bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Skips marked timers, so one awaiting the sweep never hides its replacement under the same key.
Scheduler::Timer* Scheduler::find(const std::string& key, const Object* target) const {
  for (const auto& timer : timers_) {
    if (!timer->removed && timer->target == target && timer->key == key) return timer.get();
  }
  return nullptr;
}

void Scheduler::schedule(Callback callback, Object* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
  // The replacement goes to the end of the vector, so rescheduling a key also gives up its place
  // in the call order.
  unschedule(key, target);
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = std::max(0.0f, interval);
  timer->repeat = repeat;
  // Interval 0.5 with delay 2 falls due at 2.0, 2.5, 3.0; with delay 0 at 0.5, 1.0, 1.5.
  timer->nextDue = delay > 0.0f ? static_cast<double>(delay) : timer->interval;
  timer->paused = paused;
  timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Callback callback, Object* target, const std::string& key, float delay, bool paused) {
  schedule(std::move(callback), target, key, 0.0f, 0, delay, paused);
  // A zero delay still waits for the next update.
  if (delay <= 0.0f) timers_.back()->nextDue = 0.0;
}

void Scheduler::unschedule(const std::string& key, const Object* target) {
  if (Timer* timer = find(key, target)) timer->removed = true;
  sweepRemoved();
}

void Scheduler::unscheduleAllForTarget(const Object* target) {
  for (auto& timer : timers_) {
    if (timer->target == target) timer->removed = true;
  }
  sweepRemoved();
}

void Scheduler::unscheduleAll() {
  for (auto& timer : timers_) timer->removed = true;
  sweepRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const Object* target) const { return find(key, target) != nullptr; }

void Scheduler::pauseTarget(const Object* target) {
  for (auto& timer : timers_) {
    if (timer->target == target) timer->paused = true;
  }
}

void Scheduler::resumeTarget(const Object* target) {
  for (auto& timer : timers_) {
    if (timer->target == target) timer->paused = false;
  }
}

void Scheduler::sweepRemoved() {
  // Erasing now would shift the indices a running update() walks and leave its count past the end.
  if (updateDepth_ > 0) return;
  std::erase_if(timers_, [](const auto& timer) { return timer->removed; });
}

void Scheduler::update(float dt) {
  ++updateDepth_;
  // Calls scheduled from a callback start with the next update.
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy of the pointer, because a callback that schedules can reallocate the vector.
    const std::shared_ptr<Timer> timer = timers_[i];
    if (timer->removed || timer->paused) continue;
    timer->elapsed += dt;
    // Keeps the target alive while its callback runs.
    const RefPtr<Object> keepAlive(timer->target);
    int calls = 0;
    while (!timer->removed && !timer->paused && timer->elapsed + kEpsilon >= timer->nextDue) {
      if (calls == kMaxCallsPerUpdate) {
        // Drops the backlog: with interval 0.01 and a step of 5 seconds, 100 calls run and the
        // next is due 0.01 after now.
        timer->nextDue = timer->elapsed + timer->interval;
        break;
      }
      const double due = timer->nextDue;
      const float sinceLast = static_cast<float>(std::max(0.0, due - timer->lastCall));
      timer->lastCall = due;
      ++timer->calls;
      // calls already includes this one: repeat 0 ends at the first call, repeat 2 at the third.
      const bool last = timer->repeat != kRepeatForever && timer->calls > timer->repeat;
      // Marked before the callback runs, so the callback can schedule the same key again and keep
      // the new timer.
      if (last) timer->removed = true;
      // Copied: the callback may replace or remove its own timer.
      const Callback callback = timer->callback;
      callback(sinceLast);
      ++calls;
      if (timer->interval <= 0.0) {
        // Twice the tolerance puts the due time just out of reach until time advances, giving one
        // call per update.
        timer->nextDue = timer->elapsed + kEpsilon * 2;
        break;
      }
      // Counted from the due time, not from now, so lateness does not add up: due at 0.5 but run
      // at 0.6, the next is still 1.0.
      timer->nextDue = due + timer->interval;
    }
  }
  --updateDepth_;
  sweepRemoved();
}

std::optional<double> Scheduler::timeToNextCall() const {
  std::optional<double> soonest;
  for (const auto& timer : timers_) {
    if (timer->removed || timer->paused) continue;
    const double wait = std::max(0.0, timer->nextDue - timer->elapsed);
    if (!soonest || wait < *soonest) soonest = wait;
  }
  return soonest;
}

std::size_t Scheduler::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed && !t->paused; }));
}

}  // namespace engine

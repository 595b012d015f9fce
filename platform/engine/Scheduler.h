// Timed calls for the main thread: one-shot and repeating callbacks keyed by
// (target, key), driven by the director's frame time. Nodes use it through
// Node::schedule / scheduleOnce / unschedule; the frame loop asks it how long
// it may sleep (timeToNextCall).
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Object;

class Scheduler {
 public:
  // A repeat count that never runs out.
  static constexpr unsigned kRepeatForever = UINT_MAX;
  // The callback gets the seconds since its previous call (or since it was scheduled).
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler();

  // First call after `delay` (after `interval` when delay is 0), then every
  // `interval` seconds (every frame when 0), repeat + 1 calls in all. A key
  // already scheduled for the target is replaced. The target is retained while
  // its callback runs, so a callback may remove its own node.
  void schedule(Callback callback, Object* target, const std::string& key, float interval, unsigned repeat,
                float delay, bool paused);
  void scheduleOnce(Callback callback, Object* target, const std::string& key, float delay, bool paused);
  void unschedule(const std::string& key, const Object* target);
  void unscheduleAllForTarget(const Object* target);
  void unscheduleAll();
  [[nodiscard]] bool isScheduled(const std::string& key, const Object* target) const;

  void pauseTarget(const Object* target);
  void resumeTarget(const Object* target);

  // Advances every unpaused call by dt seconds and runs those that fall due,
  // in the order they were scheduled.
  void update(float dt);

  // Seconds until the next unpaused call falls due (0 when one is overdue);
  // nullopt when nothing is pending.
  [[nodiscard]] std::optional<double> timeToNextCall() const;
  // Unpaused calls pending.
  [[nodiscard]] std::size_t activeCount() const;

  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

 private:
  struct Timer;
  void sweepRemoved();
  Timer* find(const std::string& key, const Object* target) const;

  std::vector<std::shared_ptr<Timer>> timers_;
  int updateDepth_ = 0;
};

}  // namespace engine

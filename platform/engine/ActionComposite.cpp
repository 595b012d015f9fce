// The actions made of actions: Sequence, Spawn, Repeat, RepeatForever.
#include "platform/engine/Log.h"
#include "platform/engine/Repeat.h"
#include "platform/engine/RepeatForever.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Spawn.h"

#include <algorithm>

namespace engine {
namespace {

// Sums of float durations and a float progress rarely hit a child's end exactly; within this many
// seconds it counts as reached.
constexpr double kTimeEpsilon = 1e-6;

// Holds a reference to each child, so autoreleased actions passed to create() stay alive as long
// as the composite.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions, const char* what) {
  std::vector<RefPtr<FiniteTimeAction>> kept;
  for (FiniteTimeAction* action : actions) {
    if (action) {
      kept.emplace_back(action);
    } else {
      log("%s: a null action is skipped", what);
    }
  }
  return kept;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
  std::vector<FiniteTimeAction*> copies;
  for (const auto& action : actions) copies.push_back(action->clone());
  return copies;
}

}  // namespace

// --- Sequence -----------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

// Null when no usable child is left, so callers must check.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto kept = collect(actions, "Sequence");
  if (kept.empty()) return nullptr;
  float total = 0.0f;
  for (const auto& action : kept) total += action->duration();
  return autoreleased(new Sequence(std::move(kept), total));
}

Sequence* Sequence::clone() const { return create(clones(actions_)); }

// Starts no child yet: update() starts each one on its turn, so that it reads the node as its
// predecessor left it.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

// Drives children through update(), not step(), so their own elapsed time stays put. With children
// of 0.5 and 1 second, progress 0.5 is 0.75 s: the first gets update(1) and stop(), the second
// starts and gets (0.75 - 0.5) / 1 = 0.25. A long frame may finish several in one call, and a
// child of zero length finishes as soon as it is reached.
void Sequence::update(float progress) {
  const double now = static_cast<double>(progress) * duration();
  double start = 0.0;
  for (std::size_t i = 0; i < current_; ++i) start += actions_[i]->duration();
  while (target_ && current_ < actions_.size()) {
    const RefPtr<FiniteTimeAction> action = actions_[current_];
    const double length = action->duration();
    if (!currentStarted_) {
      currentStarted_ = true;
      action->startWithTarget(target_);
    }
    // Progress 1 finishes each remaining child whatever the rounding of the summed durations.
    const bool finished = progress >= 1.0f || now + kTimeEpsilon >= start + length;
    if (!finished) {
      action->update(static_cast<float>(length > 0.0 ? (now - start) / length : 1.0));
      return;
    }
    // Moved on first: the action's own update may stop this sequence.
    ++current_;
    currentStarted_ = false;
    start += length;
    action->update(1.0f);
    action->stop();
  }
}

// Stops just the child in progress. During a child's last update() currentStarted_ is already
// false, so a stop from there leaves that child to the loop, which stops it afterwards.
void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

// --- Spawn --------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto kept = collect(actions, "Spawn");
  if (kept.empty()) return nullptr;
  float longest = 0.0f;
  for (const auto& action : kept) longest = std::max(longest, action->duration());
  return autoreleased(new Spawn(std::move(kept), longest));
}

Spawn* Spawn::clone() const { return create(clones(actions_)); }

// Unlike Sequence, starts all children together, before this Spawn has updated any of them.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(finished_.begin(), finished_.end(), false);
  for (auto& action : actions_) action->startWithTarget(target);
}

// With children of 1 and 2 seconds, progress 0.75 is 1.5 s: the first gets its single update(1)
// and stop(), the second gets 0.75. A zero-length child counts as finished, so the division below
// never sees 0.
void Spawn::update(float progress) {
  const double now = static_cast<double>(progress) * duration();
  for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    const RefPtr<FiniteTimeAction> action = actions_[i];
    const double length = action->duration();
    const bool finished = progress >= 1.0f || now + kTimeEpsilon >= length;
    if (!finished) {
      action->update(static_cast<float>(now / length));
      continue;
    }
    finished_[i] = true;
    action->update(1.0f);
    action->stop();
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) actions_[i]->stop();
    finished_[i] = true;
  }
  ActionInterval::stop();
}

// --- Repeat -------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->duration() * static_cast<float>(times)), action_(action), times_(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log("Repeat: null action");
    return nullptr;
  }
  return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const { return create(action_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  if (times_ > 0) action_->startWithTarget(target);
}

// With a 0.5 second action run 3 times, progress 0.5 is 0.75 s: round one finishes, the action
// restarts, and round two gets (0.75 - 0.5) / 0.5 = 0.5. A zero-length action runs all its rounds
// in one call.
void Repeat::update(float progress) {
  const double length = action_->duration();
  const double now = static_cast<double>(progress) * duration();
  while (target_ && done_ < times_) {
    const double end = length * (done_ + 1);
    const bool finished = (progress >= 1.0f && done_ + 1 == times_) || now + kTimeEpsilon >= end;
    if (!finished) {
      action_->update(static_cast<float>((now - length * done_) / length));
      return;
    }
    ++done_;
    action_->update(1.0f);
    action_->stop();
    // A fresh start each round lets a relative action go on from where the last round ended.
    if (done_ < times_ && target_) action_->startWithTarget(target_);
  }
}

// Setting done_ to times_ ends the loop in update() and keeps a second stop() from reaching the
// action.
void Repeat::stop() {
  if (done_ < times_) action_->stop();
  done_ = times_;
  ActionInterval::stop();
}

// --- RepeatForever ------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    log("RepeatForever: null action");
    return nullptr;
  }
  return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const { return create(action_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  action_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  action_->step(dt);
  // A long frame may cover several rounds; an empty action one round a frame.
  int rounds = 0;
  while (target_ && action_->isDone() && rounds++ < 1000) {
    // Time past the end carries into the next round, so the rhythm does not drift: a 0.5 second
    // action stepped by 1.2 leaves 0.7, then 0.2 for the third round.
    const double overshoot = action_->elapsed() - action_->duration();
    action_->stop();
    action_->startWithTarget(target_);
    if (action_->duration() <= 0.0f) break;
    action_->step(static_cast<float>(overshoot));
  }
}

void RepeatForever::update(float progress) { action_->update(progress); }

void RepeatForever::stop() {
  action_->stop();
  Action::stop();
}

}  // namespace engine

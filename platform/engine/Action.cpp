/*
 * Turns frame time into progress for the action classes: a start resets the timer or done flag,
 * and each step then feeds update() a value from 0 to 1.
 */
#include "platform/engine/Action.h"

#include "platform/engine/ActionInstant.h"
#include "platform/engine/ActionInterval.h"

#include <algorithm>

namespace engine {
namespace {
// Float frame times that add up to the duration count as reaching it.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0;
}

// Negative dt counts as zero. With a duration of 0.5, an elapsed 0.4999995 already passes
// isDone(), so update() receives exactly 1 instead of 0.999999.
void ActionInterval::step(float dt) {
  elapsed_ += std::max(0.0f, dt);
  const double length = duration();
  const double progress = (length <= 0.0 || isDone()) ? 1.0 : std::min(1.0, elapsed_ / length);
  update(static_cast<float>(progress));
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration(); }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  done_ = true;
  update(1.0f);
}

}  // namespace engine

// The actions that change how a node looks: fades, blinking, showing,
// hiding; and the call-back and the delay.
#include "platform/engine/Blink.h"
#include "platform/engine/CallFunc.h"
#include "platform/engine/DelayTime.h"
#include "platform/engine/FadeIn.h"
#include "platform/engine/FadeOut.h"
#include "platform/engine/FadeTo.h"
#include "platform/engine/Hide.h"
#include "platform/engine/Node.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Show.h"

#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

FadeTo* FadeTo::clone() const { return create(duration(), end_); }

// Reads the opacity at start, not at creation; inside a Sequence the child starts on its turn, so
// the fade begins from whatever the previous action left.
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->opacity();
}

void FadeTo::update(float progress) {
  if (!target_) return;
  // Worked in float and then rounded to nearest: from 0 to 255 at progress 0.5 gives 127.5, stored
  // as 128, where a plain cast would cut it to 127.
  const float value = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * progress;
  target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

FadeIn* FadeIn::clone() const { return create(duration()); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

FadeOut* FadeOut::clone() const { return create(duration()); }

// At least one blink, because update() divides by times_.
Blink* Blink::create(float duration, int times) { return autoreleased(new Blink(duration, times < 1 ? 1 : times)); }

Blink* Blink::clone() const { return create(duration(), times_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  wasVisible_ = target->isVisible();
}

// Each blink is hidden in its first half and visible in its second. With times_ 2 a slice is 0.5,
// so progress 0.2 hides the node and 0.3 shows it. Once the elapsed time reaches the duration
// nothing changes here, and stop() settles the visibility.
void Blink::update(float progress) {
  if (!target_ || isDone()) return;
  const float slice = 1.0f / static_cast<float>(times_);
  const float within = std::fmod(progress, slice);
  target_->setVisible(within > slice / 2.0f);
}

// Restores before the base call, which clears target_; a second stop() therefore changes nothing.
void Blink::stop() {
  if (target_) target_->setVisible(wasVisible_);
  ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

DelayTime* DelayTime::clone() const { return create(duration()); }

Show* Show::create() { return autoreleased(new Show()); }

Show* Show::clone() const { return create(); }

void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

Hide* Hide::clone() const { return create(); }

void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

CallFunc* CallFunc::clone() const { return create(function_); }

void CallFunc::startWithTarget(Node* target) {
  ActionInstant::startWithTarget(target);
  called_ = false;
}

// called_ is set before the call, so an update() made from inside the function does not run it
// again; startWithTarget() re-arms it, which is how a Repeat gets one call a round.
void CallFunc::update(float) {
  if (called_ || !function_) return;
  called_ = true;
  // The function may stop this action or free its node.
  const RefPtr<CallFunc> keepAlive(this);
  const std::function<void()> function = function_;
  function();
}

}  // namespace engine

// The actions that move, turn and scale a node.
#include "platform/engine/JumpBy.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Node.h"
#include "platform/engine/RotateBy.h"
#include "platform/engine/RotateTo.h"
#include "platform/engine/ScaleTo.h"

#include <cmath>

namespace engine {

MoveBy* MoveBy::create(float duration, Vec2 offset) { return autoreleased(new MoveBy(duration, offset)); }

MoveBy* MoveBy::clone() const { return create(duration(), offset_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->position();
  drift_ = Vec2();
}

// Movement by others between updates is kept: the gap between the position found and the one last
// set goes into drift_. From 0 with offset 100, a node set to 25 and then pushed to 35 has drift
// 10, and lands on 10 + 50 = 60 at progress 0.5. Two moves on one node thus add up.
void MoveBy::update(float progress) {
  if (!target_) return;
  const Vec2 current = target_->position();
  drift_ = drift_ + (current - previous_);
  const Vec2 next = progress >= 1.0f ? endPosition() + drift_ : start_ + drift_ + offset_ * progress;
  target_->setPosition(next);
  previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }

// Copies the goal, not offset_, which depends on where the node stood at start.
MoveTo* MoveTo::clone() const { return create(duration(), end_); }

// The base call must come first, since it fills start_.
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  offset_ = end_ - start_;
}

// Negative counts become 0, which gives a straight move with no lift.
JumpBy* JumpBy::create(float duration, Vec2 offset, float height, int jumps) {
  return autoreleased(new JumpBy(duration, offset, height, jumps < 0 ? 0 : jumps));
}

JumpBy* JumpBy::clone() const { return create(duration(), offset_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->position();
  drift_ = Vec2();
}

void JumpBy::update(float progress) {
  if (!target_) return;
  const Vec2 current = target_->position();
  drift_ = drift_ + (current - previous_);
  const float hop = std::fmod(progress * static_cast<float>(jumps_), 1.0f);
  // 4 * hop * (1 - hop) is a parabola: 0 at both ends and 1 at the middle. With 2 jumps of height
  // 50, progress 0.125 gives hop 0.25 and lift 37.5, and progress 0.25 the peak of 50.
  const float lift = progress >= 1.0f ? 0.0f : height_ * 4.0f * hop * (1.0f - hop);
  const Vec2 next = start_ + drift_ + Vec2(offset_.x * progress, offset_.y * progress + lift);
  target_->setPosition(next);
  previous_ = next;
}

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

RotateTo* RotateTo::clone() const { return create(duration(), end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->rotation();
  // Reduced to the shorter way round: from 350 to 10 the difference is -340, which becomes +20, so
  // the node turns on to 370.
  change_ = std::fmod(end_ - start_, 360.0f);
  if (change_ > 180.0f) change_ -= 360.0f;
  if (change_ < -180.0f) change_ += 360.0f;
}

void RotateTo::update(float progress) {
  if (!target_) return;
  float angle = start_ + change_ * progress;
  // The short way may end a full turn away from the angle asked for; else land on it exactly.
  if (progress >= 1.0f && std::fabs(angle - end_) < 1e-3f) angle = end_;
  target_->setRotation(angle);
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

RotateBy* RotateBy::clone() const { return create(duration(), change_); }

// Takes change_ as given, so 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->rotation();
}

// Set from start_, so rotation applied by others meanwhile is overwritten, unlike position in
// MoveBy.
void RotateBy::update(float progress) {
  if (target_) target_->setRotation(start_ + change_ * progress);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const { return create(duration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}

void ScaleTo::update(float progress) {
  if (!target_) return;
  // The end is set directly, since start + (end - start) in float may miss it slightly.
  if (progress >= 1.0f) {
    target_->setScale(endX_, endY_);
    return;
  }
  target_->setScale(startX_ + (endX_ - startX_) * progress, startY_ + (endY_ - startY_) * progress);
}

}  // namespace engine

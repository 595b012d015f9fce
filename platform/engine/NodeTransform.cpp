// Node: geometry, transforms and space conversions.
#include "platform/engine/Node.h"
#include "platform/engine/Touch.h"

#include <cmath>
#include <numbers>

namespace engine {

// Only this node's matrix is marked: children's matrices are relative to their parent, and world
// matrices are multiplied up afresh on each request, so neither goes stale.
void Node::markTransformDirty() {
  transformDirty_ = true;
  markDirty();
}

void Node::setPosition(Vec2 position) {
  // An unchanged value returns early, which keeps the cached matrix and asks for no new frame.
  if (position == position_) return;
  position_ = position;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  if (anchor == anchor_) return;
  anchor_ = anchor;
  markTransformDirty();
}

Vec2 Node::anchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
  if (scaleX == scaleX_ && scaleY == scaleY_) return;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }

void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4& transform) {
  additionalTransform_ = transform;
  markTransformDirty();
}

void Node::clearAdditionalTransform() {
  if (!additionalTransform_) return;
  additionalTransform_.reset();
  markTransformDirty();
}

const Mat4& Node::nodeToParentTransform() const {
  if (!transformDirty_) return transform_;
  // Clockwise degrees in a y-up space.
  const double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
  const float cosine = static_cast<float>(std::cos(radians));
  const float sine = static_cast<float>(std::sin(radians));
  // (a, b) is where the content x axis points in the parent, (c, d) the y axis. At rotation 90 and
  // scale 1, cosine is 0 and sine -1, so (1, 0) goes to (0, -1): clockwise.
  const float a = cosine * scaleX_;
  const float b = sine * scaleX_;
  const float c = -sine * scaleY_;
  const float d = cosine * scaleY_;
  const Vec2 anchor = anchorPointInPoints();
  // Solves for the shift that puts the anchor on position_. With size 100 x 40, anchor (0.5, 0.5),
  // scale 2, no rotation and position (200, 100), tx is 200 - 100 = 100 and ty is 100 - 40 = 60.
  const float tx = position_.x - (a * anchor.x + c * anchor.y);
  const float ty = position_.y - (b * anchor.x + d * anchor.y);
  transform_ = Mat4::affine(a, b, c, d, tx, ty);
  // Multiplied on the right, so it acts on content points before scale, rotation and shift.
  if (additionalTransform_) transform_ = transform_ * *additionalTransform_;
  transformDirty_ = false;
  return transform_;
}

Mat4 Node::nodeToWorldTransform() const {
  Mat4 world = nodeToParentTransform();
  // Each ancestor goes on the left, nearest first, since its transform applies after those below
  // it.
  for (const Node* p = parent_; p; p = p->parent_) world = p->nodeToParentTransform() * world;
  return world;
}

Mat4 Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Rect Node::boundingBox() const {
  return transformRect(nodeToParentTransform(), Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().transformPoint(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().transformPoint(nodePoint); }

// The anchor offset is in node units, so it comes off after the conversion here and goes on before
// it in convertToWorldSpaceAR().
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  return convertToNodeSpace(worldPoint) - anchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
  return convertToWorldSpace(nodePoint + anchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->location()) : Vec2();
}

}  // namespace engine

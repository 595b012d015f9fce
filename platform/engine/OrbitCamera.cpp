#include "platform/engine/OrbitCamera.h"

#include "platform/engine/Director.h"
#include "platform/engine/Node.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr double kDegrees = std::numbers::pi / 180.0;

// The director's eye distance in the node's units (its world scale taken out).
float eyeDistanceFor(const Node& node) {
  const Director* director = Director::instance();
  const float eye = director ? director->eyeDistance() : 1000.0f;
  Node* parent = node.parent();
  const Mat4 world = parent ? parent->nodeToWorldTransform() * Mat4::scaling(node.scaleX(), node.scaleY())
                            : Mat4::scaling(node.scaleX(), node.scaleY());
  const float area = std::fabs(world.at(0, 0) * world.at(1, 1) - world.at(0, 1) * world.at(1, 0));
  const float scale = std::sqrt(area);
  return scale > 1e-6f ? eye / scale : eye;
}
}  // namespace

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
  return autoreleased(new OrbitCamera(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

OrbitCamera* OrbitCamera::clone() const {
  return create(duration(), radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

Mat4 OrbitCamera::turnFor(Size contentSize, float angleZ, float angleX, float eyeDistance) {
  // Moving the camera by Z towards direction X is turning the node by -Z about
  // the in-plane axis at right angles to that direction.
  const double x = angleX * kDegrees;
  const Vec3 axis{static_cast<float>(-std::sin(x)), static_cast<float>(std::cos(x)), 0.0f};
  const float turn = static_cast<float>(-angleZ * kDegrees);
  const float cx = contentSize.width * 0.5f;
  const float cy = contentSize.height * 0.5f;
  return Mat4::translation(cx, cy) * Mat4::perspective(eyeDistance) * Mat4::rotation(axis, turn) *
         Mat4::translation(-cx, -cy);
}

void OrbitCamera::update(float progress) {
  if (!target_) return;
  const float angleZ = angleZ_ + deltaAngleZ_ * progress;
  const float angleX = angleX_ + deltaAngleX_ * progress;
  // A whole number of turns is no turn: keep such nodes on the flat path.
  const float rest = std::fmod(std::fabs(angleZ), 360.0f);
  if (rest < 1e-3f || 360.0f - rest < 1e-3f) {
    target_->clearAdditionalTransform();
    return;
  }
  target_->setAdditionalTransform(turnFor(target_->contentSize(), angleZ, angleX, eyeDistanceFor(*target_)));
}

}  // namespace engine

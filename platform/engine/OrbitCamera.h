// Turns a node in 3D, as a camera orbiting it would see it: the camera sits
// at angle Z from the line of sight, in the direction at angle X in the
// screen plane (X 0: to the right, X 90: above). Z 0 shows the node face-on;
// Z 90 with X 0 shows it edge-on as a vertical line (turned about its
// vertical axis), with X 90 as a horizontal line. The turn is seen in
// perspective from an eye facing the node's centre, as far away as the
// director's eye is from the view. The radius is accepted for the usual call
// shape; the turn is always about the node's centre.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/Mat4.h"

namespace engine {

class OrbitCamera : public ActionInterval {
 public:
  static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                             float angleX, float deltaAngleX);

  void update(float progress) override;
  [[nodiscard]] OrbitCamera* clone() const override;

  // The turn an orbit at these angles (degrees) gives a node of this size,
  // as an additional transform in its content space, seen from eyeDistance
  // (in the node's own units).
  [[nodiscard]] static Mat4 turnFor(Size contentSize, float angleZ, float angleX, float eyeDistance);

 private:
  OrbitCamera(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
              float deltaAngleX)
      : ActionInterval(duration),
        radius_(radius),
        deltaRadius_(deltaRadius),
        angleZ_(angleZ),
        deltaAngleZ_(deltaAngleZ),
        angleX_(angleX),
        deltaAngleX_(deltaAngleX) {}

  float radius_;
  float deltaRadius_;
  float angleZ_;
  float deltaAngleZ_;
  float angleX_;
  float deltaAngleX_;
};

}  // namespace engine

// A 4x4 transform (column vectors, column-major storage) for node transforms.
// Ordinary nodes use only its 2D affine part; OrbitCamera adds a 3D rotation
// that the renderer draws with perspective.
#pragma once

#include "platform/engine/Geometry.h"

#include <array>

namespace engine {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A homogeneous point: divide x and y by w to place it.
struct Vec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

struct Mat4 {
  // m[column * 4 + row]
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  [[nodiscard]] static Mat4 identity() { return {}; }
  [[nodiscard]] static Mat4 translation(float x, float y, float z = 0.0f);
  [[nodiscard]] static Mat4 scaling(float x, float y, float z = 1.0f);
  // Rotation by radians about a unit axis, counter-clockwise looking down the axis.
  [[nodiscard]] static Mat4 rotation(Vec3 axis, float radians);
  // Perspective seen from `eyeDistance` along +z: w = 1 - z / eyeDistance.
  [[nodiscard]] static Mat4 perspective(float eyeDistance);
  // The 2D affine transform x' = a x + c y + tx, y' = b x + d y + ty.
  [[nodiscard]] static Mat4 affine(float a, float b, float c, float d, float tx, float ty);

  Mat4 operator*(const Mat4& other) const;
  bool operator==(const Mat4&) const = default;

  [[nodiscard]] float at(int row, int column) const { return m[column * 4 + row]; }
  [[nodiscard]] Vec4 transformPoint(Vec3 p) const;
  // The point in the plane z = 0, placed (divided by w).
  [[nodiscard]] Vec2 transformPoint(Vec2 p) const;
  // True when z or perspective play a part (a 3D turn is in it).
  [[nodiscard]] bool is3D() const;
  // Inverse of a general matrix; identity when it is singular.
  [[nodiscard]] Mat4 inverse() const;
};

// The axis-aligned bounds of a rectangle after a transform (z dropped).
[[nodiscard]] Rect transformRect(const Mat4& transform, const Rect& rect);

}  // namespace engine

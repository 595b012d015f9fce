/*
 * Builds, combines, applies and inverts 4x4 transforms. The factories start from the identity that
 * a default Mat4 holds and fill in what differs; products then chain them, the right-hand matrix
 * acting on the point first. Points go through either as homogeneous values that keep w, or as
 * flat 2D points already divided by it. The bounds of a transformed rectangle are built on the
 * flat form.
 */
#include "platform/engine/Mat4.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mat4 Mat4::translation(float x, float y, float z) {
  Mat4 t;
  // Elements 12 to 14 are the last column, which is added to a point unscaled.
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  return t;
}

Mat4 Mat4::scaling(float x, float y, float z) {
  Mat4 s;
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  return s;
}

Mat4 Mat4::rotation(Vec3 axis, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // The axis must have length 1, or the result also stretches. About (0, 0, 1) by a quarter turn,
  // m[0] is 0, m[1] is 1 and m[4] is -1, so (1, 0) goes to (0, 1).
  const float t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Mat4 r;
  r.m = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
         t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
         t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
         0,                 0,                 0,                 1};
  return r;
}

Mat4 Mat4::affine(float a, float b, float c, float d, float tx, float ty) {
  Mat4 r;
  // Written column by column: each group of four is a column, not a row as it reads on the page.
  r.m = {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      // Row of this matrix times column of o. translation(10, 0) * scaling(2, 2) takes (3, 0) to
      // (16, 0); the other way round it gives (26, 0).
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
      r.m[col * 4 + row] = sum;
    }
  }
  return r;
}

Mat4 Mat4::perspective(float eyeDistance) {
  Mat4 p;
  // Row 3, column 2, so z feeds into w. With an eye at 1000, a point at z = 500 gets w = 0.5 and
  // is placed twice as far from the origin. A distance of zero or less gives the identity, so no
  // perspective.
  p.m[11] = eyeDistance > 0.0f ? -1.0f / eyeDistance : 0.0f;
  return p;
}

Vec4 Mat4::transformPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

Vec2 Mat4::transformPoint(Vec2 p) const {
  const float x = m[0] * p.x + m[4] * p.y + m[12];
  const float y = m[1] * p.x + m[5] * p.y + m[13];
  const float w = m[3] * p.x + m[7] * p.y + m[15];
  // Affine matrices give w = 1 and skip the division. A w of 0 has no finite place, so the
  // undivided point is returned in place of infinities.
  if (w == 1.0f || w == 0.0f) return {x, y};
  return {x / w, y / w};
}

bool Mat4::is3D() const {
  // m[10] is left out on purpose: a z scale alone cannot move a point of the plane z = 0. The
  // comparisons are exact, so a tiny rounding remainder in the others counts as 3D.
  return m[2] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f || m[14] != 0.0f || m[3] != 0.0f ||
         m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
}

Mat4 Mat4::inverse() const {
  const auto& a = m;
  // Holds the cofactors already transposed, which become the inverse once divided by the
  // determinant.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing four cofactors from above. For scaling(2, 4) inv[0] is
  // 4 and det is 8, so the first element of the result is 0.5.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // A caller cannot tell this identity from a real inverse. Only an exact zero or a non-finite
  // value is caught; a nearly singular matrix is still inverted.
  if (det == 0.0f || !std::isfinite(det)) return {};
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

Rect transformRect(const Mat4& transform, const Rect& rect) {
  // All four corners are needed, since a turn can make any of them the extreme one. A 10 by 20
  // rectangle at the origin, turned a quarter counter-clockwise, gets bounds from (-20, 0) with
  // width 20 and height 10.
  const Vec2 corners[4] = {transform.transformPoint(Vec2(rect.minX(), rect.minY())),
                           transform.transformPoint(Vec2(rect.maxX(), rect.minY())),
                           transform.transformPoint(Vec2(rect.minX(), rect.maxY())),
                           transform.transformPoint(Vec2(rect.maxX(), rect.maxY()))};
  // Starts from a corner, not from zero, so the bounds do not stretch to the origin.
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

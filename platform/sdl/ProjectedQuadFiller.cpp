/*
 * Draws by inverse mapping: for each screen pixel it works out where in the unit square, and so in
 * the texture, that pixel falls. The constructor does the work needed once per quad: it snaps and
 * checks the corners and stores the screen-to-square matrix, setting ok_ only at the end. fill
 * changes no member; it walks the rows of an area, narrows each with rowSpan, clears what lies
 * beside the span and hands the rest to the affine or the perspective row code.
 */
#include "platform/sdl/ProjectedQuadFiller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace sdl {

namespace {

// The 3 x 3 matrix (row major) taking the unit square's corners (0,0),
// (1,0), (1,1), (0,1) to the four points, or false when they span no area.
bool squareToQuad(const std::array<ProjectedQuadFiller::Corner, 4>& p, std::array<double, 9>& m) {
  const double x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y;
  const double x2 = p[2].x, y2 = p[2].y, x3 = p[3].x, y3 = p[3].y;
  // Both sums are zero for a parallelogram, where p0 + p2 equals p1 + p3. Then g and h stay
  // exactly 0 and p2 itself drops out: the matrix puts that corner at p1 + p3 - p0.
  const double sx = x0 - x1 + x2 - x3;
  const double sy = y0 - y1 + y2 - y3;
  double g = 0.0;
  double h = 0.0;
  // Within a thousandth of a pixel of a parallelogram: mapped as one.
  constexpr double kParallel = 1e-3;
  if (std::fabs(sx) > kParallel || std::fabs(sy) > kParallel) {
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(det) < 1e-9) return false;
    g = (sx * dy2 - dx2 * sy) / det;
    h = (dx1 * sy - sx * dy1) / det;
  }
  // With the last entry fixed at 1, (s, t) lands on x = (m0 s + m1 t + m2) / (g s + h t + 1). At
  // (1, 0) that is (x1 + g x1) / (1 + g) = x1.
  m = {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1.0};
  return true;
}

// The inverse up to a factor (the adjugate): enough for a homography.
bool inverted(const std::array<double, 9>& m, std::array<double, 9>& out) {
  // When g and h are 0, entries 6 and 7 come out as exactly 0 too; fill relies on that to
  // recognise an affine quad.
  out = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
         m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
         m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  const double det = m[0] * out[0] + m[1] * out[3] + m[2] * out[6];
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return false;
  for (double& value : out) value /= det;
  return true;
}

}  // namespace

ProjectedQuadFiller::ProjectedQuadFiller(const std::array<Corner, 4>& corners, Sampling sampling)
    : sampling_(sampling), offset_(sampling == Sampling::AtPixelCentres ? 0.5f : 0.0f), corners_(corners) {
  // LikeSdlTriangles drops fractions towards zero (10.9 to 10, -3.7 to -3) before the bounds and
  // the matrix are made, so both describe the snapped quad.
  for (Corner& c : corners_) {
    const bool onScreen = std::isfinite(c.x) && std::isfinite(c.y) && std::fabs(c.x) < 1e9f && std::fabs(c.y) < 1e9f;
    if (sampling_ == Sampling::LikeSdlTriangles && onScreen) {
      c.x = std::trunc(c.x);
      c.y = std::trunc(c.y);
    }
  }
  float minX = std::numeric_limits<float>::max();
  float minY = minX;
  float maxX = std::numeric_limits<float>::lowest();
  float maxY = maxX;
  uvMin_[0] = uvMin_[1] = std::numeric_limits<float>::max();
  uvMax_[0] = uvMax_[1] = std::numeric_limits<float>::lowest();
  for (const Corner& c : corners_) {
    // An early return here or below leaves ok_ false, and fill then writes its whole area
    // transparent.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.u) || !std::isfinite(c.v)) return;
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
    uvMin_[0] = std::min(uvMin_[0], c.u);
    uvMax_[0] = std::max(uvMax_[0], c.u);
    uvMin_[1] = std::min(uvMin_[1], c.v);
    uvMax_[1] = std::max(uvMax_[1], c.v);
  }
  constexpr float kFarthest = 1 << 24;  // far past any drawable
  if (maxX - minX > kFarthest || maxY - minY > kFarthest) return;
  std::array<double, 9> toQuad{};
  if (!squareToQuad(corners_, toQuad) || !inverted(toQuad, toUnit_)) return;
  // Rounded outwards with right and bottom excluded: a quad from x = 2.3 to 7.1 gets 2 to 8, which
  // is pixels 2 to 7.
  bounds_ = {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
             static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))};
  ok_ = !bounds_.isEmpty();
}

void ProjectedQuadFiller::fillAffineRow(uint32_t* out, int left, int right, const RowLine& line,
                                        const TexelMap& map, const ConstPixels& texture, Tint tint,
                                        const TexelBox& box, RowFill rows) const {
  // s and t, and so the texel, go linearly along the row: the pixels inside
  // are the run where s and t are both in [0, 1), found from the ends
  // inward with the very test the other rows use.
  const auto at = [&](int x) { return static_cast<float>(x) + offset_; };
  const auto inside = [&](int x) {
    const float s = line.s + line.ds * at(x);
    const float t = line.t + line.dt * at(x);
    return s >= 0.0f && s < 1.0f && t >= 0.0f && t < 1.0f;
  };
  float from = static_cast<float>(left);
  float to = static_cast<float>(right);
  for (const auto& [start, step] : {std::pair{line.s, line.ds}, std::pair{line.t, line.dt}}) {
    if (step == 0.0f) {
      // A constant coordinate outside [0, 1) empties the run. The other coordinate can only raise
      // from and lower to, so it stays empty.
      if (!(start >= 0.0f && start < 1.0f)) from = to;
      continue;
    }
    // The x where the coordinate reaches 0 and 1. With start -0.25, step 0.125 and offset 0.5
    // these are 1.5 and 9.5; widened below they give 0 to 11, and the inside test trims that to
    // pixels 2 to 9. A negative step swaps the two, hence the min and max.
    const float a = (0.0f - start) / step - offset_;
    const float b = (1.0f - start) / step - offset_;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
  }
  // If no run is found, both stay at right: the first clear covers the whole span and fillTexelRow
  // gets an empty range.
  int first = right;
  int last = right;
  if (from < to) {
    first = std::clamp(static_cast<int>(std::floor(from)) - 1, left, right);
    last = std::clamp(static_cast<int>(std::ceil(to)) + 1, first, right);
    while (first < last && !inside(first)) ++first;
    while (last > first && !inside(last - 1)) --last;
  }
  std::fill(out, out + (first - left), 0u);
  std::fill(out + (last - left), out + (right - left), 0u);
  // The texel along the row: u = u0 + du * x, v likewise.
  const TexelRow row{texture.data,
                     texture.pitch,
                     map.uA + line.s * map.uS + line.t * map.uT,
                     line.ds * map.uS + line.dt * map.uT,
                     map.vA + line.s * map.vS + line.t * map.vT,
                     line.ds * map.vS + line.dt * map.vT,
                     offset_,
                     box.firstX,
                     box.lastX,
                     box.firstY,
                     box.lastY};
  fillTexelRow(out + (first - left), first, last, row, tint, rows);
}

// Intersects the row's line with the four edges and keeps the outermost crossings, so the corners
// may run either way round.
bool ProjectedQuadFiller::rowSpan(float lineY, int& left, int& right) const {
  float from = std::numeric_limits<float>::max();
  float to = std::numeric_limits<float>::lowest();
  for (size_t i = 0; i < corners_.size(); ++i) {
    const Corner& a = corners_[i];
    const Corner& b = corners_[(i + 1) % corners_.size()];
    // Only an edge wholly above or below the line is skipped; one that just touches it with an end
    // still counts.
    if ((lineY < a.y && lineY < b.y) || (lineY > a.y && lineY > b.y)) continue;
    // A level edge lying on the line would divide by zero below, so both its ends are taken
    // instead.
    if (a.y == b.y) {
      from = std::min({from, a.x, b.x});
      to = std::max({to, a.x, b.x});
      continue;
    }
    const float x = a.x + (b.x - a.x) * (lineY - a.y) / (b.y - a.y);
    from = std::min(from, x);
    to = std::max(to, x);
  }
  // Still the starting extremes, because no edge met the line.
  if (from > to) return false;
  // Widened by a pixel each way: the pixels themselves tell in from out.
  left = static_cast<int>(std::floor(from)) - 1;
  // right is excluded, so crossings at 12.6 and 30.2 give left 11 and right 33, with pixel 32 the
  // last one tested.
  right = static_cast<int>(std::ceil(to)) + 2;
  return true;
}

void ProjectedQuadFiller::fill(const ConstPixels& texture, Tint tint, const Pixels& target, const Area& area,
                               RowFill rows) const {
  const int width = area.right - area.left;
  if (width <= 0 || area.bottom <= area.top) return;
  // from and to are screen positions, while row points at the pixel for area.left.
  const auto clearRow = [&](uint32_t* row, int from, int to) {
    if (to > from) std::memset(row + (from - area.left), 0, static_cast<size_t>(to - from) * sizeof(uint32_t));
  };
  const bool drawable = ok_ && texture.data != nullptr && texture.width > 0 && texture.height > 0;
  const float texW = static_cast<float>(texture.width);
  const float texH = static_cast<float>(texture.height);
  // Texels the quad's own rectangle of the texture holds: nothing from beside it.
  const int firstX = std::clamp(static_cast<int>(std::floor(uvMin_[0] * texW)), 0, texture.width - 1);
  // The last texel is the one before the rounded-up edge: u from 0.25 to 0.5 on a texture 64 wide
  // allows texels 16 to 31. The lower limit firstX keeps one texel when the range has no width.
  const int lastX = std::clamp(static_cast<int>(std::ceil(uvMax_[0] * texW)) - 1, firstX, texture.width - 1);
  const int firstY = std::clamp(static_cast<int>(std::floor(uvMin_[1] * texH)), 0, texture.height - 1);
  const int lastY = std::clamp(static_cast<int>(std::ceil(uvMax_[1] * texH)) - 1, firstY, texture.height - 1);
  // Texture coordinates over the unit square, in texels (the corners' on
  // whole texels, as SDL takes them).
  std::array<float, 4> u{};
  std::array<float, 4> v{};
  const bool wholeTexels = sampling_ == Sampling::LikeSdlTriangles;
  for (size_t i = 0; i < corners_.size(); ++i) {
    u[i] = wholeTexels ? std::trunc(corners_[i].u * texW) : corners_[i].u * texW;
    v[i] = wholeTexels ? std::trunc(corners_[i].v * texH) : corners_[i].v * texH;
  }
  // u = uA + s uS + t uT + s t uST, which gives each corner its own value; at (1, 1) the terms add
  // up to u[2]. uST is 0 when the corners' coordinates form a parallelogram, as with 0, 64, 64, 0.
  const float uA = u[0], uS = u[1] - u[0], uT = u[3] - u[0], uST = u[0] - u[1] + u[2] - u[3];
  const float vA = v[0], vS = v[1] - v[0], vT = v[3] - v[0], vST = v[0] - v[1] + v[2] - v[3];
  const std::array<double, 9>& m = toUnit_;
  const bool affine = m[6] == 0.0 && m[7] == 0.0;

  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = target.data + static_cast<std::ptrdiff_t>(y - area.top) * target.pitch;
    const float lineY = static_cast<float>(y) + offset_;
    int left = 0;
    int right = 0;
    if (!drawable || !rowSpan(lineY, left, right)) {
      clearRow(row, area.left, area.right);
      continue;
    }
    // After both clamps area.left <= left <= right <= area.right, so the two clears and the row
    // fill together cover the row once, without overlap. A span wholly beside the area becomes
    // empty and the clears do it all.
    left = std::clamp(left, area.left, area.right);
    right = std::clamp(right, left, area.right);
    clearRow(row, area.left, left);
    clearRow(row, right, area.right);
    // Each pixel from its own x (not summed along the row): a pixel comes out
    // the same whatever part of the quad is filled.
    const auto sRow = static_cast<float>(m[1] * lineY + m[2]);
    const auto tRow = static_cast<float>(m[4] * lineY + m[5]);
    const auto wRow = static_cast<float>(m[7] * lineY + m[8]);
    const auto ds = static_cast<float>(m[0]);
    const auto dt = static_cast<float>(m[3]);
    const auto dw = static_cast<float>(m[6]);
    // In an affine quad w does not change with x, so one division serves the whole row.
    const float wInverseAffine = affine ? 1.0f / wRow : 0.0f;
    // Without a varying w or an s t term the texel position is linear in x, which fillAffineRow
    // needs to find its run from the ends.
    if (affine && uST == 0.0f && vST == 0.0f) {
      fillAffineRow(row + (left - area.left), left, right, {sRow * wInverseAffine, ds * wInverseAffine,
                                                             tRow * wInverseAffine, dt * wInverseAffine},
                    {uA, uS, uT, vA, vS, vT}, texture, tint, {firstX, lastX, firstY, lastY}, rows);
      continue;
    }
    const PerspectiveRow perspective{texture.data, texture.pitch, sRow, ds, tRow, dt, wRow, dw, offset_, affine,
                                     wInverseAffine, uA, uS, uT, uST, vA, vS, vT, vST, firstX, lastX, firstY, lastY};
    // Takes the remaining quads: those in true perspective, and affine ones whose texture corners
    // leave an s t term.
    fillPerspectiveRow(row + (left - area.left), left, right, perspective, tint, rows);
  }
}

}  // namespace sdl

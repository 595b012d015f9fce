// Software rendering only: fills a textured, tinted quad seen in perspective
// (a card turned in 3D, or one rotated flat) into ARGB pixels, one span per
// row. The texture follows the perspective exactly: the mapping from screen
// to texture is the homography of the four corners, so no strips are needed.
// Texels are taken nearest, in one of two ways: as SDL's software renderer
// draws triangles (corners on whole pixels and texels, each pixel sampled at
// its top-left point), or at each pixel's centre. Pixels outside the quad
// come out fully transparent.
//
//   ProjectedQuadFiller filler(corners, ProjectedQuadFiller::Sampling::AtPixelCentres);
//   if (filler.ok()) filler.fill(texture, tint, target, area);
#pragma once

#include "platform/engine/RendererFrame.h"
#include "platform/sdl/TexelRows.h"

#include <array>
#include <cstdint>

namespace sdl {

class ProjectedQuadFiller {
 public:
  // One corner: position in pixels (y down), texture coordinates 0..1.
  struct Corner {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
  };
  // Straight-alpha ARGB8888 pixels; pitch in pixels.
  template <class Pixel>
  struct PixelsOf {
    Pixel* data = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
  };
  using Pixels = PixelsOf<uint32_t>;
  using ConstPixels = PixelsOf<const uint32_t>;
  // Whole pixels, right and bottom excluded.
  using Area = engine::PixelRect;
  using Tint = TexelTint;

  enum class Sampling { LikeSdlTriangles, AtPixelCentres };

  // Corners in order around the quad (either way round): the texture's
  // (u, v) of each lands on its (x, y).
  ProjectedQuadFiller(const std::array<Corner, 4>& corners, Sampling sampling);

  // False for a quad of no area (a card seen edge-on) or a bad one.
  [[nodiscard]] bool ok() const { return ok_; }
  // The pixels the quad may touch (empty when !ok()).
  [[nodiscard]] Area bounds() const { return bounds_; }
  // Writes every pixel of area (in screen pixels) into target, whose first
  // pixel is area's top left: the tinted texel inside the quad, transparent
  // black outside it. OneByOne is the reference the vector rows must match.
  void fill(const ConstPixels& texture, Tint tint, const Pixels& target, const Area& area,
            RowFill rows = RowFill::Fastest) const;

 private:
  // One row of an affine quad: s = s + ds * x and t = t + dt * x.
  struct RowLine {
    float s, ds, t, dt;
  };
  // Texel coordinates over the unit square: u = uA + s * uS + t * uT, v likewise.
  struct TexelMap {
    float uA, uS, uT, vA, vS, vT;
  };
  // The texels that may be taken.
  struct TexelBox {
    int firstX, lastX, firstY, lastY;
  };
  // Pixels left..right of a row of an affine quad (out is left's).
  void fillAffineRow(uint32_t* out, int left, int right, const RowLine& line, const TexelMap& map,
                     const ConstPixels& texture, Tint tint, const TexelBox& box, RowFill rows) const;
  // The x range where the row's line crosses the quad, widened to whole
  // pixels; false when it misses it.
  [[nodiscard]] bool rowSpan(float lineY, int& left, int& right) const;

  bool ok_ = false;
  Sampling sampling_;
  float offset_ = 0.0f;  // where in its pixel a pixel is sampled
  std::array<Corner, 4> corners_{};
  Area bounds_;
  // Screen (x, y, 1) to the unit square's homogeneous (s, t, w).
  std::array<double, 9> toUnit_{};
  float uvMin_[2] = {0.0f, 0.0f};
  float uvMax_[2] = {0.0f, 0.0f};
};

}  // namespace sdl

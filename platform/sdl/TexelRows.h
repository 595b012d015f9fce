// The inner loop of the span filler for quads whose texels go linearly
// along a row (rotated, not turned in perspective): pixel x of the run takes
// texel (u0 + du * px, v0 + dv * px), px = x + offset, each coordinate
// truncated and kept to its box, then tinted. Eight pixels at a time with
// AVX2 where the processor has it; the same operations in the same order as
// one pixel at a time, so either way gives the same pixels.
//
//   sdl::TexelRow row{texels, pitch, u0, du, v0, dv, offset, box};
//   sdl::fillTexelRow(out, first, last, row, tint, sdl::RowFill::Fastest);
#pragma once

#include <cstdint>

namespace sdl {

struct TexelRow {
  const uint32_t* texels = nullptr;
  int pitch = 0;  // in texels
  float u0 = 0.0f;
  float du = 0.0f;
  float v0 = 0.0f;
  float dv = 0.0f;
  float offset = 0.0f;  // where in its pixel a pixel is sampled
  // The texels that may be taken (first <= last).
  int firstX = 0;
  int lastX = 0;
  int firstY = 0;
  int lastY = 0;
};

// Each channel times the tint's, over 255, truncated (as SDL modulates).
struct TexelTint {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  [[nodiscard]] bool isWhite() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// A row of a quad turned in perspective: pixel x's homogeneous point on the
// unit square is (s0 + ds * px, t0 + dt * px, w0 + dw * px), px = x + offset
// (w taken as 1 / affineInverse when affine). Inside the square, (su, tv) =
// (s / w, t / w) in [0, 1), it takes the texel at u = uA + su * uS + tv * uT
// + su * tv * uST (v likewise), truncated and kept to its box, then tinted;
// outside it the pixel is clear.
struct PerspectiveRow {
  const uint32_t* texels = nullptr;
  int pitch = 0;  // in texels
  float s0 = 0.0f;
  float ds = 0.0f;
  float t0 = 0.0f;
  float dt = 0.0f;
  float w0 = 1.0f;
  float dw = 0.0f;
  float offset = 0.0f;
  bool affine = false;
  float affineInverse = 1.0f;
  float uA = 0.0f, uS = 0.0f, uT = 0.0f, uST = 0.0f;
  float vA = 0.0f, vS = 0.0f, vT = 0.0f, vST = 0.0f;
  int firstX = 0;
  int lastX = 0;
  int firstY = 0;
  int lastY = 0;
};

enum class RowFill { Fastest, OneByOne };

// One texel tinted.
[[nodiscard]] uint32_t tintedTexel(uint32_t texel, TexelTint tint);

// Pixels first..last (excluded) into out, whose first pixel is pixel first.
void fillTexelRow(uint32_t* out, int first, int last, const TexelRow& row, TexelTint tint, RowFill fill);

// Pixels first..last (excluded) of a perspective row into out, as fillTexelRow.
void fillPerspectiveRow(uint32_t* out, int first, int last, const PerspectiveRow& row, TexelTint tint, RowFill fill);

// Whether fillTexelRow's Fastest takes the vector path on this processor.
[[nodiscard]] bool texelRowsUseVectors();

}  // namespace sdl

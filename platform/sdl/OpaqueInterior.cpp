/*
 * Finds a rectangle of fully opaque pixels in a picture and splits the area around it into four
 * parts. The search takes the longest opaque run of the middle row and grows it up and down at
 * that fixed width, so the result need not be the largest such rectangle.
 */
#include "platform/sdl/OpaqueInterior.h"

#include <cstddef>

namespace sdl {

namespace {

bool opaque(uint32_t pixel) { return (pixel >> 24) == 0xffu; }

// The pitch counts pixels, not bytes.
const uint32_t* rowOf(const ProjectedQuadFiller::ConstPixels& pixels, int y) {
  return pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
}

bool opaqueBetween(const uint32_t* row, int from, int to) {
  for (int x = from; x < to; ++x) {
    if (!opaque(row[x])) return false;
  }
  return true;
}

}  // namespace

SDL_Rect opaqueInterior(const ProjectedQuadFiller::ConstPixels& pixels) {
  if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0) return {};
  const uint32_t* middle = rowOf(pixels, pixels.height / 2);
  int left = 0;
  int right = 0;
  for (int x = 0; x < pixels.width;) {
    if (!opaque(middle[x])) {
      ++x;
      continue;
    }
    int end = x;
    while (end < pixels.width && opaque(middle[end])) ++end;
    // Of equally long runs the leftmost stays.
    if (end - x > right - left) {
      left = x;
      right = end;
    }
    x = end;
  }
  if (right == left) return {};
  int top = pixels.height / 2;
  int bottom = top + 1;
  while (top > 0 && opaqueBetween(rowOf(pixels, top - 1), left, right)) --top;
  while (bottom < pixels.height && opaqueBetween(rowOf(pixels, bottom), left, right)) ++bottom;
  const long long area = static_cast<long long>(right - left) * (bottom - top);
  const long long whole = static_cast<long long>(pixels.width) * pixels.height;
  // A 100 x 100 picture needs at least 2500 interior pixels, besides the fixed minimum.
  if (area < kLeastInteriorPixels || area * 4 < whole) return {};
  return {left, top, right - left, bottom - top};
}

// The parts do not overlap, and some may be empty. With an empty interior at (0, 0) the second
// part is the whole picture.
std::array<SDL_Rect, 4> partsAround(const SDL_Rect& interior, int width, int height) {
  const int bottom = interior.y + interior.h;
  const int right = interior.x + interior.w;
  return {SDL_Rect{0, 0, width, interior.y}, SDL_Rect{0, bottom, width, height - bottom},
          SDL_Rect{0, interior.y, interior.x, interior.h}, SDL_Rect{right, interior.y, width - right, interior.h}};
}

}  // namespace sdl

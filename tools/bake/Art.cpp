/*
 * Turns a tier into pixel sizes: tierFor supplies the tier's measures, falling back to 512 for an
 * unlisted size, and the other functions return closures that keep their arguments and compute a
 * size once a tier is passed in.
 */
#include "tools/bake/Art.h"

#include <algorithm>
#include <cmath>

namespace bake {

Tier tierFor(int size) {
  switch (size) {
    case 4096:
      return {4096, 2048, 256, 1920};
    case 2048:
      return {2048, 1200, 155, 1020};
    case 1024:
      return {1024, 600, 76, 508};
    default:
      return {512, 320, 40, 252};
  }
}

// Each side is at least 2 pixels: 0.001 of the 512 tier's 320 rounds to 0 and becomes 2.
SizeFn byS(double w, double h) {
  return [w, h](const Tier& t) {
    return std::pair<int, int>{std::max(2, int(std::lround(w * t.S))), std::max(2, int(std::lround(h * t.S)))};
  };
}

// Both sides follow from the card width: portrait at 2048 with grow 1 gives 155 x 248.
SizeFn cardSized(bool portrait, double grow) {
  return [portrait, grow](const Tier& t) {
    const double w = t.cardW * grow;
    return std::pair<int, int>{int(std::lround(w)), int(std::lround(t.cardW * (portrait ? 1.6 : 1.2) * grow))};
  };
}

SizeFn fixedPx(int w, int h) {
  return [w, h](const Tier&) { return std::pair<int, int>{w, h}; };
}

}  // namespace bake

/*
 * Finds the rectangle of fully opaque pixels within a picture, and splits what lies around it into
 * parts. The pictures are computed pixel by pixel from a function of the place, and the rectangle
 * found is compared with one worked out by hand. The splitting is checked by counting how often
 * each pixel is covered by the interior and its parts together.
 */
#include "platform/sdl/OpaqueInterior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The three differ in alpha: full, about half and none. The first two share their colour, so only
// the alpha byte can tell them apart.
constexpr uint32_t kOpaque = 0xff336699u;
constexpr uint32_t kHalf = 0x80336699u;
constexpr uint32_t kClear = 0u;

// width x height pixels, each from its place.
std::vector<uint32_t> picture(int width, int height, const std::function<uint32_t(int, int)>& at) {
  // Row after row without gaps, so the row length handed to opaqueInterior is simply the width.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(at(x, y));
  }
  return pixels;
}

// Position counts even for an empty rectangle, so a picture without an interior must give all
// zeros.
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(OpaqueInterior, FindsTheOpaqueMiddleOfCardLikePictures) {
  struct Case {
    std::string name;
    int width, height;
    std::function<uint32_t(int, int)> at;
    SDL_Rect interior;  // empty: none
  };
  // The card's middle rows are opaque from column 1 to 98, which is 98 wide. The clear corners cut
  // that run in rows 0 to 5 and 134 to 139, leaving rows 6 to 133, which is 128 high.
  const std::vector<Case> cases = {
      {"a card: see-through rim, clear corners 6 deep", 100, 140,
       [](int x, int y) {
         if ((x < 6 || x >= 94) && (y < 6 || y >= 134)) return kClear;
         return x == 0 || x == 99 || y == 0 || y == 139 ? kHalf : kOpaque;
       },
       {1, 6, 98, 128}},
      {"opaque all over", 80, 80, [](int, int) { return kOpaque; }, {0, 0, 80, 80}},
      {"see-through all over", 80, 80, [](int, int) { return kHalf; }, {}},
      {"too small to be worth it", 60, 60, [](int, int) { return kOpaque; }, {}},
      {"a thin opaque band in much clear", 200, 200, [](int, int y) { return y >= 90 && y < 110 ? kOpaque : kClear; }, {}},
      {"the longer of two runs across the middle", 120, 100,
       [](int x, int) { return x == 30 ? kHalf : kOpaque; },
       {31, 0, 89, 100}},
      {"a hole above the middle stops the rows there", 100, 100,
       [](int x, int y) { return x == 50 && y == 20 ? kHalf : kOpaque; },
       {0, 21, 100, 79}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> pixels = picture(c.width, c.height, c.at);
    const SDL_Rect found = sdl::opaqueInterior({pixels.data(), c.width, c.width, c.height});
    EXPECT_TRUE(sameRect(found, c.interior))
        << c.name << ": " << found.x << "," << found.y << " " << found.w << "x" << found.h;
  }
}

TEST(OpaqueInterior, PartsAroundAndTheInteriorCoverTheWholeOnce) {
  constexpr int kWidth = 30;
  constexpr int kHeight = 20;
  // One interior with space on all sides, then ones that touch two or four edges, where some sides
  // have nothing left to cover.
  for (const SDL_Rect interior : {SDL_Rect{3, 4, 20, 10}, SDL_Rect{0, 0, kWidth, kHeight}, SDL_Rect{0, 5, kWidth, 3},
                                  SDL_Rect{7, 0, 5, kHeight}}) {
    std::vector<int> covered(kWidth * kHeight, 0);
    std::vector<SDL_Rect> all{interior};
    for (const SDL_Rect& part : sdl::partsAround(interior, kWidth, kHeight)) all.push_back(part);
    for (const SDL_Rect& r : all) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ++covered[static_cast<size_t>(y * kWidth + x)];
      }
    }
    // A 0 is a gap between the parts, a 2 an overlap.
    for (const int times : covered) ASSERT_EQ(times, 1) << interior.x << "," << interior.y;
  }
}

}  // namespace

// A part of SDL's linear stretch made alone has, bit for bit, the pixels of
// that part of the whole stretch: scaled up and down, at fractions, near the
// edges, from a rectangle within a larger source.
#include "platform/sdl/LinearStretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using sdl::SurfacePtr;

// Four bytes to a pixel, which the byte offsets and compare lengths below count on. Null when SDL
// cannot make the surface, as partAgainstWhole checks.
SurfacePtr surfaceOf(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The first row of part that differs from the whole stretch, or "".
std::string partAgainstWhole(const SDL_Surface& source, SDL_Rect sourceRect, int width, int height,
                             const SDL_Rect& part) {
  const SurfacePtr whole = surfaceOf(width, height);
  const SurfacePtr made = surfaceOf(part.w, part.h);
  if (!whole || !made) return "no surface";
  // A null target rectangle makes SDL fill the whole target, so the scale is sourceRect to width x
  // height. SDL asks for a source that is not const, hence the cast.
  if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(&source), &sourceRect, whole.get(), nullptr) != 0) {
    return std::string("SDL: ") + SDL_GetError();
  }
  if (!sdl::stretchLinearPart(source, sourceRect, width, height, part, *made)) return "refused";
  for (int y = 0; y < part.h; ++y) {
    // Rows are found by pitch, which may be more than width * 4. Only part.w * 4 bytes are
    // compared, so padding never counts.
    const auto* ours = static_cast<const uint8_t*>(made->pixels) + y * made->pitch;
    // Row y of the part is row part.y + y of the whole, from pixel part.x on. For a part at 10,47
    // the first row is compared with row 47 from byte 40.
    const auto* sdls = static_cast<const uint8_t*>(whole->pixels) + (part.y + y) * whole->pitch + part.x * 4;
    if (std::memcmp(ours, sdls, static_cast<size_t>(part.w) * 4) != 0) return "row " + std::to_string(y);
  }
  return "";
}

// The same size and seed give the same pixels on each run, since the sequence of std::mt19937 is
// fixed by the standard. Alpha bytes are noise too, so the comparisons cover all four channels.
SurfacePtr noise(int width, int height, unsigned seed) {
  SurfacePtr surface = surfaceOf(width, height);
  std::mt19937 random(seed);
  auto* bytes = static_cast<uint8_t*>(surface->pixels);
  for (int i = 0; i < surface->h * surface->pitch; ++i) bytes[i] = static_cast<uint8_t>(random());
  return surface;
}

TEST(LinearStretch, APartHasThePixelsOfThatPartOfTheWholeStretch) {
  struct Case {
    const char* name;
    SDL_Rect source;
    int width, height;
    // In pixels of the stretched picture, not of the source: 100 + 30 = 130 and 80 + 17 = 97 end
    // just at the far corner of a 130x97 stretch.
    SDL_Rect part;
  };
  const Case cases[] = {
      {"a backdrop scaled down, the window's middle", {0, 0, 256, 256}, 220, 220, {10, 47, 200, 125}},
      {"scaled up, touching every edge", {0, 0, 40, 30}, 130, 97, {0, 0, 130, 97}},
      {"scaled up, the last rows and columns", {0, 0, 40, 30}, 130, 97, {100, 80, 30, 17}},
      {"the first column and row only", {0, 0, 40, 30}, 130, 97, {0, 0, 1, 1}},
      {"a rectangle of a sheet, not scaled", {13, 7, 50, 40}, 50, 40, {5, 5, 20, 30}},
      {"the smallest source", {3, 3, 2, 2}, 77, 5, {30, 1, 40, 3}},
      {"scaled down hard", {0, 0, 300, 200}, 7, 3, {2, 1, 4, 2}},
      {"a whole window, made in bands by workers beside the caller", {0, 0, 300, 270}, 1000, 700, {0, 0, 1000, 700}},
      {"a large uneven part, in bands", {5, 9, 290, 251}, 1111, 777, {3, 5, 997, 611}},
  };
  // Large enough for each rectangle in the table: the furthest right edge is 300 and the lowest
  // bottom edge 270.
  const SurfacePtr source = noise(320, 280, 7);
  for (const Case& c : cases) {
    EXPECT_EQ(partAgainstWhole(*source, c.source, c.width, c.height, c.part), "") << c.name;
  }
}

// A source rectangle of up to rectW x rectH (near the corner) stretched to
// up to outSide x outSide, and a part of that.
struct RandomStretch {
  SDL_Rect rect;
  int width, height;
  SDL_Rect part;

  RandomStretch(std::mt19937& random, int rectW, int rectH, int outSide) {
    // The corner is at 0 to 19 and the sides are at least 2, because a source one column wide is
    // refused. The right edge is at most 19 + rectW + 1, so 320 for a rectW of 300: the caller's
    // source must be that wide, and likewise high. Braces evaluate from left to right, which keeps
    // the random draws in a fixed order.
    rect = {static_cast<int>(random() % 20), static_cast<int>(random() % 20), 2 + static_cast<int>(random() % rectW),
            2 + static_cast<int>(random() % rectH)};
    width = 1 + static_cast<int>(random() % outSide);
    height = 1 + static_cast<int>(random() % outSide);
    // x stays below width, so width - x is at least 1 and the modulus for the part's size is never
    // zero. With width 10 and x 7 the part is 1 to 3 wide and ends at 10 at most.
    const int x = static_cast<int>(random() % static_cast<unsigned>(width));
    const int y = static_cast<int>(random() % static_cast<unsigned>(height));
    part = {x, y, 1 + static_cast<int>(random() % static_cast<unsigned>(width - x)),
            1 + static_cast<int>(random() % static_cast<unsigned>(height - y))};
  }

  [[nodiscard]] std::string name() const {
    return std::to_string(rect.w) + "x" + std::to_string(rect.h) + " to " + std::to_string(width) + "x" +
           std::to_string(height) + ", part at " + std::to_string(part.x) + "," + std::to_string(part.y) + " of " +
           std::to_string(part.w) + "x" + std::to_string(part.h);
  }
};

// The seed is fixed, so a failing round comes back on the next run, and its name gives the sizes
// to try alone.
TEST(LinearStretch, RandomSizesAndPartsAgreeWithSdl) {
  std::mt19937 random(2024);
  const SurfacePtr source = noise(330, 310, 3);
  for (int round = 0; round < 150; ++round) {
    const RandomStretch c(random, 300, 280, 420);
    ASSERT_EQ(partAgainstWhole(*source, c.rect, c.width, c.height, c.part), "") << c.name();
  }
}

// A part stretched from a source whose rows outside those said read are
// other noise, and from those rows alone (one row fewer is refused): ""
// when all have the same pixels.
std::string partWithOnlyRowsRead(const SDL_Surface& source, const SDL_Rect& sourceRect, int width, int height,
                                 const SDL_Rect& part) {
  // Rows are counted from the top of the source, not of the rectangle; top is the first one read
  // and bottom is one past the last.
  const sdl::SourceRows rows = sdl::sourceRowsRead(sourceRect, height, part);
  if (rows.top < sourceRect.y || rows.bottom > sourceRect.y + sourceRect.h || rows.top >= rows.bottom) {
    return "rows " + std::to_string(rows.top) + ".." + std::to_string(rows.bottom) + " outside the rectangle";
  }
  // Same size as the source but another seed. Only the rows said to be read are then copied in, so
  // a read of any other row brings in foreign pixels and shows as a difference from fromAll.
  const SurfacePtr other = noise(source.w, source.h, 99);
  std::memcpy(static_cast<uint8_t*>(other->pixels) + rows.top * other->pitch,
              static_cast<const uint8_t*>(source.pixels) + rows.top * source.pitch,
              static_cast<size_t>(rows.bottom - rows.top) * static_cast<size_t>(source.pitch));
  // Those rows alone, as a band window holds them.
  const auto pitch = static_cast<size_t>(source.pitch);
  const std::vector<uint8_t> held(static_cast<const uint8_t*>(source.pixels) + static_cast<size_t>(rows.top) * pitch,
                                  static_cast<const uint8_t*>(source.pixels) + static_cast<size_t>(rows.bottom) * pitch);
  // The data begins at row rows.top, yet the width and height are those of the full source, so
  // sourceRect keeps its coordinates.
  const sdl::SourceRowsView view{held.data(), pitch, source.w, source.h, rows.top, rows.bottom};
  const SurfacePtr fromAll = surfaceOf(part.w, part.h);
  const SurfacePtr fromRead = surfaceOf(part.w, part.h);
  const SurfacePtr fromView = surfaceOf(part.w, part.h);
  if (!sdl::stretchLinearPart(source, sourceRect, width, height, part, *fromAll) ||
      !sdl::stretchLinearPart(*other, sourceRect, width, height, part, *fromRead) ||
      !sdl::stretchLinearPart(view, sourceRect, width, height, part, *fromView)) {
    return "refused";
  }
  // The same memory, said to end one row earlier. The range was found not empty above, so bottom
  // does not fall below top. The call gets fromView again, which is compared below, so a refusal
  // that spoilt its pixels would show.
  sdl::SourceRowsView short1 = view;
  --short1.bottom;
  if (sdl::stretchLinearPart(short1, sourceRect, width, height, part, *fromView)) return "a row short, not refused";
  for (int y = 0; y < part.h; ++y) {
    const auto rowOf = [y](const SurfacePtr& made) { return static_cast<const uint8_t*>(made->pixels) + y * made->pitch; };
    const auto bytes = static_cast<size_t>(part.w) * 4;
    if (std::memcmp(rowOf(fromAll), rowOf(fromRead), bytes) != 0) {
      return "row " + std::to_string(y) + " reads outside rows " + std::to_string(rows.top) + ".." +
             std::to_string(rows.bottom);
    }
    if (std::memcmp(rowOf(fromAll), rowOf(fromView), bytes) != 0) return "row " + std::to_string(y) + " from the rows alone";
  }
  return "";
}

TEST(LinearStretch, APartReadsOnlyTheSourceRowsSaid) {
  std::mt19937 random(77);
  // Holds the furthest rectangle drawn below: 19 + 271 = 290 columns and 19 + 291 = 310 rows.
  const SurfacePtr source = noise(300, 320, 5);
  for (int round = 0; round < 150; ++round) {
    const RandomStretch c(random, 270, 290, 400);
    ASSERT_EQ(partWithOnlyRowsRead(*source, c.rect, c.width, c.height, c.part), "") << c.name();
  }
}

TEST(LinearStretch, ABackdropsMiddleReadsAboutItsShareOfTheRows) {
  // 2048 rows stretched to 1600, of which the middle 1000 show.
  const sdl::SourceRows rows = sdl::sourceRowsRead({0, 0, 2048, 2048}, 1600, {0, 300, 1600, 1000});
  // Each target row covers 2048 / 1600 = 1.28 source rows: 300 * 1.28 = 384 for the top and 1000 *
  // 1.28 = 1280 rows from there. The tolerance of 2 leaves room for rounding and the neighbouring
  // rows that are mixed in.
  EXPECT_NEAR(rows.top, 384, 2);
  EXPECT_NEAR(rows.bottom, 384 + 1280, 2);
  const sdl::SourceRows all = sdl::sourceRowsRead({0, 10, 64, 64}, 80, {0, 0, 0, 0});
  EXPECT_EQ(all.top, 10) << "an empty part reads them all";
  EXPECT_EQ(all.bottom, 74);
}

TEST(LinearStretch, RefusesWhatItCannotMake) {
  const SurfacePtr source = noise(20, 20, 1);
  const SurfacePtr target = surfaceOf(10, 10);
  EXPECT_FALSE(sdl::stretchLinearPart(*source, {0, 0, 1, 20}, 40, 40, {0, 0, 10, 10}, *target)) << "one column";
  // 15 + 10 = 25 goes past the 20 columns of the source.
  EXPECT_FALSE(sdl::stretchLinearPart(*source, {15, 0, 10, 10}, 40, 40, {0, 0, 10, 10}, *target)) << "outside";
  EXPECT_FALSE(sdl::stretchLinearPart(*source, {0, 0, 20, 20}, 40, 40, {35, 0, 10, 10}, *target)) << "past the size";
  // The part fits the 40x40 stretch, but is 11 wide for a target of 10.
  EXPECT_FALSE(sdl::stretchLinearPart(*source, {0, 0, 20, 20}, 40, 40, {0, 0, 11, 10}, *target)) << "target small";
  // Ends at 30 + 10 = 40 and fills the target exactly, so both limits may be reached, just not
  // passed.
  EXPECT_TRUE(sdl::stretchLinearPart(*source, {0, 0, 20, 20}, 40, 40, {30, 30, 10, 10}, *target));
}

}  // namespace

// The span filler for turned and rotated quads: where its texels land, what
// it leaves transparent, and that a pixel does not depend on the part filled.
#include "platform/sdl/ProjectedQuadFiller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using sdl::ProjectedQuadFiller;
using Corner = ProjectedQuadFiller::Corner;
using Sampling = ProjectedQuadFiller::Sampling;

constexpr ProjectedQuadFiller::Tint kWhite{};

// A texture whose every texel is different and opaque.
struct Texture {
  int width;
  int height;
  std::vector<uint32_t> texels;
  Texture(int w, int h) : width(w), height(h), texels(static_cast<size_t>(w * h)) {
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  }
  [[nodiscard]] ProjectedQuadFiller::ConstPixels pixels() const { return {texels.data(), width, width, height}; }
  [[nodiscard]] uint32_t at(int x, int y) const { return texels[static_cast<size_t>(y * width + x)]; }
};

// The quad filled over the area.
std::vector<uint32_t> filled(const ProjectedQuadFiller& filler, const Texture& texture,
                             const ProjectedQuadFiller::Area& area, ProjectedQuadFiller::Tint tint = kWhite) {
  const int width = area.right - area.left;
  std::vector<uint32_t> out(static_cast<size_t>(width * (area.bottom - area.top)), 0xdeadbeefu);
  filler.fill(texture.pixels(), tint, {out.data(), width, width, area.bottom - area.top}, area);
  return out;
}

TEST(ProjectedQuadFiller, AnUprightQuadOverItsTextureCopiesEveryTexelAndNothingBeside) {
  const Texture texture(8, 6);
  // Pixel for texel, with a border of empty pixels round it.
  const ProjectedQuadFiller filler({Corner{2, 3, 0, 0}, {10, 3, 1, 0}, {10, 9, 1, 1}, {2, 9, 0, 1}}, Sampling::LikeSdlTriangles);
  ASSERT_TRUE(filler.ok());
  const ProjectedQuadFiller::Area area{0, 0, 12, 11};
  const std::vector<uint32_t> out = filled(filler, texture, area);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
      EXPECT_EQ(out[static_cast<size_t>(y * 12 + x)], inside ? texture.at(x - 2, y - 3) : 0u) << x << "," << y;
    }
  }
}

TEST(ProjectedQuadFiller, TheTintMultipliesEveryChannelAndCornersOrderEitherWayRound) {
  const Texture texture(4, 4);
  const ProjectedQuadFiller clockwise({Corner{0, 0, 0, 0}, {4, 0, 1, 0}, {4, 4, 1, 1}, {0, 4, 0, 1}}, Sampling::LikeSdlTriangles);
  const ProjectedQuadFiller anticlockwise({Corner{0, 0, 0, 0}, {0, 4, 0, 1}, {4, 4, 1, 1}, {4, 0, 1, 0}},
                                          Sampling::LikeSdlTriangles);
  const ProjectedQuadFiller::Area area{0, 0, 4, 4};
  EXPECT_EQ(filled(clockwise, texture, area), filled(anticlockwise, texture, area));
  const std::vector<uint32_t> tinted = filled(clockwise, texture, area, {255, 0, 128, 51});
  const uint32_t texel = texture.at(1, 2);
  const uint32_t pixel = tinted[2 * 4 + 1];
  EXPECT_EQ(pixel >> 24, 51u);
  EXPECT_EQ((pixel >> 16) & 0xffu, (texel >> 16) & 0xffu);
  EXPECT_EQ((pixel >> 8) & 0xffu, 0u);
  EXPECT_EQ(pixel & 0xffu, (texel & 0xffu) * 128u / 255u);
}

TEST(ProjectedQuadFiller, APixelComesOutTheSameWhicheverPartIsFilled) {
  const Texture texture(40, 50);
  for (const Sampling sampling : {Sampling::LikeSdlTriangles, Sampling::AtPixelCentres}) {
    // Turned in perspective (no two sides parallel), partly off the left.
    const ProjectedQuadFiller filler({Corner{10.3f, 5.7f, 0, 0}, {50.2f, 20.1f, 1, 0}, {35.6f, 70.9f, 1, 1},
                                      {-4.7f, 56.5f, 0, 1}},
                                     sampling);
    ASSERT_TRUE(filler.ok());
    const ProjectedQuadFiller::Area whole = filler.bounds();
    const int width = whole.right - whole.left;
    const std::vector<uint32_t> all = filled(filler, texture, whole);
    const int midX = whole.left + width / 3;
    const int midY = (whole.top + whole.bottom) / 2;
    for (const ProjectedQuadFiller::Area& part : {ProjectedQuadFiller::Area{whole.left, whole.top, midX, midY},
                                                  ProjectedQuadFiller::Area{midX, midY, whole.right, whole.bottom}}) {
      const std::vector<uint32_t> piece = filled(filler, texture, part);
      const int pieceWidth = part.right - part.left;
      for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
          ASSERT_EQ(piece[static_cast<size_t>((y - part.top) * pieceWidth + (x - part.left))],
                    all[static_cast<size_t>((y - whole.top) * width + (x - whole.left))])
              << x << "," << y;
        }
      }
    }
  }
}

TEST(ProjectedQuadFiller, AQuadSeenEdgeOnOrNotFiniteFillsNothing) {
  const Texture texture(4, 4);
  const ProjectedQuadFiller edgeOn({Corner{5, 0, 0, 0}, {5, 0, 1, 0}, {5, 10, 1, 1}, {5, 10, 0, 1}}, Sampling::LikeSdlTriangles);
  EXPECT_FALSE(edgeOn.ok());
  const std::vector<uint32_t> out = filled(edgeOn, texture, {0, 0, 10, 10});
  for (const uint32_t pixel : out) EXPECT_EQ(pixel, 0u);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ProjectedQuadFiller({Corner{nan, 0, 0, 0}, {5, 0, 1, 0}, {5, 5, 1, 1}, {0, 5, 0, 1}}, Sampling::AtPixelCentres).ok());
}

}  // namespace

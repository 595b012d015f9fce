// The fast ways of filling turned and rotated quads give the reference
// fill's pixels exactly: vector rows against one pixel at a time, for runs
// of texels and for whole quads, and quads filled in bands on helper
// threads against one thread.
#include "platform/sdl/ProjectedQuadBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/ProjectedQuadFiller.h"
#include "platform/sdl/TexelRows.h"

namespace {

using sdl::ProjectedQuadFiller;
using sdl::RowFill;
using Corner = ProjectedQuadFiller::Corner;
using Sampling = ProjectedQuadFiller::Sampling;

// Every texel different, in every channel, alpha included.
std::vector<uint32_t> texelsOf(int width, int height) {
  std::vector<uint32_t> texels(static_cast<size_t>(width * height));
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint32_t>((i + 1) * 2654435761u);
  return texels;
}

const std::vector<ProjectedQuadFiller::Tint> kTints{{255, 255, 255, 255}, {255, 0, 128, 51}, {1, 254, 77, 255}};

TEST(TexelRows, VectorRowsTakeTheTexelsOnePixelAtATimeTakes) {
  const int width = 64;
  const int height = 48;
  const std::vector<uint32_t> texels = texelsOf(width, height);
  struct Case {
    float u0, du, v0, dv, offset;
    int first, last;
  };
  // Steps up and down, beyond the texture both ways (kept to the box),
  // runs shorter than a vector and not a whole number of them.
  const std::vector<Case> cases{
      {0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0, 64},     {3.7f, 0.61f, 40.2f, -0.33f, 0.5f, -20, 117},
      {63.9f, -1.37f, 2.1f, 0.77f, 0.0f, 5, 12},  {-9.0f, 0.01f, -3.0f, 0.0f, 0.0f, 0, 3},
      {1e7f, 1e6f, -1e9f, 3.0f, 0.5f, 0, 41},     {10.5f, 0.25f, 20.5f, 0.125f, 0.5f, 1000, 1999},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    const sdl::TexelRow row{texels.data(), width, k.u0, k.du, k.v0, k.dv, k.offset, 2, width - 3, 1, height - 1};
    for (const ProjectedQuadFiller::Tint& tint : kTints) {
      SCOPED_TRACE(testing::Message() << "case " << c << " tint " << int{tint.r} << "," << int{tint.a});
      const size_t length = static_cast<size_t>(k.last - k.first);
      std::vector<uint32_t> fast(length, 1u);
      std::vector<uint32_t> reference(length, 2u);
      sdl::fillTexelRow(fast.data(), k.first, k.last, row, tint, RowFill::Fastest);
      sdl::fillTexelRow(reference.data(), k.first, k.last, row, tint, RowFill::OneByOne);
      EXPECT_EQ(fast, reference);
    }
  }
}

TEST(TexelRows, VectorPerspectiveRowsTakeTheTexelsOnePixelAtATimeTakes) {
  const int width = 64;
  const int height = 48;
  const std::vector<uint32_t> texels = texelsOf(width, height);
  struct Case {
    float s0, ds, t0, dt, w0, dw, offset;
    bool affine;
    float affineInverse;
    int first, last;
  };
  // Turned both ways, w through zero (infinite and undefined quotients are
  // outside), affine rows of a quad whose texture is not a parallelogram,
  // runs shorter than a vector and not a whole number of them.
  const std::vector<Case> cases{
      {-0.2f, 0.004f, 0.3f, 0.001f, 1.0f, 0.0005f, 0.5f, false, 1.0f, 0, 400},
      {1.1f, -0.0031f, 0.05f, 0.0027f, 0.9f, -0.0011f, 0.0f, false, 1.0f, -3, 301},
      {0.02f, 0.0003f, 0.01f, 0.0002f, 0.05f, -0.001f, 0.5f, false, 1.0f, 0, 120},
      {0.1f, 0.01f, 0.2f, 0.0f, 1.0f, 0.0f, 0.5f, true, 0.5f, 5, 12},
      {0.0f, 0.002f, 0.5f, 0.0f, 2.0f, 0.0f, 0.0f, true, 0.5f, 0, 1003},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    const sdl::PerspectiveRow row{texels.data(), width, k.s0, k.ds, k.t0, k.dt, k.w0, k.dw, k.offset, k.affine,
                                  k.affineInverse, 2.0f, 50.0f, 3.0f, 1.5f, 1.0f, 2.0f, 40.0f, -1.0f,
                                  2, width - 3, 1, height - 1};
    for (const ProjectedQuadFiller::Tint& tint : kTints) {
      SCOPED_TRACE(testing::Message() << "case " << c << " tint " << int{tint.r} << "," << int{tint.a});
      const size_t length = static_cast<size_t>(k.last - k.first);
      std::vector<uint32_t> fast(length, 1u);
      std::vector<uint32_t> reference(length, 2u);
      sdl::fillPerspectiveRow(fast.data(), k.first, k.last, row, tint, RowFill::Fastest);
      sdl::fillPerspectiveRow(reference.data(), k.first, k.last, row, tint, RowFill::OneByOne);
      EXPECT_EQ(fast, reference);
      EXPECT_NE(std::count(reference.begin(), reference.end(), 0u), static_cast<long>(length)) << "all clear";
    }
  }
}

TEST(TexelRows, TheTintOfEveryByteByEveryFactorIsTruncatedAsOnePixelAtATime) {
  // Texels of every byte value, tinted by every factor: the vector division
  // by 255 must be exact for each product.
  std::vector<uint32_t> texels(256);
  for (uint32_t i = 0; i < 256; ++i) texels[i] = i << 24 | (255 - i) << 16 | (i * 7 % 256) << 8 | i;
  const sdl::TexelRow row{texels.data(), 256, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0, 255, 0, 0};
  for (int factor = 0; factor < 256; ++factor) {
    const auto f = static_cast<uint8_t>(factor);
    const auto g = static_cast<uint8_t>(255 - factor);
    std::vector<uint32_t> fast(256);
    std::vector<uint32_t> reference(256);
    sdl::fillTexelRow(fast.data(), 0, 256, row, {f, g, f, g}, RowFill::Fastest);
    sdl::fillTexelRow(reference.data(), 0, 256, row, {f, g, f, g}, RowFill::OneByOne);
    ASSERT_EQ(fast, reference) << factor;
  }
}

// Quads large enough to be shared out, in every shape the filler takes.
std::vector<std::array<Corner, 4>> quadTable() {
  std::vector<std::array<Corner, 4>> quads;
  for (const float degrees : {0.0f, 7.0f, 33.3f, 90.0f, 151.0f}) {
    const float c = std::cos(degrees * 3.14159265f / 180.0f);
    const float s = std::sin(degrees * 3.14159265f / 180.0f);
    std::array<Corner, 4> quad{};
    const std::array<std::array<float, 4>, 4> local{{{-90, -130, 0, 0}, {90, -130, 1, 0}, {90, 130, 1, 1}, {-90, 130, 0, 1}}};
    for (size_t i = 0; i < 4; ++i) {
      quad[i] = {160.4f + c * local[i][0] - s * local[i][1], 150.6f + s * local[i][0] + c * local[i][1], local[i][2],
                 local[i][3]};
    }
    quads.push_back(quad);
  }
  // Turned in perspective, and partly off the area.
  quads.push_back({Corner{10.3f, 5.7f, 0, 0}, {250.2f, 40.1f, 1, 0}, {235.6f, 270.9f, 1, 1}, {-44.7f, 256.5f, 0, 1}});
  // A part of the texture only, as a sheet's frame.
  quads.push_back({Corner{20, 30, 0.25f, 0.5f}, {300, 10, 0.75f, 0.5f}, {290, 290, 0.75f, 1}, {5, 280, 0.25f, 1}});
  return quads;
}

std::vector<uint32_t> filledBy(const std::vector<uint32_t>& texels, int width, int height,
                               const ProjectedQuadFiller& filler, ProjectedQuadFiller::Tint tint,
                               const ProjectedQuadFiller::Area& area, RowFill rows, sdl::ProjectedQuadBands* bands) {
  const int areaWidth = area.right - area.left;
  std::vector<uint32_t> out(static_cast<size_t>(areaWidth * (area.bottom - area.top)), 0xdeadbeefu);
  const ProjectedQuadFiller::ConstPixels texture{texels.data(), width, width, height};
  const ProjectedQuadFiller::Pixels target{out.data(), areaWidth, areaWidth, area.bottom - area.top};
  if (bands) {
    bands->fill(filler, texture, tint, target, area, rows);
  } else {
    filler.fill(texture, tint, target, area, rows);
  }
  return out;
}

TEST(ProjectedQuadBands, VectorRowsAndBandsOnThreadsFillWhatOneThreadFillsPixelByPixel) {
  const int width = 120;
  const int height = 170;
  const std::vector<uint32_t> texels = texelsOf(width, height);
  sdl::ProjectedQuadBands bands(3);
  const std::vector<std::array<Corner, 4>> quads = quadTable();
  for (size_t q = 0; q < quads.size(); ++q) {
    for (const Sampling sampling : {Sampling::AtPixelCentres, Sampling::LikeSdlTriangles}) {
      const ProjectedQuadFiller filler(quads[q], sampling);
      ASSERT_TRUE(filler.ok());
      const ProjectedQuadFiller::Area area{0, 0, 320, 300};
      for (const ProjectedQuadFiller::Tint& tint : kTints) {
        SCOPED_TRACE(testing::Message() << "quad " << q << " tint " << int{tint.r});
        const std::vector<uint32_t> reference = filledBy(texels, width, height, filler, tint, area, RowFill::OneByOne, nullptr);
        EXPECT_EQ(filledBy(texels, width, height, filler, tint, area, RowFill::Fastest, nullptr), reference);
        EXPECT_EQ(filledBy(texels, width, height, filler, tint, area, RowFill::Fastest, &bands), reference);
        EXPECT_EQ(filledBy(texels, width, height, filler, tint, area, RowFill::OneByOne, &bands), reference);
      }
    }
  }
  EXPECT_EQ(bands.helpers(), 3) << "the quads were large enough to share";
}

TEST(ProjectedQuadBands, ManyQuadsInARowEachGetTheirOwnPixels) {
  // Back to back, as the cards of a frame: a helper late for one quad must
  // not fill a band of the next with the last one's texels.
  const int width = 64;
  const int height = 64;
  const std::vector<uint32_t> first = texelsOf(width, height);
  std::vector<uint32_t> second = first;
  for (uint32_t& texel : second) texel = ~texel;
  sdl::ProjectedQuadBands bands(3);
  const ProjectedQuadFiller filler(quadTable()[1], Sampling::AtPixelCentres);
  const ProjectedQuadFiller::Area area{0, 0, 320, 300};
  const std::vector<uint32_t> wantFirst = filledBy(first, width, height, filler, {}, area, RowFill::OneByOne, nullptr);
  const std::vector<uint32_t> wantSecond = filledBy(second, width, height, filler, {}, area, RowFill::OneByOne, nullptr);
  for (int round = 0; round < 200; ++round) {
    const bool odd = round % 2 == 1;
    ASSERT_EQ(filledBy(odd ? second : first, width, height, filler, {}, area, RowFill::Fastest, &bands),
              odd ? wantSecond : wantFirst)
        << round;
  }
}

TEST(ProjectedQuadBands, WithoutHelpersOrForASmallQuadTheCallerFillsAlone) {
  const int width = 16;
  const int height = 16;
  const std::vector<uint32_t> texels = texelsOf(width, height);
  const ProjectedQuadFiller filler({Corner{1, 1, 0, 0}, {40, 3, 1, 0}, {38, 40, 1, 1}, {2, 37, 0, 1}},
                                   Sampling::AtPixelCentres);
  const ProjectedQuadFiller::Area area{0, 0, 41, 41};
  sdl::ProjectedQuadBands none(0);
  sdl::ProjectedQuadBands some(2);
  const std::vector<uint32_t> reference = filledBy(texels, width, height, filler, {}, area, RowFill::OneByOne, nullptr);
  EXPECT_EQ(filledBy(texels, width, height, filler, {}, area, RowFill::Fastest, &none), reference);
  EXPECT_EQ(filledBy(texels, width, height, filler, {}, area, RowFill::Fastest, &some), reference);
  EXPECT_EQ(none.helpers(), 0);
  EXPECT_EQ(some.helpers(), 0) << "no helper starts for a quad too small to share";
}

}  // namespace

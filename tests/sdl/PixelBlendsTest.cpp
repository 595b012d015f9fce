// Our blended rows give what SDL's software renderer blits for the same
// copies, bit for bit: every source byte over every target byte at every
// alpha, onto targets with and without alpha bits, eight at a time and one
// by one.
#include "platform/sdl/PixelBlends.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRuntime.h"

namespace {

using sdl::RowFill;

// One column or row for each value of a byte.
constexpr int kSide = 256;

// Row y, pixel x: x in every byte, the low one mixed with y (all 256 values
// of each channel on every row).
uint32_t targetPixel(int x, int y) {
  const auto v = static_cast<uint32_t>(x);
  // For x 3 and y 10 this is 0x0303fc1f: 3, 3, 252 and 3 * 7 + 10 = 31. As 7 is odd, x * 7 + y
  // meets each low byte exactly once along a row.
  return v << 24 | v << 16 | (255 - v) << 8 | static_cast<uint32_t>((x * 7 + y) & 255);
}

// Runs each test once per target format, the parameter. SDL's renderer and our row functions draw
// into the same surface, one after the other, each starting from fillTarget, and picture keeps
// what each of them left.
class SdlBlits : public testing::TestWithParam<Uint32> {
 protected:
  void SetUp() override {
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests use the
    // surface and renderer without checking them.
    if (!runtime_.ready()) GTEST_SKIP() << "SDL is not available";
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, GetParam()));
    ASSERT_NE(surface_, nullptr);
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_NE(renderer_, nullptr);
  }

  [[nodiscard]] uint32_t* row(int y) const {
    // The pitch is in bytes, so the step to row y is taken on a byte pointer before the cast to
    // pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch);
  }
  void fillTarget() const {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) row(y)[x] = targetPixel(x, y);
    }
  }
  [[nodiscard]] std::vector<uint32_t> picture() const {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide * kSide));
    // Copied without row padding, so two pictures can be compared as plain vectors, and the
    // surface is free for the next drawing.
    for (int y = 0; y < kSide; ++y) std::memcpy(&pixels[static_cast<size_t>(y * kSide)], row(y), kSide * 4);
    return pixels;
  }
  // The texture's pixels, written by texel(x, y).
  template <class Texel>
  void write(SDL_Texture* texture, Texel texel) const {
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
    for (int y = 0; y < kSide; ++y) {
      // The pitch comes from the lock and need not be kSide * 4.
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < kSide; ++x) out[x] = texel(x, y);
    }
    // The written texels count for the texture only once it is unlocked, so this comes before any
    // copy.
    SDL_UnlockTexture(texture);
  }
  [[nodiscard]] std::vector<uint32_t> blitBySdl(SDL_Texture* texture) const {
    fillTarget();
    SDL_RenderCopy(renderer_.get(), texture, nullptr, nullptr);
    // SDL may queue render commands; without the flush, picture could read the surface before the
    // copy is drawn. Texture and target have the same size, so nothing is scaled.
    SDL_RenderFlush(renderer_.get());
    return picture();
  }
  // Our rows, split at an odd place so both the vector part and the rest run.
  template <class Blend>
  [[nodiscard]] std::vector<uint32_t> blendedByUs(Blend blend) const {
    fillTarget();
    for (int y = 0; y < kSide; ++y) {
      // 77 is 9 * 8 + 5 and the other 179 pixels are 22 * 8 + 3, so both calls leave some over
      // after the groups of eight. The second call ends at kSide, by which the callbacks know that
      // the row is done.
      blend(row(y), 0, 77);
      blend(row(y), 77, kSide);
    }
    return picture();
  }

  // Members are destroyed in reverse order: the renderer goes before the surface it draws into,
  // and the runtime last. Keep them in this order.
  sdl::SdlRuntime runtime_;
  sdl::SurfacePtr surface_;
  sdl::RendererPtr renderer_;
};

TEST_P(SdlBlits, AColourAtAConstantAlphaBlendsAsSdlCopiesAnOpaqueTexture) {
  // RGB888 has no alpha of its own, so the mix comes from the texture's alpha mod alone, as with
  // the constant alpha given to blendColorRow.
  const sdl::TexturePtr band(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kSide, kSide));
  ASSERT_NE(band, nullptr);
  SDL_SetTextureBlendMode(band.get(), SDL_BLENDMODE_BLEND);
  const uint32_t alphaMask = GetParam() == SDL_PIXELFORMAT_ARGB8888 ? 0xff000000u : 0u;
  // Row y of the band is one colour: y in every channel but green.
  const auto colorOfRow = [](int y) {
    // Over the 256 rows each channel takes each value once; for green this holds because 5 is odd.
    const auto v = static_cast<uint32_t>(y);
    return v << 16 | ((v * 5) & 255) << 8 | (255 - v);
  };
  write(band.get(), [&](int, int y) { return colorOfRow(y); });
  for (int alpha = 1; alpha < 255; ++alpha) {
    SDL_SetTextureAlphaMod(band.get(), static_cast<Uint8>(alpha));
    const std::vector<uint32_t> bySdl = blitBySdl(band.get());
    for (const RowFill fill : {RowFill::Fastest, RowFill::OneByOne}) {
      // The callback gets only a pointer to the row, so it counts rows itself, moving on after the
      // second of the two calls per row. Each fill starts again at 0.
      int y = 0;
      const std::vector<uint32_t> byUs = blendedByUs([&](uint32_t* row, int from, int to) {
        sdl::blendColorRow(row + from, to - from, colorOfRow(y), static_cast<uint8_t>(alpha), alphaMask, fill);
        if (to == kSide) ++y;
      });
      ASSERT_EQ(byUs, bySdl) << "alpha " << alpha << (fill == RowFill::Fastest ? " fastest" : " one by one");
    }
  }
}

TEST_P(SdlBlits, PixelsWithAlphaBlendAsSdlBlendsATexture) {
  const sdl::TexturePtr texture(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSide, kSide));
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  // The same texels as in the texture, in plain memory without padding, for our rows to read.
  std::vector<uint32_t> texels(static_cast<size_t>(kSide * kSide));
  // Every alpha, on every row of every source byte (over every target byte).
  for (int alpha = 0; alpha < 256; ++alpha) {
    const auto texel = [&](int x, int y) {
      const auto v = static_cast<uint32_t>(y);
      // Red and blue stay the same along a row while the target runs through its bytes; green also
      // moves with x.
      return static_cast<uint32_t>(alpha) << 24 | v << 16 | ((v * 3 + static_cast<uint32_t>(x)) & 255) << 8 | (255 - v);
    };
    write(texture.get(), texel);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) texels[static_cast<size_t>(y * kSide + x)] = texel(x, y);
    }
    const std::vector<uint32_t> bySdl = blitBySdl(texture.get());
    for (const RowFill fill : {RowFill::Fastest, RowFill::OneByOne}) {
      int y = 0;
      const std::vector<uint32_t> byUs = blendedByUs([&](uint32_t* row, int from, int to) {
        sdl::blendPixelRow(row + from, &texels[static_cast<size_t>(y * kSide + from)], to - from, fill);
        if (to == kSide) ++y;
      });
      ASSERT_EQ(byUs, bySdl) << "alpha " << alpha << (fill == RowFill::Fastest ? " fastest" : " one by one");
    }
  }
}

TEST_P(SdlBlits, PixelsCopiedUnblendedAreWhatSdlCopies) {
  const sdl::TexturePtr texture(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSide, kSide));
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  // 65793 is 0x010101, which puts y in each colour byte: x 1 and y 2 give 0x01020203. Alpha
  // follows x, so a copy that mixed by alpha would differ.
  const auto texel = [](int x, int y) { return static_cast<uint32_t>(x) << 24 | static_cast<uint32_t>(y * 65793 + x); };
  write(texture.get(), texel);
  std::vector<uint32_t> texels(kSide);
  int y = 0;
  const uint32_t alphaMask = GetParam() == SDL_PIXELFORMAT_ARGB8888 ? 0xff000000u : 0u;
  const std::vector<uint32_t> byUs = blendedByUs([&](uint32_t* row, int from, int to) {
    // The buffer holds one row, and only the stretch about to be copied is written, for the y of
    // the moment.
    for (int x = from; x < to; ++x) texels[static_cast<size_t>(x)] = texel(x, y);
    sdl::copyPixelRow(row + from, &texels[static_cast<size_t>(from)], to - from, alphaMask);
    if (to == kSide) ++y;
  });
  EXPECT_EQ(byUs, blitBySdl(texture.get()));
}

TEST(PixelBlends, EightAtATimeMixedAlphasBlendAsOneByOne) {
  // Runs of eight mixing clear, opaque and see-through pixels, which the
  // vector path takes apart.
  std::vector<uint32_t> source(1003);
  std::vector<uint32_t> target(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    const uint32_t alphas[] = {0, 255, 1, 254, 128, 0, 255, 77};
    // The first eight alphas come out as 0, 255, 254, 0, 255, 0, 1, 254, so one group holds all
    // three kinds. The shift by 8 clears the top byte of the scrambled colour for the alpha.
    source[i] = alphas[(i * 5 / 3) % 8] << 24 | static_cast<uint32_t>(i * 2654435761u) >> 8;
    target[i] = static_cast<uint32_t>(i * 40503u + 12345u);
  }
  // Blending writes over its target, so each way needs its own copy of the same start.
  std::vector<uint32_t> fast = target;
  std::vector<uint32_t> reference = target;
  sdl::blendPixelRow(fast.data(), source.data(), static_cast<int>(source.size()), RowFill::Fastest);
  // One by one is the way compared with SDL itself in the tests above, which makes it the
  // reference here.
  sdl::blendPixelRow(reference.data(), source.data(), static_cast<int>(source.size()), RowFill::OneByOne);
  EXPECT_EQ(fast, reference);
}

INSTANTIATE_TEST_SUITE_P(Targets, SdlBlits, testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const testing::TestParamInfo<Uint32>& info) {
                           return info.param == SDL_PIXELFORMAT_ARGB8888 ? std::string("WithAlpha")
                                                                         : std::string("WithoutAlpha");
                         });

}  // namespace

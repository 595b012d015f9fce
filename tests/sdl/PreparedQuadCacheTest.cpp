// Headless rendering of textured quads from prepared (scaled and tinted once)
// textures: the same pixels as SDL's own path, kept per texture, within budget.
#include "platform/sdl/SdlRenderBackend.h"

#include "platform/sdl/PreparedQuadCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Image;
using engine::Vertex;

constexpr Color4B kBackdrop{30, 90, 160, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Colour ramps across, alpha ramps down unless opaque.
Image patternImage(int width, int height, bool opaque) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto alpha = static_cast<uint8_t>(opaque ? 255 : 40 + (y * 215) / (height - 1));
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>((x * 255) / (width - 1)),
                                           static_cast<uint8_t>(255 - (y * 255) / (height - 1)),
                                           static_cast<uint8_t>((x * y * 7) % 256), alpha});
    }
  }
  return image;
}

// Opaque but for a see-through rim and clear corners, as a card is.
Image cardImage(int width, int height) {
  Image image = patternImage(width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool rim = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool corner = (x < 2 || x >= width - 2) && (y < 2 || y >= height - 2);
      image.rgba[static_cast<size_t>(y * width + x) * 4 + 3] = corner ? 0 : rim ? 120 : 255;
    }
  }
  return image;
}

struct QuadSpec {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  bool otherDiagonal;  // split along the top-right to bottom-left diagonal: left to SDL
};

std::vector<Vertex> quadVertices(const QuadSpec& q, Color4B color) {
  const Vertex tl{q.x0, q.y0, q.u0, q.v0, color};
  const Vertex tr{q.x1, q.y0, q.u1, q.v0, color};
  const Vertex br{q.x1, q.y1, q.u1, q.v1, color};
  const Vertex bl{q.x0, q.y1, q.u0, q.v1, color};
  if (q.otherDiagonal) return {tr, br, bl, tr, bl, tl};
  return {tl, tr, br, tl, br, bl};
}

// Every pixel within two units per channel; names the first that is not.
::testing::AssertionResult samePixels(const Image& actual, const Image& expected) {
  if (actual.width != expected.width || actual.height != expected.height ||
      actual.rgba.size() != expected.rgba.size()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (size_t i = 0; i < actual.rgba.size(); ++i) {
    if (std::abs(int(actual.rgba[i]) - int(expected.rgba[i])) > 2) {
      const size_t pixel = i / 4;
      return ::testing::AssertionFailure()
             << "pixel (" << pixel % size_t(actual.width) << "," << pixel / size_t(actual.width)
             << ") channel " << i % 4 << ": " << int(actual.rgba[i]) << " instead of "
             << int(expected.rgba[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

class PreparedQuads : public ::testing::Test {
 protected:
  void SetUp() override {
    render_ = sdl::SdlRenderBackend::createHeadless(96, 80);
    ASSERT_NE(render_, nullptr) << SDL_GetError();
  }
  Image frameOf(const engine::Texture* texture, const std::vector<Vertex>& vertices,
                std::span<const int> indices = {}, BlendMode blend = BlendMode::Alpha) {
    render_->beginFrame(kBackdrop);
    render_->drawTriangles(texture, vertices, indices, blend);
    render_->endFrame();
    return render_->readPixels();
  }
  // Drawn by SDL directly, then twice through the cache: all three alike.
  void expectCachedLikeUncached(const engine::Texture* texture, const std::vector<Vertex>& vertices,
                                std::span<const int> indices = {}, BlendMode blend = BlendMode::Alpha) {
    render_->setPreparedQuadBudget(0);
    const Image uncached = frameOf(texture, vertices, indices, blend);
    EXPECT_EQ(render_->preparedQuadCount(), 0u);
    render_->setPreparedQuadBudget(sdl::PreparedQuadCache::kDefaultBudgetBytes);
    const Image first = frameOf(texture, vertices, indices, blend);
    const Image second = frameOf(texture, vertices, indices, blend);
    EXPECT_TRUE(samePixels(first, uncached)) << "first draw, preparing";
    EXPECT_TRUE(samePixels(second, uncached)) << "second draw, from the cache";
  }
  std::shared_ptr<sdl::SdlRenderBackend> render_;
};

TEST_F(PreparedQuads, ScaledTintedQuadsLookAsDrawnBySdl) {
  struct Case {
    std::string name;
    bool opaque;
    QuadSpec quad;
    Color4B color;
    BlendMode blend;
  };
  const std::vector<Case> cases = {
      {"tinted, translucent, scaled up at fractions", false, {3.5f, 2.25f, 70.75f, 61.5f, 0, 0, 1, 1, false},
       Color4B{200, 120, 60, 180}, BlendMode::Alpha},
      {"opaque, so copied without blending", true, {10, 5, 90, 75, 0, 0, 1, 1, false}, Color4B{90, 200, 140, 255},
       BlendMode::Alpha},
      {"larger than the frame on every side", true, {-9.5f, -7.0f, 105.5f, 88.0f, 0, 0, 1, 1, false},
       Color4B{120, 160, 90, 255}, BlendMode::Alpha},
      {"a sub-rectangle scaled down", false, {20, 10, 35, 22, 0.25f, 0.125f, 0.75f, 0.875f, false}, kWhite,
       BlendMode::Alpha},
      {"added", false, {0, 0, 50, 40, 0, 0, 1, 1, false}, Color4B{255, 128, 64, 200}, BlendMode::Additive},
      {"replacing, split the other way", false, {8, 8, 60, 60, 0, 0, 1, 1, true}, Color4B{255, 255, 255, 100}, BlendMode::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto texture = render_->createTexture(patternImage(16, 16, c.opaque));
    ASSERT_NE(texture, nullptr);
    expectCachedLikeUncached(texture.get(), quadVertices(c.quad, c.color), {}, c.blend);
    EXPECT_EQ(render_->preparedQuadCount(), c.quad.otherDiagonal ? 0u : 1u);
    texture.reset();
    EXPECT_EQ(render_->preparedQuadCount(), 0u) << "entries of a destroyed texture stay";
  }
}

TEST_F(PreparedQuads, CardsCopiedOpaqueInTheMiddleLookAsDrawnBySdl) {
  struct Case {
    std::string name;
    QuadSpec quad;
    Color4B color;
  };
  // Large enough for the middle to be copied apart (see OpaqueInterior.h).
  const std::vector<Case> cases = {
      {"untinted, scaled up", {6, 4, 90, 76, 0, 0, 1, 1, false}, kWhite},
      {"tinted, still opaque in the middle", {2.5f, 3.25f, 88.5f, 70.75f, 0, 0, 1, 1, false}, Color4B{230, 200, 160, 255}},
      {"see-through all over (no opaque middle)", {6, 4, 90, 76, 0, 0, 1, 1, false}, Color4B{255, 255, 255, 200}},
      {"partly off the frame", {-30, -20, 70, 60, 0, 0, 1, 1, false}, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto texture = render_->createTexture(cardImage(24, 20));
    ASSERT_NE(texture, nullptr);
    expectCachedLikeUncached(texture.get(), quadVertices(c.quad, c.color));
  }
}

TEST_F(PreparedQuads, RowsBlendedOntoTheFrameAreWhatSdlsBlitsDrawBitForBit) {
  auto translucent = render_->createTexture(patternImage(16, 16, false));
  auto opaque = render_->createTexture(patternImage(16, 16, true));
  auto card = render_->createTexture(cardImage(24, 20));
  // Rotated flat: through the filler's scratch, then blended.
  std::vector<Vertex> turned;
  {
    const Vertex a{30, 6, 0, 0, kWhite};
    const Vertex b{74, 20, 1, 0, kWhite};
    const Vertex c{62, 58, 1, 1, kWhite};
    const Vertex d{18, 44, 0, 1, kWhite};
    turned = {a, b, c, a, c, d};
  }
  const auto draw = [&](bool frameBlends) {
    render_->setFrameBlends(frameBlends);
    render_->beginFrame(kBackdrop);
    for (const std::optional<engine::Rect>& clip :
         {std::optional<engine::Rect>{}, std::optional<engine::Rect>{engine::Rect{{9, 7}, {51, 40}}}}) {
      render_->setClip(clip);
      render_->drawTriangles(translucent.get(), quadVertices({3.5f, 2.25f, 70.75f, 61.5f, 0, 0, 1, 1, false}, Color4B{200, 120, 60, 180}), {}, BlendMode::Alpha);
      render_->drawTriangles(card.get(), quadVertices({-30, -20, 70, 60, 0, 0, 1, 1, false}, kWhite), {}, BlendMode::Alpha);
      render_->drawTriangles(card.get(), quadVertices({40, 30, 130, 100, 0, 0, 1, 1, false}, Color4B{230, 200, 160, 255}), {}, BlendMode::Alpha);
      render_->drawTriangles(opaque.get(), quadVertices({60, 2, 90, 30, 0, 0, 1, 1, false}, Color4B{90, 200, 140, 255}), {}, BlendMode::Alpha);
      render_->drawTriangles(translucent.get(), quadVertices({8, 50, 40, 79, 0, 0, 1, 1, false}, kWhite), {}, BlendMode::None);
      render_->drawTriangles(card.get(), turned, {}, BlendMode::Alpha);
      // Untinted at the texture's own size: copied as they are, at whole and fractional places.
      render_->drawTriangles(translucent.get(), quadVertices({70.6f, 60.3f, 86.6f, 76.3f, 0, 0, 1, 1, false}, kWhite), {}, BlendMode::Alpha);
      render_->drawTriangles(card.get(), quadVertices({-5, 40, 19, 60, 0, 0, 1, 1, false}, kWhite), {}, BlendMode::Alpha);
      render_->drawTriangles(card.get(), quadVertices({50, 50, 62, 60, 0.5f, 0.5f, 1, 1, false}, kWhite), {}, BlendMode::None);
      // A veil of one colour, at SDL's halving alpha and another.
      for (const uint8_t alpha : {uint8_t{128}, uint8_t{77}}) {
        render_->drawTriangles(nullptr, quadVertices({-4, 12, 80, 70, 0, 0, 1, 1, false}, Color4B{20, 40, 200, alpha}), {}, BlendMode::Alpha);
      }
    }
    render_->setClip(std::nullopt);
    render_->endFrame();
    return render_->readPixels();
  };
  const Image bySdl = draw(false);
  const Image byRows = draw(true);
  EXPECT_EQ(byRows.rgba, bySdl.rgba);
}

TEST_F(PreparedQuads, BackdropLargerThanTheFrameIsMadeOnlyWhereItShows) {
  // The same image over a frame it hangs over on every side, and in a frame
  // large enough to hold all of it: the small frame shows that part of the large.
  auto texture = render_->createTexture(patternImage(64, 64, true));
  ASSERT_NE(texture, nullptr);
  const Color4B tint{230, 240, 200, 255};
  const Image shown = frameOf(texture.get(), quadVertices({-20, -35, 118, 103, 0, 0, 1, 1, false}, tint));
  ASSERT_EQ(render_->preparedQuadCount(), 1u);
  auto large = sdl::SdlRenderBackend::createHeadless(140, 140);
  ASSERT_NE(large, nullptr);
  auto largeTexture = large->createTexture(patternImage(64, 64, true));
  large->beginFrame(kBackdrop);
  large->drawTriangles(largeTexture.get(), quadVertices({0, 0, 138, 138, 0, 0, 1, 1, false}, tint), {},
                       BlendMode::Alpha);
  large->endFrame();
  const Image all = large->readPixels();
  for (int y = 0; y < shown.height; ++y) {
    const auto row = shown.rgba.begin() + y * shown.width * 4;
    const auto there = all.rgba.begin() + ((y + 35) * all.width + 20) * 4;
    ASSERT_TRUE(std::equal(row, row + shown.width * 4, there)) << "row " << y;
  }
}

TEST_F(PreparedQuads, BatchOfQuadsAndOtherTrianglesKeepsItsOrder) {
  auto texture = render_->createTexture(patternImage(12, 10, false));
  ASSERT_NE(texture, nullptr);
  const Color4B tint{255, 200, 150, 230};
  std::vector<Vertex> batch = quadVertices({2, 2, 50, 40, 0, 0, 1, 1, false}, tint);
  // A lone rotated triangle over the first quad, then quads over both (the
  // first of them split the way SDL leaves to triangles).
  batch.insert(batch.end(), {{30, 5, 0, 0, tint}, {60, 30, 1, 0, tint}, {25, 45, 0, 1, tint}});
  const std::vector<Vertex> last = quadVertices({20, 20, 90, 75, 0.5f, 0, 1, 1, true}, kWhite);
  batch.insert(batch.end(), last.begin(), last.end());
  const std::vector<Vertex> third = quadVertices({40, 50, 60, 70, 0, 0, 0.5f, 1, false}, tint);
  batch.insert(batch.end(), third.begin(), third.end());
  expectCachedLikeUncached(texture.get(), batch);
  EXPECT_EQ(render_->preparedQuadCount(), 2u);
}

TEST_F(PreparedQuads, IndexedQuadIsPreparedToo) {
  auto texture = render_->createTexture(patternImage(8, 8, false));
  ASSERT_NE(texture, nullptr);
  const Color4B tint{100, 220, 255, 255};
  // Bottom-left, bottom-right, top-left, top-right, split through the shared
  // top-left and bottom-right corners.
  const std::vector<Vertex> corners = {
      {5, 65, 0, 1, tint}, {75, 65, 1, 1, tint}, {5, 5, 0, 0, tint}, {75, 5, 1, 0, tint}};
  const std::vector<int> indices = {0, 1, 2, 2, 1, 3};
  expectCachedLikeUncached(texture.get(), corners, indices);
  EXPECT_EQ(render_->preparedQuadCount(), 1u);
}

TEST_F(PreparedQuads, MirroredOrMixedColourQuadsAreLeftToSdl) {
  auto texture = render_->createTexture(patternImage(8, 8, false));
  ASSERT_NE(texture, nullptr);
  expectCachedLikeUncached(texture.get(), quadVertices({5, 5, 60, 60, 1, 0, 0, 1, false}, kWhite));
  std::vector<Vertex> shaded = quadVertices({5, 5, 60, 60, 0, 0, 1, 1, false}, kWhite);
  shaded[2].color = Color4B{255, 0, 0, 255};
  expectCachedLikeUncached(texture.get(), shaded);
  EXPECT_EQ(render_->preparedQuadCount(), 0u);
}

TEST_F(PreparedQuads, LeastRecentlyUsedGoFirstOverBudget) {
  auto texture = render_->createTexture(patternImage(8, 8, true));
  ASSERT_NE(texture, nullptr);
  const Color4B tint{200, 200, 200, 255};
  // Room for two 40 x 40 entries, not three.
  render_->setPreparedQuadBudget(2 * 40 * 40 * 4);
  const auto drawAt = [&](float x) {
    frameOf(texture.get(), quadVertices({x, 0, x + 40, 40, 0, 0, 1, 1, false}, tint));
  };
  drawAt(0);
  drawAt(10);
  drawAt(0);  // the same size and colour: a hit, moved to the front
  EXPECT_EQ(render_->preparedQuadCount(), 1u);
  frameOf(texture.get(), quadVertices({0, 0, 40, 40, 0, 0, 1, 1, false}, Color4B{10, 20, 30, 255}));
  EXPECT_EQ(render_->preparedQuadCount(), 2u);
  frameOf(texture.get(), quadVertices({0, 0, 40, 40, 0, 0, 1, 1, false}, Color4B{40, 50, 60, 255}));
  EXPECT_EQ(render_->preparedQuadCount(), 2u);
  // Too big for the budget at all: drawn directly, nothing kept.
  render_->setPreparedQuadBudget(100);
  EXPECT_EQ(render_->preparedQuadCount(), 0u);
  frameOf(texture.get(), quadVertices({0, 0, 40, 40, 0, 0, 1, 1, false}, tint));
  EXPECT_EQ(render_->preparedQuadCount(), 0u);
}

}  // namespace

namespace {

// The cache alone, on a software renderer of its own.
class PreparedQuadSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(surface_, nullptr);
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_NE(renderer_, nullptr);
    source_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 8, 8));
    ASSERT_NE(source_, nullptr);
  }
  [[nodiscard]] sdl::PreparedQuadCache::Key keyAt(int size) const {
    return {source_.get(), SDL_Rect{0, 0, 8, 8}, size, size, SDL_Color{255, 255, 255, 255}, SDL_Rect{}};
  }
  sdl::SurfacePtr surface_;
  sdl::RendererPtr renderer_;
  sdl::TexturePtr source_;
  sdl::PreparedQuadCache cache_;
};

TEST_F(PreparedQuadSizes, AWindowResizedBackAndForthKeepsBothSizesCopiesUntilAThirdSizeComes) {
  cache_.frameSizeChanged(100, 100);
  ASSERT_TRUE(cache_.find(renderer_.get(), keyAt(10)));
  cache_.frameSizeChanged(200, 200);
  ASSERT_TRUE(cache_.find(renderer_.get(), keyAt(20)));
  // Frames that start from their size's last picture draw neither again.
  for (int turn = 0; turn < 3; ++turn) {
    cache_.frameSizeChanged(100, 100);
    cache_.frameSizeChanged(200, 200);
  }
  EXPECT_TRUE(cache_.contains(keyAt(10)));
  EXPECT_TRUE(cache_.contains(keyAt(20)));
  // A third size: the copies of the size before it stay, the older go.
  cache_.frameSizeChanged(150, 150);
  EXPECT_FALSE(cache_.contains(keyAt(10)));
  EXPECT_TRUE(cache_.contains(keyAt(20)));
  ASSERT_TRUE(cache_.find(renderer_.get(), keyAt(15)));
  cache_.frameSizeChanged(170, 170);
  EXPECT_FALSE(cache_.contains(keyAt(20)));
  EXPECT_TRUE(cache_.contains(keyAt(15)));
  // One found again at the size before is kept as found at that size.
  ASSERT_TRUE(cache_.find(renderer_.get(), keyAt(15)));
  cache_.frameSizeChanged(150, 150);
  cache_.frameSizeChanged(170, 170);
  EXPECT_TRUE(cache_.contains(keyAt(15)));
}

}  // namespace

// Headless rendering: triangles, tint, blending, clipping, textures and
// read-back through SDL's software renderer.
#include "platform/sdl/SdlRenderBackend.h"

#include "platform/sdl/HeadlessBackend.h"
#include "platform/sdl/SdlRenderContext.h"
#include "platform/sdl/SdlRuntime.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Image;
using engine::Vertex;

// Rows follow each other without padding, four bytes a pixel: (5, 2) in an image 64 wide starts at
// byte (2 * 64 + 5) * 4 = 532. The point must lie inside the image, so check the size first if a
// frame may be empty.
Color4B pixelAt(const Image& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Channel by channel within tolerance (blending rounds differently by a unit or two).
::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 2) {
  const auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a)) {
    // Returned as an AssertionResult, this text is printed by EXPECT_TRUE when the check fails, so
    // the test shows both colours.
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ")";
  }
  return ::testing::AssertionSuccess();
}

// Two triangles covering a rectangle, texture coordinates 0..1 across it.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4B color) {
  // Each vertex is x, y, u, v and colour. The first three make the upper right triangle and the
  // last three the lower left; they share the diagonal from (x0, y0) to (x1, y1).
  return {{x0, y0, 0, 0, color}, {x1, y0, 1, 0, color}, {x1, y1, 1, 1, color},
          {x0, y0, 0, 0, color}, {x1, y1, 1, 1, color}, {x0, y1, 0, 1, color}};
}

Image solidImage(int width, int height, Color4B color) {
  Image image{width, height, {}};
  // Ends with width * height * 4 bytes, the length createTexture asks for.
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
  return image;
}

constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class HeadlessRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own 64x64 target, so no clip, backdrop or frame is carried from one test
    // to the next.
    render_ = sdl::SdlRenderBackend::createHeadless(64, 64);
    ASSERT_NE(render_, nullptr) << SDL_GetError();
  }
  void draw(const engine::Texture* texture, const std::vector<Vertex>& vertices,
            BlendMode blend = BlendMode::Alpha) {
    // The empty index list means the vertices are taken three at a time in the order given.
    render_->drawTriangles(texture, vertices, {}, blend);
  }
  std::shared_ptr<sdl::SdlRenderBackend> render_;
};

TEST_F(HeadlessRender, DrawsColouredAndTintedHalfTransparentTexturedTriangles) {
  auto white = render_->createTexture(solidImage(2, 2, kWhite));
  ASSERT_NE(white, nullptr);
  render_->beginFrame(kBlue);
  draw(nullptr, quad(0, 0, 32, 64, kRed));
  // The white texel takes the vertex colour, alpha 128. Over blue, red and green become 255 * 128
  // / 255 = 128 and blue keeps 255 * 127 / 255 = 127, while the frame stays opaque.
  draw(white.get(), quad(32, 0, 64, 64, Color4B{255, 255, 0, 128}));
  render_->endFrame();

  const Image frame = render_->readPixels();
  ASSERT_EQ(frame.width, 64);
  ASSERT_EQ(frame.height, 64);
  EXPECT_TRUE(near(pixelAt(frame, 5, 5), kRed));
  EXPECT_TRUE(near(pixelAt(frame, 30, 60), kRed));
  // Yellow at half strength over blue.
  EXPECT_TRUE(near(pixelAt(frame, 48, 32), Color4B{128, 128, 127, 255}));
  EXPECT_TRUE(near(pixelAt(frame, 63, 0), Color4B{128, 128, 127, 255}));
}

TEST_F(HeadlessRender, MapsTextureCoordinatesAcrossTheTriangles) {
  // Left texel red, right texel green, stretched over the whole frame.
  Image image{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
  auto texture = render_->createTexture(image);
  ASSERT_NE(texture, nullptr);
  render_->beginFrame(kBlue);
  // Two texels stretched over 64 pixels may blend around the middle, so the checks look near the
  // outer edges and allow 8 units.
  draw(texture.get(), quad(0, 0, 64, 64, kWhite));
  render_->endFrame();
  const Image frame = render_->readPixels();
  EXPECT_TRUE(near(pixelAt(frame, 2, 32), kRed, 8));
  EXPECT_TRUE(near(pixelAt(frame, 61, 32), kGreen, 8));
}

TEST_F(HeadlessRender, TintMultipliesTheTexelColour) {
  auto grey = render_->createTexture(solidImage(1, 1, Color4B{200, 100, 50, 255}));
  render_->beginFrame(Color4B{0, 0, 0, 255});
  // Each channel is texel * tint / 255: 200 * 128 / 255 = 100, 100 * 255 / 255 = 100 and 50 * 0 =
  // 0.
  draw(grey.get(), quad(0, 0, 64, 64, Color4B{128, 255, 0, 255}));
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 10, 10), Color4B{100, 100, 0, 255}));
}

TEST_F(HeadlessRender, BlendModesAddOrReplace) {
  render_->beginFrame(Color4B{100, 0, 0, 255});
  // Additive sums the channels: 100 + 100 = 200 and 0 + 50 = 50. The frame's alpha stays 255.
  draw(nullptr, quad(0, 0, 32, 64, Color4B{100, 50, 0, 255}), BlendMode::Additive);
  // None writes the source as it is, alpha included, so 40 lands in the frame. No arithmetic is
  // involved, and the check below allows no tolerance.
  draw(nullptr, quad(32, 0, 64, 64, Color4B{10, 20, 30, 40}), BlendMode::None);
  render_->endFrame();
  const Image frame = render_->readPixels();
  EXPECT_TRUE(near(pixelAt(frame, 10, 10), Color4B{200, 50, 0, 255}));
  EXPECT_TRUE(near(pixelAt(frame, 50, 10), Color4B{10, 20, 30, 40}, 0));
}

TEST_F(HeadlessRender, ClipRectKeepsDrawingInside) {
  render_->beginFrame(kBlue);
  // The rectangle is x, y, width, height, and its far edges are outside: columns 16 to 31 and rows
  // 8 to 31. The checks take pixels on both sides of every edge.
  render_->setClip(engine::Rect(16, 8, 16, 24));
  draw(nullptr, quad(0, 0, 64, 64, kRed));
  render_->setClip(std::nullopt);
  draw(nullptr, quad(60, 60, 64, 64, kGreen));
  render_->endFrame();
  const Image frame = render_->readPixels();
  EXPECT_TRUE(near(pixelAt(frame, 16, 8), kRed));
  EXPECT_TRUE(near(pixelAt(frame, 31, 31), kRed));
  EXPECT_TRUE(near(pixelAt(frame, 15, 8), kBlue));
  EXPECT_TRUE(near(pixelAt(frame, 32, 20), kBlue));
  EXPECT_TRUE(near(pixelAt(frame, 20, 7), kBlue));
  EXPECT_TRUE(near(pixelAt(frame, 20, 32), kBlue));
  EXPECT_TRUE(near(pixelAt(frame, 62, 62), kGreen)) << "clip removed";
}

TEST_F(HeadlessRender, EmptyClipDrawsNothingAndNextFrameStartsUnclipped) {
  render_->beginFrame(kBlue);
  // A clip of width 0 is still a clip and lets nothing through. It must not be confused with
  // std::nullopt, which removes the clip.
  render_->setClip(engine::Rect(10, 10, 0, 20));
  draw(nullptr, quad(0, 0, 64, 64, kRed));
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 10, 15), kBlue));

  // Set between frames, this clip has to be forgotten by beginFrame. Otherwise the red quad would
  // reach only one pixel and (40, 40) would stay blue.
  render_->setClip(engine::Rect(0, 0, 1, 1));
  render_->beginFrame(kBlue);
  draw(nullptr, quad(0, 0, 64, 64, kRed));
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 40, 40), kRed));
}

TEST_F(HeadlessRender, CreatedTextureReadsBackUnchanged) {
  // A target of exactly the texture's size puts one texel on one pixel, so nothing is filtered and
  // the bytes can be compared for equality.
  auto render = sdl::SdlRenderBackend::createHeadless(3, 2);
  ASSERT_NE(render, nullptr);
  const Image image{3, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                           10, 20, 30, 40, 250, 240, 230, 220, 1, 2, 3, 255}};
  auto texture = render->createTexture(image);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  render->beginFrame(Color4B{0, 0, 0, 0});
  // BlendMode::None copies alpha as well, so even the fully transparent blue texel comes back with
  // its colour.
  render->drawTriangles(texture.get(), quad(0, 0, 3, 2, kWhite), {}, BlendMode::None);
  render->endFrame();
  const Image frame = render->readPixels();
  EXPECT_EQ(frame.width, 3);
  EXPECT_EQ(frame.height, 2);
  EXPECT_EQ(frame.rgba, image.rgba);
}

TEST_F(HeadlessRender, IndexedTrianglesShareVertices) {
  const std::vector<Vertex> corners{{0, 0, 0, 0, kRed}, {64, 0, 0, 0, kRed}, {64, 64, 0, 0, kRed}, {0, 64, 0, 0, kRed}};
  // Four corners serve two triangles that share the diagonal from corner 0 to corner 2. The pixels
  // checked, (58, 5) and (5, 58), lie one in each triangle.
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  render_->beginFrame(kBlue);
  render_->drawTriangles(nullptr, corners, indices, BlendMode::Alpha);
  render_->endFrame();
  const Image frame = render_->readPixels();
  EXPECT_TRUE(near(pixelAt(frame, 5, 58), kRed));
  EXPECT_TRUE(near(pixelAt(frame, 58, 5), kRed));
}

// Index 7 is past the three vertices, -1 is before them, and two vertices make no triangle. Each
// call must be dropped whole: (60, 10) lies inside the triangle the corners would cover, so
// drawing it would show red.
TEST_F(HeadlessRender, BadGeometryDrawsNothingAndDoesNotCrash) {
  const std::vector<Vertex> corners{{0, 0, 0, 0, kRed}, {64, 0, 0, 0, kRed}, {64, 64, 0, 0, kRed}};
  const std::vector<int> outOfRange{0, 1, 7};
  const std::vector<int> negative{0, -1, 2};
  render_->beginFrame(kBlue);
  render_->drawTriangles(nullptr, corners, outOfRange, BlendMode::Alpha);
  render_->drawTriangles(nullptr, corners, negative, BlendMode::Alpha);
  render_->drawTriangles(nullptr, std::span(corners).first(2), {}, BlendMode::Alpha);
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 60, 10), kBlue));
}

TEST_F(HeadlessRender, LeftoverVerticesBeyondWholeTrianglesAreIgnored) {
  auto vertices = quad(0, 0, 64, 64, kRed);
  // Seven vertices are two whole triangles and one over; the two are still drawn.
  vertices.push_back({0, 0, 0, 0, kGreen});
  render_->beginFrame(kBlue);
  draw(nullptr, vertices);
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 32, 32), kRed));
}

// An SDL texture is usable only with the renderer that made it. Drawing a foreign one is skipped
// and the frame keeps its clear colour.
TEST_F(HeadlessRender, TextureOfAnotherRendererIsNotDrawn) {
  auto other = sdl::SdlRenderBackend::createHeadless(8, 8);
  auto foreign = other->createTexture(solidImage(1, 1, kRed));
  render_->beginFrame(kBlue);
  draw(foreign.get(), quad(0, 0, 64, 64, kWhite));
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 32, 32), kBlue));
}

TEST_F(HeadlessRender, TextureMayOutliveItsRenderer) {
  auto texture = render_->createTexture(solidImage(4, 4, kRed));
  // SDL destroys a renderer's textures along with it, so the texture object left over must neither
  // use nor free its SDL texture afterwards. Its size is still known.
  render_.reset();
  EXPECT_EQ(texture->width(), 4);
  texture.reset();  // must not touch the destroyed renderer (ASan watches)
}

TEST_F(HeadlessRender, RefusesMalformedAndOversizedImages) {
  EXPECT_EQ(render_->createTexture(Image{}), nullptr);
  // 2x2 pixels need 16 bytes, and 15 are refused. Accepting them would mean reading past the
  // buffer.
  EXPECT_EQ(render_->createTexture(Image{2, 2, std::vector<uint8_t>(15)}), nullptr);
  EXPECT_EQ(render_->createTexture(Image{-1, 2, {}}), nullptr);
  // One pixel past the limit in width, and one row high to keep the image small.
  const int tooWide = render_->maxTextureSize() + 1;
  EXPECT_EQ(render_->createTexture(solidImage(tooWide, 1, kRed)), nullptr);
}

TEST_F(HeadlessRender, ReportsSizesOfTheSoftwareRenderer) {
  EXPECT_EQ(render_->drawableSize(), engine::Size(64, 64));
  EXPECT_GE(render_->maxTextureSize(), 4096);
  EXPECT_EQ(render_->rendererName(), "software");
  EXPECT_TRUE(render_->isHeadless());
}

// With no finished frame, readPixels gives an image of width 0. Check the width before looking at
// a pixel.
TEST_F(HeadlessRender, ReadPixelsIsEmptyBeforeTheFirstFrame) {
  EXPECT_EQ(render_->readPixels().width, 0);
  render_->beginFrame(kBlue);
  render_->endFrame();
  EXPECT_EQ(render_->readPixels().width, 64);
  EXPECT_EQ(render_->framesFinished(), 1);
}

TEST_F(HeadlessRender, PartialFrameRedrawsOnlyItsRectanglesAndKeepsTheRest) {
  // A partial frame builds on the one before, so the renderer says it keeps its contents only once
  // a whole frame has been finished.
  EXPECT_FALSE(render_->keepsContents()) << "no frame yet";
  render_->beginFrame(kBlue);
  draw(nullptr, quad(0, 0, 64, 64, kRed));
  render_->endFrame();
  ASSERT_TRUE(render_->keepsContents());

  // The first rectangle covers pixels 8 to 23 in both directions and the second 40 to 47; the
  // checks below sit on the last pixel inside and the first outside.
  const engine::Rect damage[] = {{8, 8, 16, 16}, {40, 40, 8, 8}};
  render_->beginPartialFrame(kGreen, damage);
  // The white quad covers the frame, so the clip holds it to the first rectangle. The second gets
  // no drawing and shows the green that beginPartialFrame cleared it to.
  render_->setClip(damage[0]);
  draw(nullptr, quad(0, 0, 64, 64, kWhite));
  render_->setClip(std::nullopt);
  render_->endFrame();
  const Image frame = render_->readPixels();
  EXPECT_TRUE(near(pixelAt(frame, 10, 10), kWhite));
  EXPECT_TRUE(near(pixelAt(frame, 23, 23), kWhite));
  EXPECT_TRUE(near(pixelAt(frame, 24, 24), kRed)) << "outside the damage: the last frame";
  EXPECT_TRUE(near(pixelAt(frame, 40, 40), kGreen)) << "damage cleared";
  EXPECT_TRUE(near(pixelAt(frame, 47, 47), kGreen));
  EXPECT_TRUE(near(pixelAt(frame, 48, 48), kRed));
  EXPECT_TRUE(near(pixelAt(frame, 0, 0), kRed));
  EXPECT_TRUE(render_->keepsContents());
}

TEST_F(HeadlessRender, AFrameIsClearedBeforeWhatItDrawsUnlessItsBackdropCoversAllOfIt) {
  // What is drawn between beginBackdrop and endBackdrop goes into a layer kept apart from the
  // frames: white on the left half, blue elsewhere. The later frames reuse it without drawing it
  // again.
  ASSERT_TRUE(render_->beginBackdrop(kBlue));
  draw(nullptr, quad(0, 0, 32, 64, kWhite));
  render_->endBackdrop();
  // The backdrop first, over all of it: no clear shows.
  render_->beginFrame(kRed);
  // Drawn first and with no clip, the backdrop covers every pixel, so none of the red clear colour
  // may be left.
  render_->drawBackdrop();
  draw(nullptr, quad(48, 48, 64, 64, kGreen));
  render_->endFrame();
  Image frame = render_->readPixels();
  EXPECT_EQ(pixelAt(frame, 10, 10), kWhite);
  EXPECT_EQ(pixelAt(frame, 40, 10), kBlue);
  EXPECT_EQ(pixelAt(frame, 50, 50), kGreen);
  // The backdrop within a clip: cleared all over first.
  render_->beginFrame(kRed);
  // The clip leaves the backdrop only the top left 16x16 pixels. The rest must show the red clear
  // colour, not the frame before, so (20, 20) is the telling pixel.
  render_->setClip(engine::Rect{0, 0, 16, 16});
  render_->drawBackdrop();
  render_->setClip(std::nullopt);
  render_->endFrame();
  frame = render_->readPixels();
  EXPECT_EQ(pixelAt(frame, 10, 10), kWhite);
  EXPECT_EQ(pixelAt(frame, 20, 20), kRed);
  // Nothing drawn at all: the clear colour.
  render_->beginFrame(kGreen);
  // With no draw at all, the clear still has to reach the frame by the time it ends.
  render_->endFrame();
  frame = render_->readPixels();
  EXPECT_EQ(pixelAt(frame, 10, 10), kGreen);
  EXPECT_EQ(pixelAt(frame, 63, 63), kGreen);
}

TEST(HeadlessRenderCreation, RefusesSizesThatAreNotPositive) {
  EXPECT_EQ(sdl::SdlRenderBackend::createHeadless(0, 10), nullptr);
  EXPECT_EQ(sdl::SdlRenderBackend::createHeadless(10, -1), nullptr);
  // The bundle comes back without a renderer instead of failing in another way, so callers check
  // render.
  EXPECT_EQ(sdl::createHeadlessBackend(0, 0).render, nullptr);
}

// Adds a directory for image files. As a member of the derived class it is destroyed before the
// renderer in the base.
class TextureFiles : public HeadlessRender {
 protected:
  testsupport::TempDir dir_;
};

// The round trip must be exact for half and fully transparent pixels too: the colour under alpha 0
// has to survive, as it would not with premultiplied alpha.
TEST_F(TextureFiles, PngSavedAndLoadedBackIsIdentical) {
  const Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6}};
  const std::string path = dir_.file("round.png");
  ASSERT_TRUE(sdl::savePng(image, path));
  const auto loaded = sdl::loadPng(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 2);
  EXPECT_EQ(loaded->height, 2);
  EXPECT_EQ(loaded->rgba, image.rgba);
}

TEST_F(TextureFiles, LoadTextureReadsAPng) {
  const std::string path = dir_.file("green.png");
  ASSERT_TRUE(sdl::savePng(solidImage(5, 3, kGreen), path));
  auto texture = render_->loadTexture(path);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 3);
  render_->beginFrame(kBlue);
  draw(texture.get(), quad(0, 0, 64, 64, kWhite));
  render_->endFrame();
  EXPECT_TRUE(near(pixelAt(render_->readPixels(), 32, 32), kGreen));
}

TEST_F(TextureFiles, MissingOrDamagedFilesGiveNothing) {
  const std::string notAnImage = dir_.file("text.png");
  // The file exists and has the right ending but no image in it, a different failure from a
  // missing file. Both give null from loadTexture and an empty optional from loadPng.
  std::ofstream(notAnImage) << "not a picture";
  EXPECT_EQ(render_->loadTexture(dir_.file("missing.png")), nullptr);
  EXPECT_EQ(render_->loadTexture(notAnImage), nullptr);
  EXPECT_EQ(render_->loadTexture(""), nullptr);
  EXPECT_FALSE(sdl::loadPng(dir_.file("missing.png")).has_value());
  EXPECT_FALSE(sdl::loadPng(notAnImage).has_value());
}

TEST_F(TextureFiles, PngsLoadedTogetherEachDrawTheirOwnPixels) {
  const Color4B colours[] = {kRed, kGreen, {10, 20, 30, 255}, {200, 100, 50, 255}, kWhite};
  std::vector<std::shared_ptr<engine::Texture>> textures;
  for (size_t i = 0; i < std::size(colours); ++i) {
    const std::string path = dir_.file("sheet" + std::to_string(i) + ".png");
    // Widths run from 40 to 44, so a texture that got another file's header shows at once in the
    // width check.
    ASSERT_TRUE(sdl::savePng(solidImage(40 + static_cast<int>(i), 30, colours[i]), path));
    textures.push_back(render_->loadTexture(path));
    ASSERT_NE(textures.back(), nullptr);
    // The size is known before the pixels are decoded.
    EXPECT_EQ(textures.back()->width(), 40 + static_cast<int>(i));
    EXPECT_EQ(textures.back()->height(), 30);
  }
  // Drawn in the reverse order of loading, each in its own column.
  render_->beginFrame(kBlue);
  // Counts down from 4 to 0: the test comes before the decrement, so the unsigned index is never
  // used after it passes 0. Each column is 12 pixels wide and the last ends at 60, inside the
  // frame.
  for (size_t i = std::size(colours); i-- > 0;) {
    const float left = 12.0f * static_cast<float>(i);
    draw(textures[i].get(), quad(left, 0, left + 12, 64, kWhite));
  }
  render_->endFrame();
  const Image frame = render_->readPixels();
  for (size_t i = 0; i < std::size(colours); ++i) {
    SCOPED_TRACE(i);
    // The middle of each column: 6, 18, 30, 42 and 54.
    EXPECT_TRUE(near(pixelAt(frame, 12 * static_cast<int>(i) + 6, 32), colours[i]));
  }
}

TEST_F(TextureFiles, APngThatCannotBeDecodedKeepsItsSizeDrawsNothingAndIsLoggedOnce) {
  const std::string good = dir_.file("good.png");
  ASSERT_TRUE(sdl::savePng(solidImage(64, 64, kRed), good));
  std::ifstream in(good, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string cut = dir_.file("cut.png");
  // A PNG begins with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting at
  // 40 keeps the size readable and loses the picture, so loading succeeds and only decoding fails.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 40);

  testsupport::EngineLogCapture log;
  auto texture = render_->loadTexture(cut);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 64);
  // The second frame shows that the failure is remembered: it draws nothing again and adds no
  // second log line.
  for (int frame = 0; frame < 2; ++frame) {
    render_->beginFrame(kBlue);
    draw(texture.get(), quad(0, 0, 64, 64, kWhite));
    render_->endFrame();
    EXPECT_TRUE(near(pixelAt(render_->readPixels(), 32, 32), kBlue));
  }
  EXPECT_EQ(log.count("image " + cut + " could not be decoded"), 1);
}

TEST_F(TextureFiles, ALoadedPngMayOutliveItsRendererBeforeItIsDrawn) {
  const std::string path = dir_.file("late.png");
  ASSERT_TRUE(sdl::savePng(solidImage(8, 8, kGreen), path));
  auto texture = render_->loadTexture(path);
  ASSERT_NE(texture, nullptr);
  render_.reset();
  EXPECT_EQ(texture->width(), 8);
  texture.reset();  // its pixels may still be decoding; nothing may touch the gone renderer
}

// A different colour at every pixel, some of them half transparent.
Image patternImage(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts keep the low eight bits, so the ramps wrap: x = 18 gives 270 - 256 = 14. The
      // four leftmost columns have alpha 128, so blending is compared as well.
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x * 15), static_cast<uint8_t>(y * 15),
                                           static_cast<uint8_t>(x * y), static_cast<uint8_t>(x < 4 ? 128 : 255)});
    }
  }
  return image;
}

class TexturePixels : public TextureFiles {
 protected:
  // One frame of the texture scaled and tinted (drawn from a prepared copy),
  // then turned a little (drawn from the texture itself).
  Image drawn(const engine::Texture& texture, float size) {
    // The same frame for any texture of the pattern, so two results can be compared byte for byte
    // whether the pixels came from a copy, from packed rows or from a fresh decode.
    render_->beginFrame(kBlue);
    draw(&texture, quad(0, 0, size, size, Color4B{255, 200, 255, 255}));
    if (turned_) {
      // Its sides are not level, so an upright scaled copy cannot serve it and the texture's own
      // pixels are needed.
      draw(&texture, {{40, 30, 0, 0, kWhite}, {63, 34, 1, 0, kWhite}, {58, 60, 1, 1, kWhite}});
    }
    render_->endFrame();
    return render_->readPixels();
  }
  std::shared_ptr<engine::Texture> load() {
    const std::string path = dir_.file("pattern.png");
    // EXPECT and not ASSERT, because a fatal check returns without a value and this function has
    // to return one. Each call saves the same picture under the same name, so two loads give
    // separate textures with equal pixels.
    EXPECT_TRUE(sdl::savePng(patternImage(64, 64), path));
    return render_->loadTexture(path);
  }
  // Off, drawn() can be served by a scaled copy alone; on, it also needs the texture itself.
  bool turned_ = false;
};

TEST_F(TexturePixels, AFilesPixelsComeWithTheFirstDrawGoWhenReleasedAndComeBackAlike) {
  const auto texture = load();
  ASSERT_NE(texture, nullptr);
  // Loading reads the size only; the pixels are decoded when a draw or a prefetch asks for them.
  EXPECT_FALSE(texture->holdsPixels());
  turned_ = true;
  const Image first = drawn(*texture, 48);
  EXPECT_TRUE(texture->holdsPixels());
  EXPECT_TRUE(texture->releasePixels());
  EXPECT_FALSE(texture->holdsPixels());
  // Releasing answers true only when there was something to give up.
  EXPECT_FALSE(texture->releasePixels());
  EXPECT_EQ(drawn(*texture, 48).rgba, first.rgba);
  // A prefetch decodes meanwhile; the draw waits for it.
  ASSERT_TRUE(texture->releasePixels());
  texture->prefetchPixels();
  // A prefetched texture counts as holding pixels from the moment it is asked for, even if the
  // decoding is not finished.
  EXPECT_TRUE(texture->holdsPixels());
  EXPECT_EQ(drawn(*texture, 48).rgba, first.rgba);
  // Pixels given from memory stay.
  const auto given = render_->createTexture(patternImage(4, 4));
  // A texture made from memory has no file to decode again, so it refuses both to release and to
  // trim its pixels.
  EXPECT_FALSE(given->releasePixels());
  EXPECT_FALSE(given->trimPixels());
}

TEST_F(TexturePixels, ATrimmedTextureDrawsFromItsCopiesAndIsDecodedAgainWhenADrawNeedsItsPixels) {
  const auto texture = load();
  const auto untrimmed = load();
  ASSERT_TRUE(texture && untrimmed);
  // Being trimmed is visible only on the SDL type. The cast to a reference throws if the texture
  // is of another type, so the test fails there and does not go on with a null pointer.
  const auto& own = dynamic_cast<const sdl::SdlTexture&>(*texture);
  // This draw does two jobs: it decodes the pixels, which trimming needs, and it makes the
  // 48-pixel copy that the next draw reuses.
  const Image large = drawn(*texture, 48);
  ASSERT_TRUE(texture->trimPixels());
  ASSERT_TRUE(own.isTrimmed());
  // Already trimmed, so there is nothing more to give.
  EXPECT_FALSE(texture->trimPixels());
  // The same quad again comes from its copy: the pixels stay away.
  EXPECT_EQ(drawn(*texture, 48).rgba, large.rgba);
  EXPECT_TRUE(own.isTrimmed());
  // Another size is made from the packed pixels, drawn as an untrimmed
  // texture draws, and the pixels stay away.
  EXPECT_EQ(drawn(*texture, 40).rgba, drawn(*untrimmed, 40).rgba);
  EXPECT_TRUE(own.isTrimmed());
  // A turned triangle needs them.
  turned_ = true;
  // The turned triangle forces the whole texture back, after which it is no longer trimmed. The
  // result must still match a texture that was never trimmed.
  EXPECT_EQ(drawn(*texture, 48).rgba, drawn(*untrimmed, 48).rgba);
  EXPECT_FALSE(own.isTrimmed());
  // Released while trimmed, it is decoded whole on the next draw.
  ASSERT_TRUE(texture->trimPixels());
  EXPECT_TRUE(texture->releasePixels());
  EXPECT_EQ(drawn(*texture, 40).rgba, drawn(*untrimmed, 40).rgba);
}

TEST_F(TexturePixels, ATrimmedSheetMakesNewCopiesFromItsPackedRowsAndUnpacksOnlyWhatElseReads) {
  // A tall sheet (more bands than are unpacked at once); sprites from its
  // top, bottom and middle scaled to sizes not seen before.
  const std::string path = dir_.file("sheet.png");
  ASSERT_TRUE(sdl::savePng(patternImage(64, 1200), path));
  const auto sheet = render_->loadTexture(path);
  const auto untrimmed = render_->loadTexture(path);
  ASSERT_TRUE(sheet && untrimmed);
  const auto& own = dynamic_cast<const sdl::SdlTexture&>(*sheet);
  // Draws the rows from top to bottom, given as fractions of the sheet's height, into a square at
  // (4, 4). quad() always takes the whole texture, so the vertices are written out here.
  const auto sprite = [&](const engine::Texture& texture, float top, float bottom, float size) {
    const std::vector<Vertex> vertices{{4, 4, 0, top, kWhite},          {4 + size, 4, 1, top, kWhite},
                                       {4 + size, 4 + size, 1, bottom, kWhite}, {4, 4, 0, top, kWhite},
                                       {4 + size, 4 + size, 1, bottom, kWhite}, {4, 4 + size, 0, bottom, kWhite}};
    render_->beginFrame(kBlue);
    draw(&texture, vertices);
    render_->endFrame();
    return render_->readPixels();
  };
  // The comparison matters little here; the draws do, since they decode both sheets and there is
  // nothing to trim before that.
  ASSERT_EQ(sprite(*sheet, 0.0f, 1.0f, 30).width, sprite(*untrimmed, 0.0f, 1.0f, 30).width);  // decoded
  ASSERT_TRUE(sheet->trimPixels());
  struct Case {
    const char* name;
    float top, bottom, size;
  };
  // The slices shrink or enlarge by different amounts: the top tenth is 120 rows drawn 44 high,
  // the bottom fifth 240 rows drawn 36 high, and the last case stretches 24 rows to 60. Each size
  // and slice is new, so none can be answered from an earlier copy.
  for (const Case& c : {Case{"the top", 0.0f, 0.1f, 44}, Case{"the top smaller", 0.0f, 0.1f, 30},
                        Case{"the bottom", 0.8f, 1.0f, 36}, Case{"the middle", 0.3f, 0.6f, 50},
                        Case{"all of it, in slices", 0.0f, 1.0f, 52}, Case{"enlarged", 0.5f, 0.52f, 60}}) {
    EXPECT_EQ(sprite(*sheet, c.top, c.bottom, c.size).rgba, sprite(*untrimmed, c.top, c.bottom, c.size).rgba) << c.name;
    EXPECT_TRUE(own.isTrimmed()) << c.name << ": its pixels stay packed";
  }
  // Trimming again answers false only if none of the draws above unpacked rows and left them in
  // memory.
  EXPECT_FALSE(sheet->trimPixels()) << "nothing came back to give again";
  // A row a pixel thin cannot be stretched from the packed rows: those rows
  // come back (and only those), and the copy is drawn as before.
  EXPECT_EQ(sprite(*sheet, 0.5f, 0.5f + 1.5f / 1200, 20).rgba, sprite(*untrimmed, 0.5f, 0.5f + 1.5f / 1200, 20).rgba);
  // The texture still counts as trimmed while a few of its rows are back. Only the answer of
  // trimPixels tells whether there is something to give up.
  EXPECT_TRUE(own.isTrimmed());
  EXPECT_TRUE(sheet->trimPixels()) << "that band goes again";
  // A turned triangle reads the texture: all of it comes back.
  turned_ = true;
  EXPECT_EQ(drawn(*sheet, 48).rgba, drawn(*untrimmed, 48).rgba);
  EXPECT_FALSE(own.isTrimmed());
}

TEST_F(TexturePixels, APrefetchedTextureNeverDrawnIsTrimmedOnceDecodedAndDrawsAlikeAfter) {
  // A hidden sprite's sheet: prefetched, decoded on a worker, not drawn.
  const auto texture = load();
  const auto untrimmed = load();
  ASSERT_TRUE(texture && untrimmed);
  const auto& own = dynamic_cast<const sdl::SdlTexture&>(*texture);
  // No draw follows, so the decoded pixels wait with the worker's result. Trimming has to take
  // that result over itself, or a sheet that is never shown would stay in memory whole.
  texture->prefetchPixels();
  // Refused only while the worker is still decoding.
  bool trimmed = false;
  // Tries for at least ten seconds, a millisecond apart, and stops at the first success, so a slow
  // machine does not fail the test.
  for (int tries = 0; tries < 10000 && !trimmed; ++tries) {
    trimmed = texture->trimPixels();
    if (!trimmed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(trimmed);
  EXPECT_TRUE(own.isTrimmed());
  // The worker's result has been taken over, so nothing is left to wait for.
  EXPECT_FALSE(own.isPending());
  turned_ = true;
  EXPECT_EQ(drawn(*texture, 48).rgba, drawn(*untrimmed, 48).rgba);
  EXPECT_FALSE(own.isTrimmed());
}

TEST_F(TextureFiles, SavePngRefusesMalformedImagesAndUnwritablePaths) {
  EXPECT_FALSE(sdl::savePng(Image{}, dir_.file("empty.png")));
  // 4x4 pixels need 64 bytes; with 10 the image is refused before anything reads past its end.
  EXPECT_FALSE(sdl::savePng(Image{4, 4, std::vector<uint8_t>(10)}, dir_.file("short.png")));
  // Missing directories are not created; the save just answers false.
  EXPECT_FALSE(sdl::savePng(solidImage(2, 2, kRed), dir_.file("no/such/dir/x.png")));
}

TEST(HeadlessBackendBundle, HasRendererFontsQueueAndNoAudio) {
  engine::Backend backend = sdl::createHeadlessBackend(32, 16);
  ASSERT_NE(backend.render, nullptr);
  EXPECT_NE(backend.fonts, nullptr);
  // The headless bundle has no audio backend at all, so code given this bundle must cope with a
  // null pointer there.
  EXPECT_EQ(backend.audio, nullptr);
  ASSERT_NE(sdl::eventQueueOf(backend), nullptr);
  EXPECT_EQ(backend.render->drawableSize(), engine::Size(32, 16));
}

TEST(HeadlessBackendBundle, QueueHandsOutPushedEventsInOrderAndNeverWaits) {
  engine::Backend backend = sdl::createHeadlessBackend(8, 8);
  auto queue = sdl::eventQueueOf(backend);
  engine::InputEvent began;
  began.type = engine::InputEvent::Type::TouchBegan;
  began.x = 3;
  // A copy of the first event, so the two differ only in type and the order of delivery can be
  // told from it.
  engine::InputEvent ended = began;
  ended.type = engine::InputEvent::Type::TouchEnded;
  queue->push(began);
  queue->push(ended);
  EXPECT_EQ(queue->pending(), 2u);
  // With SDL's event source -1 would wait without limit. This queue ignores the timeout, so a test
  // that has pushed too few events gets an empty answer and does not hang.
  auto first = backend.events->waitEvent(-1);
  auto second = backend.events->waitEvent(10);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->type, engine::InputEvent::Type::TouchBegan);
  EXPECT_EQ(first->x, 3.0f);
  EXPECT_EQ(second->type, engine::InputEvent::Type::TouchEnded);
  // Empty: answers at once even when asked to wait forever.
  EXPECT_FALSE(backend.events->waitEvent(-1).has_value());
}

TEST(SdlRuntime, LastOneOutShutsDownAndLaterOnesStartAgain) {
  // Other objects may hold the runtime already, so the counts below are compared with this one and
  // not with 0.
  const int before = sdl::SdlRuntime::liveCount();
  {
    auto first = sdl::createHeadlessBackend(8, 8);
    auto second = sdl::createHeadlessBackend(8, 8);
    // At least two: each bundle may hold the runtime through more than one of its parts.
    EXPECT_GE(sdl::SdlRuntime::liveCount(), before + 2);
    // Gives up only the first bundle's share. SDL must stay up for the second, which still draws
    // and reads back.
    first = {};
    second.render->beginFrame(kRed);
    second.render->endFrame();
    EXPECT_TRUE(near(pixelAt(second.render->readPixels(), 1, 1), kRed));
  }
  // Every share taken in the block is returned with it, so nothing keeps SDL running by accident.
  EXPECT_EQ(sdl::SdlRuntime::liveCount(), before);
  auto again = sdl::createHeadlessBackend(8, 8);
  ASSERT_NE(again.render, nullptr);
  // Opening a font needs SDL_ttf, so an answer here shows that it was started again after the
  // shutdown. It also needs the DejaVu file to be installed.
  EXPECT_NE(again.fonts->lineHeight("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12), std::nullopt);
}

}  // namespace

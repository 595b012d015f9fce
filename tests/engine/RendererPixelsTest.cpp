// The renderer on the SDL helper's headless backend: real pixels of a frame.
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/HeadlessBackend.h"
#include "platform/sdl/SdlRenderBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Four bytes a pixel with no padding between rows: in a frame 200 wide, (20, 85) starts at byte
// (85 * 200 + 20) * 4 = 68080. The caller keeps x and y inside the image.
engine::Color4B pixel(const engine::Image& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

engine::Image solid(int width, int height, engine::Color4B color) {
  engine::Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
  return image;
}

// A frame of 200 x 100 pixels with an opaque blue layer behind whatever a test adds, so a pixel
// that the test's nodes leave uncovered has red 0 and blue 255.
class RendererPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Backend backend = sdl::createHeadlessBackend(200, 100);
    // The skip returns from here with director_ still null. The test body is then not run, but
    // TearDown is, hence its null check.
    if (!backend.render) GTEST_SKIP() << "SDL's software renderer is not available";
    director_ = &engine::Director::createInstance();
    director_->setBackend(backend);
    scene_ = engine::Scene::create();
    scene_->addChild(engine::LayerColor::create({0, 0, 255, 255}));
    director_->runWithScene(scene_);
  }
  void TearDown() override {
    if (director_) engine::Director::destroyInstance();
  }
  // The pixels come back by value, so a test can hold one frame while it draws the next and
  // compare the two.
  engine::Image frame() {
    director_->drawFrame();
    return director_->backend().render->readPixels();
  }

  engine::Director* director_ = nullptr;
  engine::Scene* scene_ = nullptr;
};

TEST_F(RendererPixels, DrawsLayersAndTintedSpritesWhereTheSceneSaysInPixels) {
  auto texture = director_->backend().render->createTexture(solid(20, 10, {255, 255, 255, 255}));
  engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(10, 10);  // pixels x 10..30, y 80..90 (y down)
  sprite->setColor({255, 0, 0});
  scene_->addChild(sprite);
  const engine::Image image = frame();
  ASSERT_EQ(image.width, 200);
  // Row 70 lies above the sprite's top edge at 80. With y not flipped the sprite would cover rows
  // 10..20, and row 85 would be blue.
  EXPECT_EQ(pixel(image, 20, 85), (engine::Color4B{255, 0, 0, 255}));
  EXPECT_EQ(pixel(image, 20, 70), (engine::Color4B{0, 0, 255, 255}));
  EXPECT_EQ(pixel(image, 150, 50), (engine::Color4B{0, 0, 255, 255}));
}

TEST_F(RendererPixels, CardTurnedEdgeOnCoversAlmostNoPixels) {
  auto texture = director_->backend().render->createTexture(solid(60, 80, {255, 255, 255, 255}));
  engine::Sprite* card = engine::Sprite::createWithTexture(texture);
  card->setPosition(100, 50);
  scene_->addChild(card);
  card->setAdditionalTransform(engine::OrbitCamera::turnFor(card->contentSize(), 90, 0, director_->eyeDistance()));
  const engine::Image image = frame();
  int white = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The background has red 0 and the card 255, so this counts pixels at least about half
      // covered by the card. Lying flat it would cover 60 * 80 = 4800.
      if (pixel(image, x, y).r > 128) ++white;
    }
  }
  EXPECT_LE(white, 2 * 80);  // a line at most two pixels wide
  // The count above would also pass if the card were not drawn at all. Showing it flat rules that
  // out.
  card->clearAdditionalTransform();
  const engine::Image flat = frame();
  EXPECT_EQ(pixel(flat, 100, 50), (engine::Color4B{255, 255, 255, 255}));
}

// Blocks of colour, to show where the texels land.
engine::Image blocks(int width, int height) {
  engine::Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Blocks 6 texels wide and 8 high: at x = 13, y = 9 the shade is 2 * 67 + 1 * 29 = 163. Blue
      // tells the row by itself, and y * 3 fits a byte up to row 85.
      const auto shade = static_cast<uint8_t>(((x / 6) * 67 + (y / 8) * 29) % 256);
      image.rgba.insert(image.rgba.end(), {shade, static_cast<uint8_t>(255 - shade), static_cast<uint8_t>(y * 3), 255});
    }
  }
  return image;
}

TEST_F(RendererPixels, CardTurnedInPerspectiveLooksAsItsStripsDid) {
  auto* software = dynamic_cast<sdl::SdlRenderBackend*>(director_->backend().render.get());
  ASSERT_NE(software, nullptr);
  auto texture = software->createTexture(blocks(60, 80));
  engine::Sprite* card = engine::Sprite::createWithTexture(texture);
  card->setPosition(100, 50);
  card->setColor({255, 200, 160});
  card->setOpacity(230);
  scene_->addChild(card);
  for (const auto& [angleZ, angleX] : {std::pair{30.0f, 0.0f}, {60.0f, 0.0f}, {120.0f, 0.0f}, {20.0f, 35.0f}}) {
    card->setAdditionalTransform(
        engine::OrbitCamera::turnFor(card->contentSize(), angleZ, angleX, director_->eyeDistance()));
    // Only the backend's way of filling differs between the two frames, not the scene.
    // Invalidating makes both be drawn in full instead of relying on a change in some node.
    director_->renderer().invalidate();
    software->setOwnFills(false);
    const engine::Image strips = frame();
    director_->renderer().invalidate();
    software->setOwnFills(true);
    const long before = software->projectedQuadsFilled();
    const engine::Image filled = frame();
    // Exactly one more projected quad shows that the second frame took the other path. Without
    // this, two frames of strips would compare as equal and prove nothing.
    EXPECT_EQ(software->projectedQuadsFilled(), before + 1);
    // The variable names a folder to keep the pictures in for looking at. Only angleZ goes into
    // the file name, which is enough while the four cases differ in it.
    if (const char* keep = std::getenv("PYRAMID_KEEP_TURNS")) {
      sdl::savePng(strips, std::string(keep) + "/turn" + std::to_string(int(angleZ)) + "-strips.png");
      sdl::savePng(filled, std::string(keep) + "/turn" + std::to_string(int(angleZ)) + "-filled.png");
    }
    long long sum = 0;
    int far = 0;
    for (std::size_t i = 0; i < filled.rgba.size(); ++i) {
      const int delta = std::abs(int{filled.rgba[i]} - int{strips.rgba[i]});
      sum += delta;
      far += delta > 64 ? 1 : 0;
    }
    // Strips follow the perspective only at their edges: a texel off along some block edges.
    EXPECT_LT(static_cast<double>(sum) / static_cast<double>(filled.rgba.size()), 2.5) << angleZ << " " << angleX;
    // A frame has 200 * 100 * 4 = 80000 bytes, so the mean allows a total difference under 200000,
    // and this allows fewer than 1000 bytes, 1.25 %, to be off by more than 64.
    EXPECT_LT(far, 1000) << angleZ << " " << angleX;
  }
}

TEST_F(RendererPixels, LabelTextShowsInItsColour) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  engine::Label* label = engine::Label::createWithTTF("MMMM", kFont, 40);
  ASSERT_NE(label, nullptr);
  label->setTextColor({255, 255, 0, 255});
  label->setPosition(100, 50);
  scene_->addChild(label);
  const engine::Image image = frame();
  int yellow = 0;
  // One row through the middle of the text is enough. The blue background fails the test on blue,
  // and so do the blended pixels at the glyphs' edges that still hold much of it.
  for (int x = 50; x < 150; ++x) {
    const engine::Color4B c = pixel(image, x, 50);
    if (c.r > 200 && c.g > 200 && c.b < 60) ++yellow;
  }
  EXPECT_GT(yellow, 10);
}

}  // namespace

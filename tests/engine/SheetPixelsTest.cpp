// Sprite sheets on the SDL helper's headless backend: the sheet's image is
// decoded while the scene is built, and each frame still shows its own
// pixels when first drawn.
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/sdl/HeadlessBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

Color4B pixel(const engine::Image& image, int x, int y) {
  // Widening y first keeps the whole index in size_t. A pixel takes four bytes, so in the 64 wide
  // frame (24, 16) starts at (16 * 64 + 24) * 4 = 4192.
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Side by side 8x8 squares of the colours.
engine::Image strip(const std::vector<Color4B>& colours) {
  engine::Image image{static_cast<int>(colours.size()) * 8, 8, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Integer division picks the square: x 0 to 7 gives the first colour, 8 to 15 the second,
      // alike in all 8 rows.
      const Color4B c = colours[static_cast<size_t>(x / 8)];
      image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return image;
}

// One 8x8 frame per square of the strip, named frame0.png, frame1.png, ...
std::string sheetXml(const std::string& texture, int squares) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
  for (int i = 0; i < squares; ++i) {
    // Squares lie 8 pixels apart, so frame1.png starts at x 8 and ends at 16, the right edge of a
    // strip of two.
    xml += "<key>frame" + std::to_string(i) + ".png</key><dict><key>x</key><integer>" + std::to_string(8 * i) +
           "</integer><key>y</key><integer>0</integer><key>width</key><integer>8</integer><key>height</key>"
           "<integer>8</integer><key>rotated</key><false/><key>sourceWidth</key><integer>8</integer>"
           "<key>sourceHeight</key><integer>8</integer><key>offsetX</key><real>0</real><key>offsetY</key>"
           "<real>0</real></dict>";
  }
  xml += "</dict><key>metadata</key><dict><key>format</key><string>pyramid-sheet-1</string><key>texture</key>"
         "<string>" + texture + "</string><key>width</key><integer>" + std::to_string(8 * squares) +
         "</integer><key>height</key><integer>8</integer></dict></dict></plist>\n";
  return xml;
}

// Draws a small scene and reads it back. writeSheet puts an image and its plist in the temporary
// folder, addSprite lays a loaded frame over one 16 pixel column, and frame() renders what the
// scene then holds.
class SheetPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Backend backend = sdl::createHeadlessBackend(64, 32);
    // Leaving here keeps director_ null, which tells TearDown that no paths were changed and no
    // director was made.
    if (!backend.render) GTEST_SKIP() << "SDL's software renderer is not available";
    savedPaths_ = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setResourceRoot(res_.path());
    engine::FileUtils::instance().setSearchPaths({""});
    director_ = &engine::Director::createInstance();
    director_->setBackend(backend);
    scene_ = engine::Scene::create();
    // The blue layer is added before the sprites, so they cover it and blue marks a place without
    // a sprite.
    scene_->addChild(engine::LayerColor::create(kBlue));
    director_->runWithScene(scene_);
  }
  void TearDown() override {
    // The frame cache is shared by the whole process and its frames hold textures, so it is
    // emptied before the director goes.
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    if (director_ == nullptr) return;
    engine::Director::destroyInstance();
    engine::FileUtils::instance().setResourceRoot("");
    engine::FileUtils::instance().setSearchPaths(savedPaths_);
  }
  void writeSheet(const std::string& stem, const std::vector<Color4B>& colours) {
    // A failed assertion returns from this helper alone, so no plist is written for an image that
    // could not be saved.
    ASSERT_TRUE(sdl::savePng(strip(colours), res_.file(stem + ".png")));
    std::ofstream(res_.file(stem + ".plist")) << sheetXml(stem + ".png", static_cast<int>(colours.size()));
  }
  // A sprite of the frame covering pixels x 0..16 (or 16..32, ...), the full height.
  engine::Sprite* addSprite(const std::string& frame, int column) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) return nullptr;
    // Anchored at its corner, an 8x8 frame scaled by 2 and 4 fills 16x32 pixels, the full height
    // of the backend. Column 1 covers x 16 up to 32.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(static_cast<float>(16 * column), 0);
    sprite->setScaleX(2.0f);
    sprite->setScaleY(4.0f);
    scene_->addChild(sprite);
    return sprite;
  }
  // The draw has to come first, since the pixels read are those it rendered.
  engine::Image frame() {
    director_->drawFrame();
    return director_->backend().render->readPixels();
  }

  testsupport::TempDir res_;
  std::vector<std::string> savedPaths_;
  engine::Director* director_ = nullptr;
  engine::Scene* scene_ = nullptr;
};

TEST_F(SheetPixels, FramesOfSheetsLoadedTogetherShowTheirOwnSquares) {
  writeSheet("one", {kRed, kGreen});
  writeSheet("two", {kYellow});
  auto& frames = engine::SpriteFrameCache::instance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("one.plist"));
  // The second sheet names frame0.png too: the last loaded wins.
  std::ofstream(res_.file("two.plist")) << sheetXml("two.png", 1);
  ASSERT_TRUE(frames.addSpriteFramesWithFile("two.plist"));
  EXPECT_EQ(frames.spriteFrameByName("frame1.png")->texture->width(), 16);

  ASSERT_NE(addSprite("frame1.png", 0), nullptr);
  engine::Sprite* changing = addSprite("frame0.png", 1);
  ASSERT_NE(changing, nullptr);
  engine::Image image = frame();
  // Samples are taken mid-column, away from the edges of the scaled squares. x 48 lies to the
  // right of both sprites.
  EXPECT_EQ(pixel(image, 8, 16), kGreen);
  EXPECT_EQ(pixel(image, 24, 16), kYellow);
  EXPECT_EQ(pixel(image, 48, 16), kBlue);

  // With this sheet gone the name leads to the red square of one.plist. The sprite keeps the frame
  // it took earlier, so it has to be given the name again.
  frames.removeSpriteFramesFromFile("two.plist");
  ASSERT_TRUE(changing->setSpriteFrame("frame0.png"));
  image = frame();
  EXPECT_EQ(pixel(image, 24, 16), kRed);
  EXPECT_EQ(pixel(image, 8, 16), kGreen);
}

}  // namespace

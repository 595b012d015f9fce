/*
 * Checks how a sprite turns a frame or texture into its content size and the corners it draws.
 * Sprites are put in a running scene, one frame is drawn, and the vertices are read from the
 * recorded draw call. Vertices 0 and 1 are the bottom left and right, 2 and 3 the top left and
 * right. Texture coordinates are fractions of the 200x100 sheet, with v growing downwards.
 */
#include "platform/engine/Sprite.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"
#include "tests/support/FakeRenderBackend.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Vec2;

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }
  // Puts the anchor in the corner so that the geometry starts at the origin, then draws once and
  // hands out a reference to the first recorded call. at() throws if nothing was drawn.
  const testsupport::DrawCall& drawOnly(engine::Sprite* sprite) {
    sprite->setAnchorPoint({0, 0});
    scene_->addChild(sprite);
    scoped_.director().drawFrame();
    return scoped_.render().calls.at(0);
  }
  // Builds a frame by hand, without the frame cache. For a rotated one the upright size swaps the
  // stored sides, so 40x50 in the sheet becomes 50x40.
  static std::shared_ptr<engine::SpriteFrame> frame(std::shared_ptr<engine::Texture> texture, engine::Rect rect,
                                                    bool rotated) {
    auto f = std::make_shared<engine::SpriteFrame>();
    f->name = "card.png";
    f->texture = std::move(texture);
    f->rect = rect;
    f->rotated = rotated;
    f->originalSize = rotated ? engine::Size(rect.size.height, rect.size.width) : rect.size;
    return f;
  }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
  std::shared_ptr<testsupport::RecordingTexture> sheet_ = std::make_shared<testsupport::RecordingTexture>(200, 100);
};

TEST_F(SpriteTest, FrameMapsItsRectangleOfTheSheet) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame(sheet_, {20, 10, 50, 40}, false));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), engine::Size(50, 40));
  const auto& v = drawOnly(sprite).vertices;
  // Bottom left shows the rectangle's bottom left texel, top right its top right.
  EXPECT_FLOAT_EQ(v[0].u, 0.1f);
  EXPECT_FLOAT_EQ(v[0].v, 0.5f);
  EXPECT_FLOAT_EQ(v[3].u, 0.35f);
  EXPECT_FLOAT_EQ(v[3].v, 0.1f);
}

TEST_F(SpriteTest, RotatedFrameIsShownUpright) {
  // Stored turned clockwise: 40 wide and 50 high in the sheet, shown 50 x 40.
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame(sheet_, {0, 0, 40, 50}, true));
  EXPECT_EQ(sprite->contentSize(), engine::Size(50, 40));
  const auto& v = drawOnly(sprite).vertices;
  // The image's top left was turned to the stored top right.
  EXPECT_FLOAT_EQ(v[2].u, 0.2f);
  EXPECT_FLOAT_EQ(v[2].v, 0.0f);
  // Its bottom left to the stored top left.
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
}

TEST_F(SpriteTest, FlippingSwapsTextureCornersNotGeometry) {
  engine::Sprite* sprite = engine::Sprite::createWithTexture(sheet_);
  sprite->setFlippedX(true);
  const auto& v = drawOnly(sprite).vertices;
  // Unflipped, the left corner would have u 0 and the right one 1. x stays 0, so only the picture
  // is mirrored.
  EXPECT_FLOAT_EQ(v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
}

TEST_F(SpriteTest, ChangingTheFrameKeepsTheSpriteAndTakesTheNewSize) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame(sheet_, {0, 0, 10, 10}, false));
  sprite->setSpriteFrame(frame(sheet_, {0, 0, 30, 20}, false));
  EXPECT_EQ(sprite->contentSize(), engine::Size(30, 20));
  // An unknown name returns false and leaves the present frame, and so the size, as it was.
  EXPECT_FALSE(sprite->setSpriteFrame("no-such-frame.png"));
  EXPECT_EQ(sprite->contentSize(), engine::Size(30, 20));
}

TEST_F(SpriteTest, UnknownFramesAndFilesMakeNoSprite) {
  // The factories answer null instead of an empty sprite, so callers have to check before using
  // the result.
  EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
  EXPECT_EQ(engine::Sprite::create("no-such-image.png"), nullptr);
  EXPECT_EQ(engine::Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, ImageFileBecomesATextureOfItsSize) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::writeTestPng(dir.file("back.png"), 64, 32));
  engine::Sprite* sprite = engine::Sprite::create(dir.file("back.png"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), engine::Size(64, 32));
  // A new sprite is anchored at its centre, which is why drawOnly resets the anchor.
  EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
}

}  // namespace

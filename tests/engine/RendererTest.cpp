/*
 * Checks what the renderer hands to its backend: vertex positions, texture coordinates, colours,
 * batches and the clear colour. A test adds nodes to the fixture's running scene, then draw() has
 * the director draw one frame and gives back the calls that the recording backend noted. Expected
 * positions are worked out by hand from a frame of 480 x 320, with y turned over. The tests lean
 * on the vertex order: in a plain quad 0 is the bottom left and 3 the top right.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/View.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using engine::Vec2;
using testsupport::DrawCall;
using testsupport::RecordingTexture;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }
  // This is a reference to the recorder's own list, not a copy. The next draw() replaces what it
  // shows, so read it before drawing again.
  const std::vector<DrawCall>& draw() {
    scoped_.director().drawFrame();
    return scoped_.render().calls;
  }
  // With the anchor at the corner, position is the sprite's bottom left in design units. Sprites
  // are drawn in the order they are added here, which the batching test relies on.
  engine::Sprite* sprite(const std::shared_ptr<engine::Texture>& texture, Vec2 position) {
    engine::Sprite* s = engine::Sprite::createWithTexture(texture);
    s->setAnchorPoint({0, 0});
    s->setPosition(position);
    scene_->addChild(s);
    return s;
  }

  testsupport::ScopedDirector scoped_;  // 480 x 320 pixels and design units
  engine::Scene* scene_ = nullptr;
};

TEST_F(RendererTest, ProjectsDesignUnitsWithYUpToPixelsWithYDown) {
  auto texture = std::make_shared<RecordingTexture>(40, 20);
  sprite(texture, {10, 30});
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<engine::Vertex>& v = calls[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  // Bottom left of the sprite: design (10, 30) is pixel (10, 320 - 30).
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[0].y, 290);
  // Top right: x is 10 + 40 = 50, and y is 320 - (30 + 20) = 270.
  EXPECT_FLOAT_EQ(v[3].x, 50);
  EXPECT_FLOAT_EQ(v[3].y, 270);
  // The texture's top row is at the sprite's top.
  EXPECT_FLOAT_EQ(v[0].v, 1);
  EXPECT_FLOAT_EQ(v[3].v, 0);
}

TEST_F(RendererTest, ShowAllScalesTheDesignAreaUniformlyAndCentresIt) {
  scoped_.director().setVisibleSize({240, 240});  // 480 x 320 frame: scale 4/3, bars left and right
  auto texture = std::make_shared<RecordingTexture>(240, 240);
  sprite(texture, {0, 0});
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 1u);
  const auto& v = calls[0].vertices;
  // The scale is the smaller of 480 / 240 and 320 / 240, so 4/3. The area becomes 320 pixels wide,
  // and the 160 left over are split into bars of 80, giving x from 80 to 400.
  EXPECT_FLOAT_EQ(v[0].x, 80);
  EXPECT_FLOAT_EQ(v[0].y, 320);
  EXPECT_FLOAT_EQ(v[3].x, 400);
  EXPECT_FLOAT_EQ(v[3].y, 0);
}

TEST_F(RendererTest, BatchesConsecutiveQuadsOfOneTextureIntoOneCall) {
  auto cards = std::make_shared<RecordingTexture>(64, 64);
  auto other = std::make_shared<RecordingTexture>(8, 8);
  for (int i = 0; i < 5; ++i) sprite(cards, {static_cast<float>(i * 10), 0});
  sprite(other, {0, 0});
  sprite(cards, {0, 0});
  const auto& calls = draw();
  // The last sprite shares the first five's texture but cannot join their call: it would then be
  // drawn below the sprite between them. A quad is two triangles, six indices.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].texture, cards.get());
  EXPECT_EQ(calls[0].indices.size(), 5u * 6u);
  EXPECT_EQ(calls[1].texture, other.get());
  EXPECT_EQ(calls[2].texture, cards.get());
  EXPECT_EQ(scoped_.director().renderer().quadsLastFrame(), 7);
}

TEST_F(RendererTest, VertexColoursCarryTintAndCascadedOpacity) {
  engine::LayerColor* layer = engine::LayerColor::create({10, 20, 30, 200}, 100, 100);
  // The child takes on its parent's opacity only because this is switched on.
  layer->setCascadeOpacityEnabled(true);
  scene_->addChild(layer);
  auto texture = std::make_shared<RecordingTexture>(4, 4);
  engine::Sprite* s = engine::Sprite::createWithTexture(texture);
  s->setColor({255, 0, 0});
  s->setOpacity(128);
  layer->addChild(s);
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].texture, nullptr);
  EXPECT_EQ(calls[0].vertices[0].color, (engine::Color4B{10, 20, 30, 200}));
  // The layer's opacity scales the sprite's: 128 * 200 / 255 is 100 in whole numbers. The tint
  // itself is not changed by the layer's colour.
  EXPECT_EQ(calls[1].vertices[0].color, (engine::Color4B{255, 0, 0, 128 * 200 / 255}));
}

TEST_F(RendererTest, AnOpaqueBackgroundCoveringTheFrameBecomesTheClearColour) {
  scene_->addChild(engine::LayerColor::create({45, 144, 46, 255}));
  engine::LayerColor* panel = engine::LayerColor::create({74, 74, 74, 255}, 100, 100);
  scene_->addChild(panel);
  const auto& calls = draw();
  EXPECT_EQ(scoped_.render().lastClearColor, (engine::Color4B{45, 144, 46, 255}));
  // The background layer gives no draw call of its own. The one call left is the panel's.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].vertices[0].color, (engine::Color4B{74, 74, 74, 255}));
}

TEST_F(RendererTest, ATranslucentOrSmallerBackgroundIsDrawnOverTheClearColour) {
  scoped_.director().setClearColor({1, 2, 3, 255});
  // Alpha 254 is one step short of opaque, and already enough to keep the layer a drawn quad.
  scene_->addChild(engine::LayerColor::create({45, 144, 46, 254}));
  const auto& calls = draw();
  EXPECT_EQ(scoped_.render().lastClearColor, (engine::Color4B{1, 2, 3, 255}));
  EXPECT_EQ(calls.size(), 1u);
  scoped_.director().setVisibleSize({240, 240});  // bars at the sides: the layer no longer covers the frame
  scene_->removeAllChildren();
  // Opaque this time, but it covers only x from 80 to 400 of the frame. As the clear colour it
  // would also paint the bars.
  scene_->addChild(engine::LayerColor::create({45, 144, 46, 255}));
  EXPECT_EQ(draw().size(), 1u);
  EXPECT_EQ(scoped_.render().lastClearColor, (engine::Color4B{1, 2, 3, 255}));
}

TEST_F(RendererTest, CardTurnedNinetyDegreesAboutItsVerticalAxisIsAVerticalLine) {
  auto texture = std::make_shared<RecordingTexture>(100, 140);
  engine::Sprite* card = sprite(texture, {300, 100});  // off the view's centre on purpose
  card->setAdditionalTransform(engine::OrbitCamera::turnFor(card->contentSize(), 90, 0, 500));
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 1u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const engine::Vertex& v : calls[0].vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // The card spans x from 300 to 400 and turns about its own middle, 350. Perspective taken from
  // the view's centre at 240 would push the near and far edges to different x.
  EXPECT_NEAR(minX, 350, 1e-3);
  EXPECT_NEAR(maxX, 350, 1e-3);
  EXPECT_GT(maxY - minY, 130);  // still as tall as the card, give or take perspective
}

TEST_F(RendererTest, HalfTurnedCardIsCutIntoStripsWithItsNearEdgeTaller) {
  auto texture = std::make_shared<RecordingTexture>(100, 140);
  engine::Sprite* card = sprite(texture, {100, 100});
  card->setAdditionalTransform(engine::OrbitCamera::turnFor(card->contentSize(), 45, 0, 500));
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 1u);
  const auto& v = calls[0].vertices;
  // A grid of strips across the width, two rows of vertices.
  ASSERT_EQ(v.size(), 2u * 17u);
  // Sixteen strips need 17 columns: vertices 0..16 are the bottom row and 17..33 the top row, left
  // to right. Pixel y grows downwards, so bottom minus top is the height.
  const float leftHeight = v[0].y - v[17].y;
  const float rightHeight = v[16].y - v[33].y;
  // The camera moved right: the right edge came nearer and looks taller.
  EXPECT_GT(rightHeight, leftHeight + 10);
  // Texture coordinates run evenly across the strips.
  EXPECT_FLOAT_EQ(v[8].u, 0.5f);
  // The nearer half also looks wider: the texture's middle is not the span's middle.
  EXPECT_GT(v[16].x - v[8].x, v[8].x - v[0].x + 2);
}

TEST_F(RendererTest, CardTurnedAboutItsHorizontalAxisIsAHorizontalLine) {
  auto texture = std::make_shared<RecordingTexture>(100, 140);
  engine::Sprite* card = sprite(texture, {100, 100});
  // The first angle is the same as for the vertical line. The second, 90 instead of 0, makes the
  // axis horizontal.
  card->setAdditionalTransform(engine::OrbitCamera::turnFor(card->contentSize(), 90, 90, 500));
  const auto& calls = draw();
  ASSERT_EQ(calls.size(), 1u);
  // The card spans y from 100 to 240, so its middle is at 170 in design units and at pixel row 320
  // - 170 = 150.
  for (const engine::Vertex& v : calls[0].vertices) EXPECT_NEAR(v.y, 320 - 170, 1e-3);
}

}  // namespace

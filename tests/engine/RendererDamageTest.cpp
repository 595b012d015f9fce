// Redrawing only what changed: the damage found between two frames, and the
// pixels of a scene drawn frame after frame through random changes, once
// redrawing the damage and once redrawing everything.
#include "platform/engine/Renderer.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/RendererFrame.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::PixelRect;
using engine::RenderFrame;
using engine::Vertex;

// The label is left out of the random test when this font is not installed.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- renderDamage on frames built by hand

class PlainTexture final : public engine::Texture {
 public:
  [[nodiscard]] int width() const override { return 8; }
  [[nodiscard]] int height() const override { return 8; }
};

// One rectangle to draw, with its top left corner at x, y. The tests fill it by position, so the
// order of the fields matters; a null texture means untextured.
struct Quad {
  float x = 0, y = 0, w = 10, h = 10;
  const engine::Texture* texture = nullptr;
  uint8_t alpha = 255;
};

// Builds a frame of 100 by 100 with one command per quad, in drawing order, so that a change to
// one quad is a change to one command.
RenderFrame frameOf(const std::vector<Quad>& quads) {
  RenderFrame frame;
  frame.reset({100, 100}, {0, 0, 0, 255});
  for (const Quad& q : quads) {
    // The sizes before anything is appended are where this quad's command starts; finishCommand
    // needs them after the vertices and indices are in.
    const auto firstVertex = static_cast<uint32_t>(frame.vertices.size());
    const auto firstIndex = static_cast<uint32_t>(frame.indices.size());
    const engine::Color4B color{255, 255, 255, q.alpha};
    frame.vertices.insert(frame.vertices.end(), {Vertex{q.x, q.y, 0, 0, color}, Vertex{q.x + q.w, q.y, 1, 0, color},
                                                 Vertex{q.x, q.y + q.h, 0, 1, color},
                                                 Vertex{q.x + q.w, q.y + q.h, 1, 1, color}});
    // Two triangles sharing the edge between corners 1 and 2. The numbers start from 0 for every
    // quad, so they count from the command's first vertex and not from the start of the frame.
    frame.indices.insert(frame.indices.end(), {0, 1, 2, 2, 1, 3});
    frame.finishCommand(q.texture, engine::BlendMode::Alpha, firstVertex, firstIndex);
  }
  return frame;
}

TEST(RenderDamage, IsTheBoundsOfWhatWasAddedRemovedChangedOrReordered) {
  const PlainTexture card;
  // Same size as card but another object: textures are told apart by identity.
  const PlainTexture other;
  const Quad a{10, 10, 10, 10, &card};
  const Quad b{50, 50, 10, 10, &card};
  const Quad c{15, 15, 10, 10, &card};
  // Bounds reach one pixel past the geometry, within the frame.
  const PixelRect aBounds{9, 9, 21, 21};
  const PixelRect bBounds{49, 49, 61, 61};
  struct Case {
    const char* what;
    std::vector<Quad> before;
    std::vector<Quad> after;
    std::vector<PixelRect> damage;
  };
  // In "moved", the old bounds span 9 to 21 across and the new ones 11 to 23, so the damage is
  // their union, 9 to 23. In "clamped to the frame", the quad spans 95 to 105 across and -5 to 5
  // down; with the extra pixel that is 94 to 106 and -6 to 6, cut to 94 to 100 and 0 to 6. In
  // "overlapping pair swapped", the bounds of c alone are enough, since they contain all of the
  // overlap with a.
  const std::vector<Case> cases = {
      {"nothing changed", {a, b}, {a, b}, {}},
      {"added", {a}, {a, b}, {bBounds}},
      {"removed", {a, b}, {b}, {aBounds}},
      {"moved", {a, b}, {{12, 10, 10, 10, &card}, b}, {{9, 9, 23, 21}}},
      {"faded", {a, b}, {a, {50, 50, 10, 10, &card, 128}}, {bBounds}},
      {"another texture", {a, b}, {{10, 10, 10, 10, &other}, b}, {aBounds}},
      {"untextured", {a, b}, {{10, 10, 10, 10, nullptr}, b}, {aBounds}},
      // One of a pair swapped is enough: the other stays in order.
      {"overlapping pair swapped", {a, c, b}, {c, a, b}, {{14, 14, 26, 26}}},
      {"disjoint pair swapped", {a, b}, {b, a}, {bBounds}},
      {"moved to the bottom", {a, b, c}, {c, a, b}, {{14, 14, 26, 26}}},
      {"off the frame", {a}, {a, {200, 200, 10, 10, &card}}, {}},
      {"clamped to the frame", {a}, {a, {95, -5, 10, 10, &card}}, {{94, 0, 100, 6}}},
  };
  for (const Case& test : cases) {
    std::vector<PixelRect> damage = engine::renderDamage(frameOf(test.before), frameOf(test.after), 8);
    // Sorted by left edge, so the order in which the rectangles are returned does not matter to
    // the comparison.
    std::sort(damage.begin(), damage.end(), [](const PixelRect& l, const PixelRect& r) { return l.left < r.left; });
    EXPECT_EQ(damage, test.damage) << test.what;
  }
}

TEST(RenderDamage, StaysWithinItsNumberOfDisjointRectangles) {
  std::vector<Quad> before;
  std::vector<Quad> after;
  // Nine quads in columns 11 apart, each 4 wide, scattered in height and moved down by 2. Even
  // with the extra pixel on each side the changes are 6 wide and stay apart, so there are nine
  // separate ones: more than the largest limit of 8, which forces merging in every round.
  for (int i = 0; i < 9; ++i) {
    before.push_back({static_cast<float>(i * 11), static_cast<float>((i * 37) % 90), 4, 4, nullptr});
    after.push_back({static_cast<float>(i * 11), static_cast<float>((i * 37) % 90) + 2, 4, 4, nullptr});
  }
  for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
    const std::vector<PixelRect> damage = engine::renderDamage(frameOf(before), frameOf(after), most);
    ASSERT_LE(damage.size(), most);
    for (std::size_t i = 0; i < damage.size(); ++i) {
      for (std::size_t j = i + 1; j < damage.size(); ++j) EXPECT_FALSE(damage[i].intersects(damage[j]));
    }
    // Every quad, before and after, lies in the damage.
    for (const std::vector<Quad>* quads : {&before, &after}) {
      for (const Quad& q : *quads) {
        // The expected bounds are cut at the left and top only. The furthest right edge is 88 + 4
        // + 1 = 93 and the lowest 81 + 4 + 1 = 86, both inside the frame of 100.
        const PixelRect bounds{static_cast<int>(q.x) - 1 < 0 ? 0 : static_cast<int>(q.x) - 1,
                               static_cast<int>(q.y) - 1 < 0 ? 0 : static_cast<int>(q.y) - 1,
                               static_cast<int>(q.x + q.w) + 1, static_cast<int>(q.y + q.h) + 1};
        // One rectangle has to hold the whole quad; being covered by several together does not
        // count.
        const bool covered = std::any_of(damage.begin(), damage.end(), [&](const PixelRect& r) {
          return r.left <= bounds.left && r.top <= bounds.top && r.right >= bounds.right && r.bottom >= bounds.bottom;
        });
        EXPECT_TRUE(covered) << "quad at " << q.x << "," << q.y << " with at most " << most << " rectangles";
      }
    }
  }
}

// ---- the same scene drawn both ways

// A texture living in both headless backends.
class TwinTexture final : public engine::Texture {
 public:
  TwinTexture(std::shared_ptr<engine::Texture> first, std::shared_ptr<engine::Texture> second)
      : sides_{std::move(first), std::move(second)} {}
  // Both sides are made from the same file or image, so the first can answer for the two.
  [[nodiscard]] int width() const override { return sides_[0]->width(); }
  [[nodiscard]] int height() const override { return sides_[0]->height(); }
  // The index is not checked: it must be 0 or 1, in the order the constructor took the textures.
  [[nodiscard]] const engine::Texture* side(int i) const { return sides_[i].get(); }

 private:
  std::shared_ptr<engine::Texture> sides_[2];
};

// What the director's scene makes textures with: one in each backend.
class TwinRenderBackend final : public engine::RenderBackend {
 public:
  TwinRenderBackend(std::shared_ptr<engine::RenderBackend> first, std::shared_ptr<engine::RenderBackend> second)
      : sides_{std::move(first), std::move(second)} {}
  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& path) override {
    auto a = sides_[0]->loadTexture(path);
    auto b = sides_[1]->loadTexture(path);
    // If either side fails there is no texture at all, so a TwinTexture made here has both sides
    // set and its size can be read without a check.
    return a && b ? std::make_shared<TwinTexture>(a, b) : nullptr;
  }
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override {
    auto a = sides_[0]->createTexture(image);
    auto b = sides_[1]->createTexture(image);
    return a && b ? std::make_shared<TwinTexture>(a, b) : nullptr;
  }
  [[nodiscard]] int maxTextureSize() const override { return sides_[0]->maxTextureSize(); }
  [[nodiscard]] engine::Size drawableSize() const override { return sides_[0]->drawableSize(); }
  // Drawing on the pair itself does nothing. The pixels that are compared come from the two
  // renderers of the fixture, each drawing on its own SideBackend.
  void beginFrame(engine::Color4B) override {}
  void drawTriangles(const engine::Texture*, std::span<const Vertex>, std::span<const int>,
                     engine::BlendMode) override {}
  void setClip(std::optional<engine::Rect>) override {}
  void endFrame() override {}
  [[nodiscard]] engine::Image readPixels() override { return {}; }

 private:
  std::shared_ptr<engine::RenderBackend> sides_[2];
};

// One backend of the pair as a renderer draws on it.
class SideBackend final : public engine::RenderBackend {
 public:
  // The side must match the place of the inner backend in the TwinRenderBackend; otherwise the
  // textures picked while drawing would belong to the other backend.
  SideBackend(std::shared_ptr<engine::RenderBackend> inner, int side) : inner_(std::move(inner)), side_(side) {}
  // Textures are made through the TwinRenderBackend only, so that they exist on both sides; a
  // renderer's side makes none.
  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string&) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image&) override { return nullptr; }
  [[nodiscard]] int maxTextureSize() const override { return inner_->maxTextureSize(); }
  [[nodiscard]] engine::Size drawableSize() const override { return inner_->drawableSize(); }
  void beginFrame(engine::Color4B clear) override { inner_->beginFrame(clear); }
  // Passed on, like the backdrop calls below, so that the renderer chooses between partial and
  // whole frames by what the real backend can do.
  [[nodiscard]] bool keepsContents() const override { return inner_->keepsContents(); }
  void beginPartialFrame(engine::Color4B clear, std::span<const engine::Rect> damage) override {
    inner_->beginPartialFrame(clear, damage);
  }
  void drawTriangles(const engine::Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                     engine::BlendMode blend) override {
    // The inner backend can draw only its own texture, so the twin is swapped for the half on this
    // side. A null texture stays null through the cast and is drawn untextured.
    const auto* twin = dynamic_cast<const TwinTexture*>(texture);
    inner_->drawTriangles(twin ? twin->side(side_) : nullptr, vertices, indices, blend);
  }
  [[nodiscard]] bool keepsBackdrop() const override { return inner_->keepsBackdrop(); }
  bool beginBackdrop(engine::Color4B clear) override { return inner_->beginBackdrop(clear); }
  void endBackdrop() override { inner_->endBackdrop(); }
  void drawBackdrop() override { inner_->drawBackdrop(); }
  void forgetBackdrop() override { inner_->forgetBackdrop(); }
  void setClip(std::optional<engine::Rect> clip) override { inner_->setClip(clip); }
  void endFrame() override { inner_->endFrame(); }
  [[nodiscard]] engine::Image readPixels() override { return inner_->readPixels(); }

 private:
  std::shared_ptr<engine::RenderBackend> inner_;
  int side_;
};

// Makes an image in which a misplaced or stale pixel is easy to detect: red is noise, green grows
// to the right and blue downwards. At x = 12 in a width of 24, green is 12 * 255 / 24 = 127. The
// one-pixel border is opaque whatever the alpha, and the same seed gives the same image.
engine::Image pattern(int width, int height, uint8_t alpha, unsigned seed) {
  engine::Image image{width, height, {}};
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto shade = static_cast<uint8_t>(random() % 256);
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      image.rgba.insert(image.rgba.end(), {shade, static_cast<uint8_t>(x * 255 / width),
                                           static_cast<uint8_t>(y * 255 / height), edge ? uint8_t{255} : alpha});
    }
  }
  return image;
}

// The first pixel further apart than the tolerance, or "".
std::string firstDifference(const engine::Image& damaged, const engine::Image& full) {
  // Checked first because the loop below indexes both images by the size of one.
  if (damaged.width != full.width || damaged.height != full.height || damaged.rgba.size() != full.rgba.size()) {
    return "sizes differ";
  }
  for (std::size_t i = 0; i < full.rgba.size(); ++i) {
    // Channels may differ by up to 2; a difference of 3 is reported.
    if (std::abs(int(damaged.rgba[i]) - int(full.rgba[i])) > 2) {
      // Four bytes make a pixel, and rows follow one another. With a width of 240, byte 970 is in
      // pixel 242, which is pixel 2,1, channel 2.
      const std::size_t at = i / 4;
      return "pixel " + std::to_string(at % full.width) + "," + std::to_string(at / full.width) + " channel " +
             std::to_string(i % 4) + ": " + std::to_string(damaged.rgba[i]) + " instead of " +
             std::to_string(full.rgba[i]);
    }
  }
  return "";
}

// Draws one scene with two renderers, one redrawing the damage and one redrawing everything, each
// on a headless backend of its own. The director's backend is the pair of both, so textures the
// tests make through it work on either side. A test changes the scene, calls drawBoth and expects
// an empty string.
class DamageRedraw : public ::testing::Test {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;

  void SetUp() override {
    engine::Backend first = sdl::createHeadlessBackend(kWidth, kHeight);
    engine::Backend second = sdl::createHeadlessBackend(kWidth, kHeight);
    // Skipping returns from here before the director exists, which is why TearDown checks the
    // pointer.
    if (!first.render || !second.render) GTEST_SKIP() << "SDL's software renderer is not available";
    // Sides 0 and 1 follow the order in which the backends go into the TwinRenderBackend below.
    damaged_ = std::make_unique<SideBackend>(first.render, 0);
    full_ = std::make_unique<SideBackend>(second.render, 1);
    engine::Backend twin = first;
    // Only the renderer's part is replaced; the rest of the backend stays that of the first one.
    twin.render = std::make_shared<TwinRenderBackend>(first.render, second.render);
    director_ = &engine::Director::createInstance();
    director_->setBackend(twin);
    // This renderer is the reference: it does not depend on the pixels of the previous frame.
    fullRenderer_.setDamageRedraw(false);
    scene_ = engine::Scene::create();
    director_->runWithScene(scene_);
    director_->step(0.0f);
  }
  void TearDown() override {
    if (director_) engine::Director::destroyInstance();
  }

  // Both ways; the difference, or "".
  std::string drawBoth() {
    const engine::Color4B clear{10, 20, 30, 255};
    // Nothing may change the scene between the two renders, or the images would differ for reasons
    // that have nothing to do with damage.
    damagedRenderer_.render(*scene_, *damaged_, director_->view(), clear);
    fullRenderer_.render(*scene_, *full_, director_->view(), clear);
    // The director is not stepped between these frames, so the pool is drained by hand; otherwise
    // objects created by the changes would keep their pool reference from frame to frame.
    engine::AutoreleasePool::instance().drain();
    return firstDifference(damaged_->readPixels(), full_->readPixels());
  }

  engine::Director* director_ = nullptr;
  engine::Scene* scene_ = nullptr;
  std::unique_ptr<SideBackend> damaged_;
  std::unique_ptr<SideBackend> full_;
  engine::Renderer damagedRenderer_;
  engine::Renderer fullRenderer_;
};

TEST_F(DamageRedraw, DrawsTheSamePixelsAsAFullRedrawThroughRandomChanges) {
  // The fixed seed makes a failing run repeatable, down to the frame named in the message.
  std::mt19937 random(20261223);
  // Gives 0 to n - 1. n must be above zero, as it is the divisor.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto texture = [&](int i) {
    // Sizes run from 24 by 32 to 45 by 47. Even numbers are translucent inside and odd ones
    // opaque, so what lies beneath a card often shows through and has to be redrawn properly too.
    return director_->backend().render->createTexture(pattern(24 + 7 * i, 32 + 5 * i, i % 2 ? 255 : 160, i));
  };
  std::vector<std::shared_ptr<engine::Texture>> textures;
  for (int i = 0; i < 4; ++i) textures.push_back(texture(i));

  engine::LayerColor* background = engine::LayerColor::create({0, 90, 40, 255});
  scene_->addChild(background, -10);
  engine::Node* table = engine::Node::create();
  // Lets the fade of the table, the default case below, reach the cards and the shade on it.
  table->setCascadeOpacityEnabled(true);
  scene_->addChild(table);
  std::vector<engine::Node*> cards;
  // The list holds plain pointers: once the pool has drained, the table's reference is what keeps
  // a card alive.
  const auto addCard = [&] {
    engine::Sprite* card = engine::Sprite::createWithTexture(textures[pick(4)]);
    card->setPosition(static_cast<float>(pick(kWidth)), static_cast<float>(pick(kHeight)));
    table->addChild(card, pick(5));
    cards.push_back(card);
  };
  for (int i = 0; i < 10; ++i) addCard();
  engine::LayerColor* shade = engine::LayerColor::create({0, 0, 0, 120}, 60, 40);
  table->addChild(shade, 2);
  engine::Label* label = nullptr;
  if (std::filesystem::exists(kFont)) {
    label = engine::Label::createWithTTF("Score 0", kFont, 14);
    label->setPosition(120, 20);
    scene_->addChild(label, 5);
  }
  engine::LayerColor* menuLayer = nullptr;

  // The first frame has no earlier one to compare with, so it sets the starting point for the
  // partial ones.
  ASSERT_EQ(drawBoth(), "");
  int partialFrames = 0;
  for (int frame = 0; frame < 300; ++frame) {
    std::string change;
    const auto anyCard = [&]() -> engine::Node* { return cards.empty() ? nullptr : cards[pick(static_cast<int>(cards.size()))]; };
    // One to three changes per frame, so damage from several places, or several changes to one
    // card, can come together.
    const int changes = 1 + pick(3);
    for (int c = 0; c < changes; ++c) {
      engine::Node* card = anyCard();
      switch (pick(14)) {
        case 0:
          // Moves by -10 to 10 in each direction, so the old and the new place usually overlap.
          if (card) card->setPosition(card->position().x + static_cast<float>(pick(21) - 10),
                                      card->position().y + static_cast<float>(pick(21) - 10));
          change += " move";
          break;
        case 1:
          if (card) card->setOpacity(static_cast<uint8_t>(pick(256)));
          change += " fade";
          break;
        case 2:
          if (card) card->setRotation(static_cast<float>(pick(360)));
          change += " rotate";
          break;
        case 3:
          // From 0.5 to 0.5 + 9 / 8 = 1.625.
          if (card) card->setScale(0.5f + static_cast<float>(pick(10)) / 8.0f);
          change += " scale";
          break;
        case 4:
          // Gives -1 to 5, on both sides of the shade's 2, so cards pass under and over it.
          if (card) card->setLocalZOrder(pick(7) - 1);
          change += " z";
          break;
        case 5:
          // At least three cards remain, so there is always something left to change. The pointer
          // is taken off the list together with the card, since the table's reference was the one
          // keeping it alive.
          if (card && cards.size() > 3) {
            card->removeFromParent();
            cards.erase(std::find(cards.begin(), cards.end(), card));
          }
          change += " remove";
          break;
        case 6:
          addCard();
          change += " add";
          break;
        case 7:
          if (card) card->setColor({static_cast<uint8_t>(pick(256)), 255, static_cast<uint8_t>(pick(256))});
          change += " tint";
          break;
        case 8:
          if (card) card->setAdditionalTransform(engine::OrbitCamera::turnFor(card->contentSize(),
                                                                               static_cast<float>(pick(180)), 0, 500));
          change += " turn";
          break;
        case 9:
          shade->setPosition(static_cast<float>(pick(kWidth)), static_cast<float>(pick(kHeight)));
          shade->setOpacity(static_cast<uint8_t>(pick(256)));
          change += " shade";
          break;
        case 10:
          if (label) label->setString("Score " + std::to_string(pick(1000)));
          change += " label";
          break;
        case 11:
          // Toggles a translucent layer over the scene. The pointer is cleared on removal because
          // the scene held the layer, and the next time round a new one is made.
          if (menuLayer) {
            menuLayer->removeFromParent();
            menuLayer = nullptr;
          } else {
            menuLayer = engine::LayerColor::create({20, 0, 60, 150});
            scene_->addChild(menuLayer, 3);
          }
          change += " full-screen layer";
          break;
        case 12:
          // Held to one time in four: a new background colour touches the whole frame, and too
          // many of those would leave few frames drawn in part.
          if (pick(4) == 0) background->setColor({static_cast<uint8_t>(pick(256)), 90, 40});
          if (card) card->setVisible(!card->isVisible());
          change += " background/visible";
          break;
        default:
          table->setOpacity(static_cast<uint8_t>(155 + pick(101)));
          change += " table fade";
          break;
      }
    }
    const std::string difference = drawBoth();
    // Stops at the first difference: a partial frame builds on the pixels before it, so one wrong
    // pixel could carry on into later frames.
    ASSERT_EQ(difference, "") << "frame " << frame << " after" << change;
    // The damage is empty both for a frame drawn whole and for one without changes, so only frames
    // redrawn in part are counted.
    if (!damagedRenderer_.damageLastFrame().empty()) ++partialFrames;
  }
  // The comparison means something only when frames were redrawn in part.
  EXPECT_GT(partialFrames, 100);
}

TEST_F(DamageRedraw, FramesStartFromTheBackdropWhileWhatItHoldsStaysTheSame) {
  engine::LayerColor* background = engine::LayerColor::create({0, 90, 40, 255});
  scene_->addChild(background, -10);
  std::vector<engine::Sprite*> table;
  for (int i = 0; i < 6; ++i) {
    engine::Sprite* card = engine::Sprite::createWithTexture(
        director_->backend().render->createTexture(pattern(30, 40, i % 2 ? 255 : 140, static_cast<unsigned>(i))));
    // Centres 36 apart for cards 30 wide: they do not overlap one another.
    card->setPosition(20.0f + 36.0f * static_cast<float>(i), 60.0f);
    scene_->addChild(card);
    table.push_back(card);
  }
  // A veil over much of the table and a card turned over it, both moving
  // every frame: two rectangles redrawn, a third of the frame.
  engine::LayerColor* veil = engine::LayerColor::create({40, 0, 80, 150}, 120, 80);
  // Above the cards, which are at 0, so that what stays put lies beneath what moves and can be
  // kept as a backdrop.
  scene_->addChild(veil, 5);
  engine::Sprite* flying = engine::Sprite::createWithTexture(director_->backend().render->createTexture(pattern(30, 40, 200, 9)));
  scene_->addChild(flying, 6);
  std::vector<std::size_t> held;
  for (int frame = 0; frame < 6; ++frame) {
    veil->setPosition(static_cast<float>(frame * 10), static_cast<float>(frame * 5));
    flying->setPosition(200.0f - static_cast<float>(frame * 3), 130.0f);
    flying->setAdditionalTransform(engine::OrbitCamera::turnFor(flying->contentSize(), 20.0f * static_cast<float>(frame), 0, 500));
    ASSERT_EQ(drawBoth(), "") << "frame " << frame;
    // Frame 0 is let off because it has nothing to build on and is drawn whole.
    EXPECT_FALSE(frame > 0 && damagedRenderer_.damageLastFrame().empty()) << "frame " << frame << " drawn whole";
    held.push_back(damagedRenderer_.backdropCommands());
  }
  // Drawn once the table stayed the same two frames running, then kept.
  EXPECT_EQ(held.front(), 0u);
  // The cards (the background became the clear colour).
  EXPECT_EQ(held.back(), table.size());
  // Four of the six frames hold all six cards. The first holds none, so just one more frame passes
  // before the backdrop is complete.
  EXPECT_EQ(std::count(held.begin(), held.end(), held.back()), 4);

  // A change in what it holds: drawn without it, then anew.
  table[2]->setColor({255, 120, 120});
  // The veil moves as well, so this frame has the usual movement on top of the recoloured card.
  veil->setPosition(70, 40);
  ASSERT_EQ(drawBoth(), "");
  EXPECT_EQ(damagedRenderer_.backdropCommands(), 0u);
  // Three frames with an unchanged table are enough for the backdrop to be drawn again; only the
  // last is checked for it.
  for (int frame = 0; frame < 3; ++frame) {
    veil->setPosition(static_cast<float>(frame * 10), 0);
    ASSERT_EQ(drawBoth(), "");
  }
  EXPECT_EQ(damagedRenderer_.backdropCommands(), table.size());
}

TEST_F(DamageRedraw, TheBackdropIsDrawnAnewWhenMoreOfTheFrameStaysPutUnderWhatMoves) {
  std::vector<engine::Sprite*> table;
  std::vector<engine::Sprite*> dancers;
  for (int i = 0; i < 12; ++i) {
    engine::Sprite* card = engine::Sprite::createWithTexture(
        director_->backend().render->createTexture(pattern(30, 40, i % 2 ? 255 : 140, static_cast<unsigned>(i))));
    // Two rows of six. Centres 18 apart for cards 30 wide make neighbours overlap, so the order in
    // which the backdrop draws them shows in the pixels.
    card->setPosition(20.0f + 18.0f * static_cast<float>(i % 6), i < 6 ? 60.0f : 120.0f);
    scene_->addChild(card);
    (i < 6 ? table : dancers).push_back(card);
  }
  engine::LayerColor* veil = engine::LayerColor::create({40, 0, 80, 150}, 120, 80);
  scene_->addChild(veil, 5);
  const auto step = [&](int frame, bool dance) {
    // The two remainders differ from one frame to the next, so the veil moves every time. In frame
    // 8 it is at 1 * 10 = 10 across and 3 * 5 = 15 down.
    veil->setPosition(static_cast<float>(frame % 7 * 10), static_cast<float>(frame % 5 * 5));
    if (dance) {
      // Heights cycle through 120, 121 and 122, so no dancer stays put for two frames while
      // dancing. The last such frame, 3, leaves them at 120.
      for (engine::Sprite* dancer : dancers) dancer->setPosition(dancer->position().x, 120.0f + static_cast<float>(frame % 3));
    }
    return drawBoth();
  };
  for (int frame = 0; frame < 4; ++frame) ASSERT_EQ(step(frame, true), "") << "frame " << frame;
  EXPECT_EQ(damagedRenderer_.backdropCommands(), table.size()) << "the table alone stays put";
  // The dancers stop: once they have stayed put two frames running, the
  // backdrop holds them too, and the frames drawn on it are still right.
  for (int frame = 4; frame < 8; ++frame) ASSERT_EQ(step(frame, false), "") << "frame " << frame;
  EXPECT_EQ(damagedRenderer_.backdropCommands(), table.size() + dancers.size());
  // One of them moves again: drawn without it, then with what stays put.
  dancers[3]->setPosition(dancers[3]->position().x + 5.0f, 120.0f);
  // The dancer was part of the backdrop, so the old one no longer fits and this frame is drawn
  // without any.
  ASSERT_EQ(step(8, false), "");
  EXPECT_EQ(damagedRenderer_.backdropCommands(), 0u);
  for (int frame = 9; frame < 12; ++frame) ASSERT_EQ(step(frame, false), "") << "frame " << frame;
  EXPECT_EQ(damagedRenderer_.backdropCommands(), table.size() + dancers.size());
}

TEST_F(DamageRedraw, UnchangedFrameDrawsNothingAndADifferentBackendRedrawsAll) {
  auto card = engine::Sprite::createWithTexture(director_->backend().render->createTexture(pattern(30, 40, 255, 1)));
  card->setPosition(50, 50);
  scene_->addChild(card);
  ASSERT_EQ(drawBoth(), "");
  ASSERT_EQ(drawBoth(), "");
  // Empty damage alone would also fit a frame drawn whole; no draw calls shows that nothing was
  // drawn.
  EXPECT_EQ(damagedRenderer_.drawCallsLastFrame(), 0);
  EXPECT_TRUE(damagedRenderer_.damageLastFrame().empty());

  card->setPosition(60, 50);
  ASSERT_EQ(drawBoth(), "");
  // A step of 10 is less than the card's width of 30, so the old and new bounds overlap and make
  // one rectangle.
  EXPECT_EQ(damagedRenderer_.damageLastFrame().size(), 1u);

  // Drawn on the other backend, then back, or told to: each time all of it.
  damagedRenderer_.render(*scene_, *full_, director_->view(), {10, 20, 30, 255});
  // The renderer last drew on full_, so what it remembers does not describe the pixels in
  // damaged_: moving the card must not lead to a partial frame there. The extra drawing on full_
  // does no harm, as fullRenderer_ redraws all of it.
  card->setPosition(70, 50);
  ASSERT_EQ(drawBoth(), "");
  EXPECT_TRUE(damagedRenderer_.damageLastFrame().empty());
  EXPECT_GT(damagedRenderer_.drawCallsLastFrame(), 0);
  // The scene has not changed since the last frame, so without this call nothing would be drawn;
  // the draw calls counted below show that it forces a whole frame.
  damagedRenderer_.invalidate();
  ASSERT_EQ(drawBoth(), "");
  EXPECT_TRUE(damagedRenderer_.damageLastFrame().empty());
  EXPECT_GT(damagedRenderer_.drawCallsLastFrame(), 0);
}

}  // namespace

// A window resized back to the size it had before: on a backend that still
// holds the picture of the last frame at that size, the renderer redraws only
// what changed since that frame; elsewhere everything.
#include "platform/engine/Renderer.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

class PlainTexture final : public engine::Texture {
 public:
  [[nodiscard]] int width() const override { return 8; }
  [[nodiscard]] int height() const override { return 8; }
};

// Keeps its picture between frames of one size, and (when recalling) the
// one of the size before; says how each frame began.
class ResizingBackend final : public engine::RenderBackend {
 public:
  struct Begun {
    bool partial = false;
    std::vector<engine::Rect> damage;
    int draws = 0;
  };

  // As a window's frame resized: the picture of the size before is kept
  // aside, and given back when the size comes back.
  void resize(engine::Size size) {
    if (size == size_) return;
    recalled_ = recalls && aside_ && *aside_ == size;
    aside_ = finishedHere_ ? std::optional(size_) : std::nullopt;
    size_ = size;
    kept_ = false;
    finishedHere_ = recalled_;
  }
  bool recalls = true;
  std::vector<Begun> frames;

  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string&) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image&) override {
    return std::make_shared<PlainTexture>();
  }
  [[nodiscard]] int maxTextureSize() const override { return 4096; }
  [[nodiscard]] engine::Size drawableSize() const override { return size_; }
  [[nodiscard]] bool keepsContents() const override { return kept_; }
  [[nodiscard]] bool recallsPicture() const override { return recalled_ && !kept_; }
  void beginFrame(engine::Color4B) override { frames.push_back({}); }
  void beginPartialFrame(engine::Color4B, std::span<const engine::Rect> damage) override {
    frames.push_back({true, {damage.begin(), damage.end()}, 0});
  }
  void drawTriangles(const engine::Texture*, std::span<const engine::Vertex>, std::span<const int>,
                     engine::BlendMode) override {
    ++frames.back().draws;
  }
  void setClip(std::optional<engine::Rect>) override {}
  void endFrame() override {
    kept_ = true;
    finishedHere_ = true;
    recalled_ = false;
  }
  [[nodiscard]] engine::Image readPixels() override { return {}; }

 private:
  engine::Size size_{300, 200};
  std::optional<engine::Size> aside_;
  bool finishedHere_ = false;
  bool recalled_ = false;
  bool kept_ = false;
};

class RendererResizedBack : public ::testing::Test {
 protected:
  void SetUp() override {
    director_ = &engine::Director::createInstance();
    engine::Backend backend;
    backend.render = backend_;
    director_->setBackend(backend);
    scene_ = engine::Scene::create();
    director_->runWithScene(scene_);
    card_ = engine::Sprite::createWithTexture(backend_->createTexture({}));
    card_->setPosition(40, 40);
    scene_->addChild(card_);
    other_ = engine::Sprite::createWithTexture(backend_->createTexture({}));
    other_->setPosition(120, 40);
    scene_->addChild(other_);
  }
  void TearDown() override { engine::Director::destroyInstance(); }

  const ResizingBackend::Begun& drawAt(engine::Size size) {
    backend_->resize(size);
    director_->view().setFrameSize(size);
    renderer_.render(*scene_, *backend_, director_->view(), {10, 20, 30, 255});
    engine::AutoreleasePool::instance().drain();
    return backend_->frames.back();
  }

  std::shared_ptr<ResizingBackend> backend_ = std::make_shared<ResizingBackend>();
  engine::Director* director_ = nullptr;
  engine::Scene* scene_ = nullptr;
  engine::Sprite* card_ = nullptr;
  engine::Sprite* other_ = nullptr;
  engine::Renderer renderer_;
};

const engine::Size kSmall{300, 200};
const engine::Size kLarge{450, 300};

TEST_F(RendererResizedBack, RedrawsOnlyWhatChangedSinceTheLastFrameAtThatSize) {
  EXPECT_FALSE(drawAt(kSmall).partial);
  EXPECT_FALSE(drawAt(kLarge).partial) << "a size never drawn at";
  const ResizingBackend::Begun& back = drawAt(kSmall);
  EXPECT_TRUE(back.partial);
  EXPECT_TRUE(back.damage.empty()) << "nothing changed";
  EXPECT_EQ(back.draws, 0);
  // A card moves while the window is large: back at the small size, only
  // where it was and where it is are drawn again.
  EXPECT_TRUE(drawAt(kLarge).partial);
  card_->setPosition(60, 40);
  EXPECT_TRUE(drawAt(kLarge).partial);
  const ResizingBackend::Begun& moved = drawAt(kSmall);
  ASSERT_TRUE(moved.partial);
  ASSERT_FALSE(moved.damage.empty());
  for (const engine::Rect& rect : moved.damage) {
    EXPECT_LT(rect.maxX(), 120.0f) << "the other card is not in the damage";
  }
}

TEST_F(RendererResizedBack, RedrawsEverythingWhereTheBackendDoesNotRecallOrAThirdSizeCameBetween) {
  backend_->recalls = false;
  drawAt(kSmall);
  drawAt(kLarge);
  EXPECT_FALSE(drawAt(kSmall).partial);
  backend_->recalls = true;
  drawAt(kLarge);
  drawAt({200, 150});
  EXPECT_FALSE(drawAt(kSmall).partial) << "the small picture is not the one before";
  EXPECT_TRUE(renderer_.damageLastFrame().empty());
}

}  // namespace

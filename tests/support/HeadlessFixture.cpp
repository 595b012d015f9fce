/*
 * Builds a complete engine around a headless backend and tears it down again, so that one test's
 * state does not reach the next. The director, settings, audio counts and file search paths are
 * process-wide, which means two fixtures must not be alive at once. Construction creates the
 * settings first, then the backend, then the director, and measures the screen last. Afterwards
 * the test drives everything itself: time moves through advance(), and input goes to the
 * dispatcher without passing through the event queue.
 */
#include "tests/support/HeadlessFixture.h"

#include <algorithm>
#include <array>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/engine/View.h"
#include "platform/sdl/HeadlessBackend.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "vwlib/vkLib.h"

namespace testsupport {
namespace {

// The headless renderer with another texture limit.
class LimitedRenderBackend final : public engine::RenderBackend {
 public:
  // Shares ownership of the wrapped renderer and forwards each call to it except maxTextureSize(),
  // so drawing and pixel reads behave as they do without the wrapper.
  LimitedRenderBackend(std::shared_ptr<engine::RenderBackend> inner, int limit)
      : inner_(std::move(inner)), limit_(limit) {}

  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& fullPath) override {
    return inner_->loadTexture(fullPath);
  }
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override {
    return inner_->createTexture(image);
  }
  [[nodiscard]] int maxTextureSize() const override { return limit_; }
  [[nodiscard]] engine::Size drawableSize() const override { return inner_->drawableSize(); }
  void beginFrame(engine::Color4B clearColor) override { inner_->beginFrame(clearColor); }
  void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                     std::span<const int> indices, engine::BlendMode blend) override {
    inner_->drawTriangles(texture, vertices, indices, blend);
  }
  [[nodiscard]] bool drawsProjectedQuads() const override { return inner_->drawsProjectedQuads(); }
  void drawProjectedQuad(const engine::Texture* texture, const std::array<engine::Vertex, 4>& corners,
                         engine::BlendMode blend) override {
    inner_->drawProjectedQuad(texture, corners, blend);
  }
  void setClip(std::optional<engine::Rect> clip) override { inner_->setClip(clip); }
  void endFrame() override { inner_->endFrame(); }
  [[nodiscard]] engine::Image readPixels() override { return inner_->readPixels(); }

 private:
  std::shared_ptr<engine::RenderBackend> inner_;
  int limit_;
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

HeadlessFixture::HeadlessFixture(int width, int height, std::optional<int> maxTextureSize)
    : savedSearchPaths_(engine::FileUtils::instance().searchPaths()) {
  engine::Settings::destroyInstance();
  engine::Settings::createInstance();
  backend_ = sdl::createHeadlessBackend(width, height);
  // Taken before the wrapping below: the wrapper is not an SdlRenderBackend, so the same cast on
  // it would give null and softwareRenderer() would be lost.
  software_ = std::dynamic_pointer_cast<sdl::SdlRenderBackend>(backend_.render);
  events_ = sdl::eventQueueOf(backend_);
  // events() dereferences this pointer, so a backend without a queue gets a separate one, which is
  // not connected to backend_.
  if (!events_) events_ = std::make_shared<sdl::QueueEventSource>();
  if (backend_.render && maxTextureSize) {
    backend_.render = std::make_shared<LimitedRenderBackend>(backend_.render, *maxTextureSize);
  }
  director_ = &engine::Director::createInstance();
  director_->setBackend(backend_);
  // With no renderer there is no drawable size to ask for, so the view is given the requested size
  // directly.
  if (!backend_.render) director_->view().setFrameSize(engine::Size(float(width), float(height)));
  engine::AudioEngine::instance().resetCounts();
  vkLib::mUpdadeMesurements();
}

// The director goes first, while the settings, the backend and the temporary directory still
// exist; the members are destroyed only after this body ends.
HeadlessFixture::~HeadlessFixture() {
  engine::Director::destroyInstance();
  engine::Settings::destroyInstance();
  engine::AudioEngine::instance().resetCounts();
  engine::FileUtils::instance().setSearchPaths(savedSearchPaths_);
}

// Splits the time into steps: 0.04 s becomes two frames of 1/60 s and one of about 0.0067 s. The
// last step equals what is left, so the subtraction reaches exactly zero and the loop ends.
// Negative time is treated like zero.
void HeadlessFixture::advance(float seconds) {
  if (seconds <= 0.0f) {
    director_->step(0.0f);
    return;
  }
  // A fixed frame keeps the schedule exact: the remainder is the last frame.
  while (seconds > 0.0f) {
    const float dt = std::min(seconds, kFrame);
    director_->step(dt);
    seconds -= dt;
  }
}

void HeadlessFixture::setVisibleSize(float width, float height) {
  director_->view().setFrameSize(engine::Size(width, height));
  director_->setVisibleSize(engine::Size(width, height));
  // Must follow both size changes, or the measurements would still describe the old screen.
  vkLib::mUpdadeMesurements();
}

void HeadlessFixture::touchBegan(int id, engine::Vec2 at) {
  director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Began, id, at);
}

void HeadlessFixture::touchMoved(int id, engine::Vec2 at) {
  director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Moved, id, at);
}

void HeadlessFixture::touchEnded(int id, engine::Vec2 at) {
  director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Ended, id, at);
}

void HeadlessFixture::touchCancelled(int id, engine::Vec2 at) {
  director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Cancelled, id, at);
}

// Both events are dispatched in one call with no frame between them, so a test that needs the key
// held across frames cannot use this.
void HeadlessFixture::pressKey(engine::KeyCode key) {
  director_->eventDispatcher().dispatchKey(key, true);
  director_->eventDispatcher().dispatchKey(key, false);
}

engine::Image HeadlessFixture::screenshot() {
  director_->drawFrame();
  // Without a renderer the result is an empty image, which has no pixels to index.
  return backend_.render ? backend_.render->readPixels() : engine::Image{};
}

}  // namespace testsupport

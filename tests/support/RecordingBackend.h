// Test doubles of the backend contract for scene code without SDL: a render
// backend that records every draw call, a font backend that measures a text
// as (characters x size x 0.5, size) and counts what it rasterises, and an
// event source that plays a script and records how long it was asked to wait.
// ScopedDirector puts a director on them for one test.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Director.h"
#include "tests/support/FakeRenderBackend.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingTexture : public engine::Texture {
 public:
  RecordingTexture(int width, int height) : width_(width), height_(height) {}
  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }

 private:
  int width_;
  int height_;
};

struct DrawCall {
  const engine::Texture* texture = nullptr;
  std::vector<engine::Vertex> vertices;
  std::vector<int> indices;
  engine::BlendMode blend = engine::BlendMode::Alpha;

  // Vertices in the order the triangles use them.
  [[nodiscard]] std::vector<engine::Vertex> triangleVertices() const;
};

class RecordingRenderBackend : public engine::RenderBackend {
 public:
  explicit RecordingRenderBackend(engine::Size drawable = {480, 320}) : drawable_(drawable) {}

  // PNG files by their header size (FakeRenderBackend), null for anything else.
  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& fullPath) override;
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override;
  [[nodiscard]] int maxTextureSize() const override { return 2048; }
  [[nodiscard]] engine::Size drawableSize() const override { return drawable_; }
  void beginFrame(engine::Color4B clearColor) override;
  void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                     std::span<const int> indices, engine::BlendMode blend) override;
  void setClip(std::optional<engine::Rect>) override {}
  void endFrame() override { ++framesEnded; }
  [[nodiscard]] engine::Image readPixels() override { return {}; }

  int framesBegun = 0;
  int framesEnded = 0;
  engine::Color4B lastClearColor;
  int texturesCreated = 0;
  engine::Image lastImage;      // the last createTexture's pixels
  std::vector<DrawCall> calls;  // of the last frame

 private:
  engine::Size drawable_;
  FakeRenderBackend loader_;
};

class RecordingFontBackend : public engine::FontBackend {
 public:
  // Fonts whose path contains "missing" cannot be opened.
  [[nodiscard]] std::optional<engine::Size> measureLine(const std::string& fontPath, float size,
                                                        const std::string& utf8) override;
  [[nodiscard]] std::optional<float> lineHeight(const std::string& fontPath, float size) override;
  [[nodiscard]] std::shared_ptr<const engine::Image> renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) override;

  int measured = 0;
  std::vector<std::string> rendered;  // every text rasterised
  int renderOverhang = 0;             // pixels a rendered line comes out wider than measured
};

// Plays queued events; when the queue is empty it gives a Quit event (so
// Application::run ends). Records every timeout it was asked to wait.
class ScriptedEventSource : public engine::EventSource {
 public:
  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;
  void push(const engine::InputEvent& event) { script.emplace_back(event); }
  // A wait that ends without an event (the timeout passed).
  void pushNothing() { script.emplace_back(std::nullopt); }

  std::deque<std::optional<engine::InputEvent>> script;
  std::vector<double> timeouts;
};

// A director for one test on the recording backends, with a visible size of
// the drawable size; destroyed (with everything on it) at the end.
class ScopedDirector {
 public:
  explicit ScopedDirector(engine::Size drawable = {480, 320});
  ~ScopedDirector();
  ScopedDirector(const ScopedDirector&) = delete;
  ScopedDirector& operator=(const ScopedDirector&) = delete;

  [[nodiscard]] engine::Director& director() { return *director_; }
  [[nodiscard]] RecordingRenderBackend& render() { return *render_; }
  [[nodiscard]] RecordingFontBackend& fonts() { return *fonts_; }
  [[nodiscard]] ScriptedEventSource& events() { return *events_; }

 private:
  engine::Director* director_;
  std::shared_ptr<RecordingRenderBackend> render_;
  std::shared_ptr<RecordingFontBackend> fonts_;
  std::shared_ptr<ScriptedEventSource> events_;
};

}  // namespace testsupport

// The engine's RenderBackend on the page's canvas through WebGL (Emscripten's
// OpenGL ES 2 layer). Images are decoded by the browser (createImageBitmap,
// off the page's thread): a texture has its size at once, from the PNG
// header, and its pixels a moment later; the frame loop hears of them as an
// Exposed event and draws again. Alpha is straight, as in the SDL backend.
// The canvas keeps its picture between frames (preserveDrawingBuffer), so a
// frame redraws only what changed: a drag touches a card's worth of pixels,
// not the whole canvas, which a software rasteriser cannot fill at the
// display's rate.
#pragma once

#include "platform/engine/Backend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebRenderBackend final : public engine::RenderBackend {
 public:
  // Null when the canvas gives no WebGL context. textureLimit caps the
  // largest texture reported to the game (the site carries the tiers up to
  // it, and the game picks its tier by this limit).
  [[nodiscard]] static std::shared_ptr<WebRenderBackend> create(const std::string& canvasSelector, int textureLimit);
  ~WebRenderBackend() override;
  WebRenderBackend(const WebRenderBackend&) = delete;
  WebRenderBackend& operator=(const WebRenderBackend&) = delete;

  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& fullPath) override;
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override;
  [[nodiscard]] int maxTextureSize() const override { return maxTextureSize_; }
  [[nodiscard]] engine::Size drawableSize() const override;

  void beginFrame(engine::Color4B clearColor) override;
  [[nodiscard]] bool keepsContents() const override;
  void beginPartialFrame(engine::Color4B clearColor, std::span<const engine::Rect> damage) override;
  void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                     std::span<const int> indices, engine::BlendMode blend) override;
  void setClip(std::optional<engine::Rect> clip) override;
  void endFrame() override;
  // The picture in the canvas now.
  [[nodiscard]] engine::Image readPixels() override;
  // The canvas's picture is gone or stale (resized, context restored, an
  // image arrived in a texture): the next frame redraws everything.
  void loseContents() { keptSize_.reset(); }
  // Frames that redrew the whole canvas.
  [[nodiscard]] long wholeFrames() const { return wholeFrames_; }

 private:
  WebRenderBackend() = default;
  bool setUp(const std::string& canvasSelector);
  void applyBlend(engine::BlendMode blend);
  void startFrame(engine::Size size);

  intptr_t context_ = 0;
  unsigned program_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned whiteTexture_ = 0;
  int sizeUniform_ = -1;
  int maxTextureSize_ = 2048;
  std::optional<engine::BlendMode> blend_;
  // The drawable size of the last finished frame while the canvas holds it.
  std::optional<engine::Size> keptSize_;
  std::optional<engine::Size> frameSize_;
  long wholeFrames_ = 0;
  std::vector<uint16_t> indices16_;
};

}  // namespace web

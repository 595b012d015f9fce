// A RenderBackend test double for the engine's caches: "loads" a PNG by
// reading the size in its header (anything else is not an image), makes
// textures of the size it is given, and records what it was asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"

namespace testsupport {

class FakeTexture : public engine::Texture {
 public:
  FakeTexture(int width, int height, std::string source) : width_(width), height_(height), source_(std::move(source)) {}
  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  // The file it came from, empty for createTexture.
  [[nodiscard]] const std::string& source() const { return source_; }

  // A file's pixels come with a prefetch and go with a release, as a real
  // backend's would; given pixels always stay.
  void prefetchPixels() const override { decoded_ = true; }
  bool releasePixels() override {
    if (source_.empty() || !decoded_) return false;
    decoded_ = false;
    return true;
  }
  [[nodiscard]] bool holdsPixels() const override { return source_.empty() || decoded_; }

 private:
  mutable bool decoded_ = false;
  int width_;
  int height_;
  std::string source_;
};

class FakeRenderBackend : public engine::RenderBackend {
 public:
  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& fullPath) override;
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override;
  [[nodiscard]] int maxTextureSize() const override { return 4096; }
  [[nodiscard]] engine::Size drawableSize() const override { return {1024, 768}; }
  void beginFrame(engine::Color4B) override { ++framesBegun; }
  void drawTriangles(const engine::Texture*, std::span<const engine::Vertex>, std::span<const int>,
                     engine::BlendMode) override {
    ++drawCalls;
  }
  void setClip(std::optional<engine::Rect>) override {}
  void endFrame() override {}
  [[nodiscard]] engine::Image readPixels() override { return {}; }

  std::vector<std::string> loadedPaths;  // every loadTexture call, found or not
  int texturesCreated = 0;
  int framesBegun = 0;
  int drawCalls = 0;
};

// Writes a real (uncompressed) RGBA PNG of the given size, all pixels transparent.
bool writeTestPng(const std::string& path, int width, int height);

}  // namespace testsupport

// Internal to SdlRenderBackend: the SDL_Renderer with what it draws into, and
// the texture type it hands to the engine.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/PreparedQuadCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"

#include <memory>

namespace sdl {

// Declared in the order of set-up: destroyed prepared quads first, then the
// renderer, its surface, the window and last the runtime.
struct SdlRenderBackend::Context {
  SdlRuntime runtime;
  std::shared_ptr<Window> window;  // null when headless
  SurfacePtr surface;              // headless: the picture itself
  RendererPtr renderer;
  PreparedQuadCache preparedQuads;  // software renderers only
};

// A texture of one renderer. Destroying it after its renderer is harmless.
class SdlTexture final : public engine::Texture {
 public:
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, SDL_Texture* texture, int width,
             int height)
      : owner_(std::move(owner)), texture_(texture), width_(width), height_(height) {}
  ~SdlTexture() override {
    if (auto owner = owner_.lock()) {
      owner->preparedQuads.forget(texture_);
      SDL_DestroyTexture(texture_);
    }
  }
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] SDL_Texture* sdlTexture() const { return texture_; }
  [[nodiscard]] bool belongsTo(const SdlRenderBackend::Context* context) const {
    return owner_.lock().get() == context;
  }

 private:
  std::weak_ptr<SdlRenderBackend::Context> owner_;
  SDL_Texture* texture_;
  int width_;
  int height_;
};

}  // namespace sdl

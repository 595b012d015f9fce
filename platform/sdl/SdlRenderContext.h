// Internal to SdlRenderBackend: the SDL_Renderer with what it draws into, and
// the texture type it hands to the engine.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/ImageDecoder.h"
#include "platform/sdl/PreparedQuadCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"

#include <future>
#include <memory>
#include <string>

namespace sdl {

// Declared in the order of set-up: destroyed prepared quads first, then the
// renderer, its surface, the window, the image decoder and last the runtime.
struct SdlRenderBackend::Context {
  SdlRuntime runtime;
  ImageDecoder decoder;
  std::shared_ptr<Window> window;  // null when headless
  SurfacePtr surface;              // headless: the picture itself
  RendererPtr renderer;
  PreparedQuadCache preparedQuads;  // software renderers only
};

// A texture of one renderer. Destroying it after its renderer is harmless.
// A texture loaded from a file knows its size at once; its pixels come from
// the decoder and are uploaded when it is first drawn (sdlTexture()).
class SdlTexture final : public engine::Texture {
 public:
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, SDL_Texture* texture, int width,
             int height)
      : owner_(std::move(owner)), texture_(texture), width_(width), height_(height) {}
  // access: the SDL_TextureAccess the texture gets once its pixels are in.
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, std::future<SurfacePtr> pixels,
             std::string path, int access, int width, int height)
      : owner_(std::move(owner)), pending_(std::move(pixels)), path_(std::move(path)), access_(access),
        width_(width), height_(height) {}
  ~SdlTexture() override {
    if (auto owner = owner_.lock(); owner && texture_ != nullptr) {
      owner->preparedQuads.forget(texture_);
      SDL_DestroyTexture(texture_);
    }
  }
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  // Waits for and uploads pending pixels (main thread). Null when they could
  // not be decoded (logged once) or the renderer is gone.
  [[nodiscard]] SDL_Texture* sdlTexture() const;
  [[nodiscard]] bool isPending() const { return pending_.valid(); }
  [[nodiscard]] bool belongsTo(const SdlRenderBackend::Context* context) const {
    return owner_.lock().get() == context;
  }

 private:
  std::weak_ptr<SdlRenderBackend::Context> owner_;
  mutable std::future<SurfacePtr> pending_;  // valid until the first sdlTexture()
  std::string path_;
  int access_ = SDL_TEXTUREACCESS_STATIC;
  mutable SDL_Texture* texture_ = nullptr;
  int width_;
  int height_;
};

}  // namespace sdl

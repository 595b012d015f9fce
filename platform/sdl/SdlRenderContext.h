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
// image decoder (its workers may write into textures), the renderer, its
// surface, the window and last the runtime.
struct SdlRenderBackend::Context {
  SdlRuntime runtime;
  std::shared_ptr<Window> window;  // null when headless
  SurfacePtr surface;              // headless: the picture itself
  RendererPtr renderer;
  ImageDecoder decoder;
  PreparedQuadCache preparedQuads;  // software renderers only
};

// A texture of one renderer. Destroying it after its renderer is harmless.
// A texture loaded from a file knows its size at once while the decoder
// fills in its pixels; the first draw (sdlTexture()) waits for them.
class SdlTexture final : public engine::Texture {
 public:
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, SDL_Texture* texture, int width,
             int height)
      : owner_(std::move(owner)), texture_(texture), width_(width), height_(height) {}
  // A locked streaming texture the decoder writes into.
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, SDL_Texture* locked, std::future<bool> written,
             std::string path, int width, int height)
      : owner_(std::move(owner)), written_(std::move(written)), path_(std::move(path)), texture_(locked),
        width_(width), height_(height) {}
  // Pixels decoded to a surface: the texture (of the given SDL_TextureAccess)
  // is made when first drawn.
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, std::future<SurfacePtr> pixels,
             std::string path, int access, int width, int height)
      : owner_(std::move(owner)), pixels_(std::move(pixels)), path_(std::move(path)), access_(access),
        width_(width), height_(height) {}
  ~SdlTexture() override;
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  // Waits for pending pixels (main thread). Null when they could not be
  // decoded (logged once) or the renderer is gone.
  [[nodiscard]] SDL_Texture* sdlTexture() const;
  [[nodiscard]] bool isPending() const { return written_.valid() || pixels_.valid(); }
  [[nodiscard]] bool belongsTo(const SdlRenderBackend::Context* context) const {
    return owner_.lock().get() == context;
  }

 private:
  SDL_Texture* finishWritten() const;
  SDL_Texture* uploadPixels() const;

  std::weak_ptr<SdlRenderBackend::Context> owner_;
  mutable std::future<bool> written_;        // valid until the first sdlTexture()
  mutable std::future<SurfacePtr> pixels_;   // likewise
  std::string path_;
  int access_ = SDL_TEXTUREACCESS_STATIC;
  mutable SDL_Texture* texture_ = nullptr;
  int width_;
  int height_;
};

}  // namespace sdl

// Internal to SdlRenderBackend: the SDL_Renderer with what it draws into, and
// the texture type it hands to the engine.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/BandWindow.h"
#include "platform/sdl/ImageDecoder.h"
#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/PreparedQuadCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/XShmFrame.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdl {

// Declared in the order of set-up: destroyed prepared quads first, then the
// image decoder (its workers may write into textures), the renderer, its
// surface or frame, the window and last the runtime.
struct SdlRenderBackend::Context {
  SdlRuntime runtime;
  std::shared_ptr<Window> window;  // null when headless
  std::unique_ptr<XShmFrame> shmFrame;  // a software window's own frame, when X11 shares memory
  SurfacePtr surface;              // headless: the picture itself
  RendererPtr renderer;
  ImageDecoder decoder;
  PreparedQuadCache preparedQuads;  // software renderers only
};

// A texture of one renderer. Destroying it after its renderer is harmless.
// A texture of an image file knows its size from the file's header at once;
// its pixels are decoded on a worker when it is prefetched, or on the first
// draw (sdlTexture()), which waits for them. releasePixels() lets them go
// until the next draw decodes them again.
class SdlTexture final : public engine::Texture {
 public:
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, SDL_Texture* texture, int width,
             int height)
      : owner_(std::move(owner)), texture_(texture), width_(width), height_(height) {}
  // An image file of the given size; access is the SDL_TextureAccess of its
  // texture (streaming ones are decoded straight into their pixels).
  SdlTexture(std::weak_ptr<SdlRenderBackend::Context> owner, std::string path, int access, int width, int height)
      : owner_(std::move(owner)), path_(std::move(path)), access_(access), width_(width), height_(height) {}
  ~SdlTexture() override;
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  void prefetchPixels() const override;
  bool releasePixels() override;
  // A decoded streaming texture hands its pages back to the system, kept
  // packed; the texture itself (and the prepared copies made from it) stays.
  bool trimPixels() override;
  [[nodiscard]] bool isTrimmed() const { return trimmed_; }
  // Unpacks (or decodes) the pixels of a trimmed texture again, here and now:
  // all of them, or at least rows top to bottom - 1.
  void restorePixels() const;
  void restoreRows(int top, int bottom) const;
  // Whether a trimmed texture's pixels can be read from their packed bands
  // (packedRows) rather than restored.
  [[nodiscard]] bool readsPackedRows() const;
  // Rows top..bottom - 1 unpacked into a band window of the texture's own
  // (at most mostPackedRows() of them); none of its pages comes back.
  [[nodiscard]] std::optional<SourceRowsView> packedRows(int top, int bottom) const;
  [[nodiscard]] static int mostPackedRows();
  [[nodiscard]] bool holdsPixels() const override { return texture_ != nullptr || isPending(); }
  // Decodes or waits for pending pixels (main thread). Null when they could
  // not be decoded (logged once) or the renderer is gone.
  [[nodiscard]] SDL_Texture* sdlTexture() const;
  [[nodiscard]] bool isPending() const { return written_.valid() || pixels_.valid(); }
  [[nodiscard]] bool isDecoding() const override;
  [[nodiscard]] bool belongsTo(const SdlRenderBackend::Context* context) const {
    return owner_.lock().get() == context;
  }

 private:
  [[nodiscard]] bool isReloadable() const { return !path_.empty(); }
  void startDecoding() const;
  SDL_Texture* finishWritten() const;
  SDL_Texture* uploadPixels() const;
  void destroyTexture() const;

  std::weak_ptr<SdlRenderBackend::Context> owner_;
  mutable std::future<bool> written_;        // a streaming texture being decoded into
  mutable std::future<SurfacePtr> pixels_;   // pixels being decoded for a static one
  std::string path_;                         // empty: pixels given, not reloadable
  int access_ = SDL_TEXTUREACCESS_STATIC;
  mutable SDL_Texture* texture_ = nullptr;
  mutable bool undecodable_ = false;         // logged once, never tried again
  mutable bool trimmed_ = false;             // some of the texture's pages were given back
  mutable std::vector<std::vector<char>> packed_;  // its pixels packed by bands of rows, from the first trim on
  mutable std::vector<bool> bandsGone_;      // those bands not unpacked since
  mutable int packedPitch_ = 0;              // bytes a row of the packed bands
  mutable uint64_t packing_ = 0;             // tells this packing from any other
  mutable BandWindow packedWindow_;          // rows of the packed bands read lately (freed at a trim)
  int width_;
  int height_;
};

}  // namespace sdl

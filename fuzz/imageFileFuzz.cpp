// Image files on their way to a texture, through the real decoder of the
// SDL backend: any file becomes a texture of its own size or is refused,
// and the texture cache takes it and lets it go.
#include "fuzz/HeadlessTextureBackend.h"
#include "platform/sdl/ImageDecoder.h"

#include "platform/engine/Backend.h"
#include "platform/engine/TextureCache.h"

#include <memory>
#include <string>

// SDL keeps a small error buffer per decoding thread for the process's life.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::RenderBackend& render = *fuzzsupport::headlessTextureBackend().render;
  const std::string path = fuzzsupport::writeInput("image.png", data, size);

  const std::shared_ptr<engine::Texture> texture = render.loadTexture(path);
  if (texture) {
    FUZZ_CHECK(texture->width() > 0 && texture->height() > 0);
    if (const auto declared = sdl::ImageDecoder::pngSize(path)) {
      FUZZ_CHECK(declared->width == texture->width() && declared->height == texture->height());
    }
  }
  const std::shared_ptr<engine::Texture> cached = engine::TextureCache::instance().addImage("image.png");
  FUZZ_CHECK((cached != nullptr) == (texture != nullptr));
  if (cached) engine::TextureCache::instance().removeTexture(cached);
  engine::TextureCache::instance().removeAllTextures();
  return 0;
}

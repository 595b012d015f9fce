/*
 * Moves pixels between engine images and SDL surfaces: imageFromSurface copies them out,
 * surfaceViewOf wraps an image's own bytes after isWellFormed has checked them, and loadPngSurface
 * decodes a file. Failures come back as nullopt or a null surface.
 */
#include "platform/sdl/SdlImage.h"

#include <SDL_image.h>

#include <cstring>
#include <limits>

namespace sdl {

bool isWellFormed(const engine::Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  // Rows must stay addressable with an int pitch, as SDL wants.
  if (image.width > std::numeric_limits<int>::max() / 4) return false;
  // Multiplied as size_t rather than int; a 2 by 3 image needs 24 bytes.
  const auto expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u;
  return image.rgba.size() == expected;
}

std::optional<engine::Image> imageFromSurface(SDL_Surface* surface) {
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return std::nullopt;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return std::nullopt;
  engine::Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4u;
  image.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
  if (SDL_LockSurface(rgba.get()) != 0) return std::nullopt;
  const auto* source = static_cast<const uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row) {
    // Row by row, because a surface's pitch may be larger than the 4 bytes per pixel that the
    // image stores without gaps.
    std::memcpy(image.rgba.data() + rowBytes * static_cast<size_t>(row),
                source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(row), rowBytes);
  }
  SDL_UnlockSurface(rgba.get());
  return image;
}

SurfacePtr surfaceViewOf(const engine::Image& image) {
  // The width limit checked here also keeps image.width * 4 below from overflowing an int.
  if (!isWellFormed(image)) return nullptr;
  // SDL only reads through the view here; the cast drops const for its C signature.
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32));
}

SurfacePtr loadPngSurface(const std::string& path) {
  if (path.empty()) return nullptr;
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  SurfacePtr loaded(IMG_LoadPNG_RW(file));
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding succeeded.
  SDL_RWclose(file);
  return loaded;
}

}  // namespace sdl

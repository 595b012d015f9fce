// Conversions between the engine's Image (RGBA bytes, straight alpha) and
// SDL surfaces, shared by textures, fonts and the PNG helpers.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/SdlHandles.h"

#include <optional>
#include <string>

namespace sdl {

// Positive size and exactly width * height * 4 bytes.
[[nodiscard]] bool isWellFormed(const engine::Image& image);

// The surface's pixels as RGBA (any format SDL can convert); nullopt when it cannot.
[[nodiscard]] std::optional<engine::Image> imageFromSurface(SDL_Surface* surface);

// A surface viewing the image's bytes (no copy): valid while the image lives
// and is not resized. Null for a malformed image.
[[nodiscard]] SurfacePtr surfaceViewOf(const engine::Image& image);

// The PNG file as a surface, or null: the game ships no other image format,
// and the readers of the others are not for files it did not make.
[[nodiscard]] SurfacePtr loadPngSurface(const std::string& path);

}  // namespace sdl

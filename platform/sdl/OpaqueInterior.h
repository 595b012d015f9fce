// Software rendering only: SDL blends a see-through texture pixel by pixel,
// even where it is opaque, and copies one drawn without blending many times
// faster. A card (opaque but for its rounded corners and rim) is drawn the
// fast way where it can: its opaque interior copied, only the rim around it
// blended. Blending an opaque pixel gives the pixel itself, so the picture
// is the same.
//
//   const SDL_Rect interior = opaqueInterior(pixels);
//   for (const SDL_Rect& part : partsAround(interior, width, height)) blend(part);
//   copy(interior);
#pragma once

#include "platform/sdl/ProjectedQuadFiller.h"
#include "platform/sdl/SdlHandles.h"

#include <array>

namespace sdl {

// Fewer opaque pixels than this (or than a quarter of the whole) are not
// worth copies of their own.
constexpr int kLeastInteriorPixels = 4096;

// The longest run of opaque pixels across the middle row, taken up and down
// as far as every pixel of it stays opaque; empty when not worth it.
[[nodiscard]] SDL_Rect opaqueInterior(const ProjectedQuadFiller::ConstPixels& pixels);

// The rows above and below interior (the whole width) and the pieces left
// and right of it, within width x height; empty ones have no area.
[[nodiscard]] std::array<SDL_Rect, 4> partsAround(const SDL_Rect& interior, int width, int height);

}  // namespace sdl

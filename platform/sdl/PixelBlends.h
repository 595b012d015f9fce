// Rows of 32-bit pixels blended as SDL's software renderer blits them, bit
// for bit, so the backend can blend onto its frame without a blit per
// rectangle: eight pixels at a time with AVX2 where the processor has it,
// the same arithmetic one pixel at a time elsewhere.
//
//   sdl::blendColorRow(row, count, 0x203040, 120, 0xff000000u, sdl::RowFill::Fastest);
//   sdl::blendPixelRow(row, texels, count, sdl::RowFill::Fastest);
#pragma once

#include "platform/sdl/TexelRows.h"

#include <cstdint>

namespace sdl {

// An opaque colour (its alpha byte ignored) at a constant alpha over the
// row, as SDL copies an opaque texture with an alpha modulation: each colour
// channel d + floor((s - d) * alpha / 256); the row's alpha byte kept, then
// ORed with alphaMask (the target format's alpha bits, 0 for none); alpha
// 128 (SDL's halving) sets the alpha byte to alphaMask alone.
void blendColorRow(uint32_t* row, int count, uint32_t color, uint8_t alpha, uint32_t alphaMask, RowFill fill);

// Straight-alpha ARGB8888 pixels over the row (SDL_BLENDMODE_BLEND): alpha
// 0 keeps the row's pixel, 255 replaces it, any other a gives each colour
// (s * a >> 8) + (d * (255 - a) >> 8) and alpha (a * 255 >> 8) + (d * (255 - a) >> 8).
void blendPixelRow(uint32_t* row, const uint32_t* pixels, int count, RowFill fill);

// ARGB8888 pixels copied over the row without blending (SDL_BLENDMODE_NONE):
// as they are onto a target with alpha bits (alphaMask 0xff000000), with
// their alpha byte cleared onto one without (alphaMask 0).
void copyPixelRow(uint32_t* row, const uint32_t* pixels, int count, uint32_t alphaMask);

}  // namespace sdl

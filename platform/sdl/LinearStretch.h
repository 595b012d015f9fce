// A part of SDL's linear stretch (SDL_SoftStretchLinear) of a rectangle of
// pixels to a size, made alone: bit for bit the pixels that part of the whole
// stretch has, for the work of the part only. A backdrop image larger than
// the window, most of it outside, is then scaled only where it shows.
#pragma once

#include "platform/sdl/SdlHandles.h"

#include <cstddef>
#include <cstdint>

namespace sdl {

// The part (within width x height) of sourceRect of source stretched to
// width x height, into target at (0, 0), which must hold part's size. Both
// surfaces of 4 bytes a pixel; sourceRect at least 2 x 2 within source.
// False (nothing written) when any of that does not hold. A large part is
// stretched in bands on the engine's worker pool beside the caller.
bool stretchLinearPart(const SDL_Surface& source, const SDL_Rect& sourceRect, int width, int height,
                       const SDL_Rect& part, SDL_Surface& target);

// Some rows of a source picture of 4 bytes a pixel, width x height: rows
// top .. bottom - 1, `pitch` bytes apart, the first at `pixels`.
struct SourceRowsView {
  const uint8_t* pixels = nullptr;
  size_t pitch = 0;
  int width = 0;
  int height = 0;
  int top = 0;
  int bottom = 0;
};
// The same from only some rows of the source: they must hold the rows the
// part reads (sourceRowsRead).
bool stretchLinearPart(const SourceRowsView& source, const SDL_Rect& sourceRect, int width, int height,
                       const SDL_Rect& part, SDL_Surface& target);

// The rows of the source (first, one past the last) that the rows part.y to
// part.y + part.h - 1 of sourceRect stretched to height read. An empty or
// ill-formed part reads all of sourceRect's rows.
struct SourceRows {
  int top = 0;
  int bottom = 0;
};
SourceRows sourceRowsRead(const SDL_Rect& sourceRect, int height, const SDL_Rect& part);

}  // namespace sdl

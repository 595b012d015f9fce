// Writes a cairo image surface as PNG, as cairo's own writer would (straight
// alpha, RGB when every pixel is opaque), with the rows filtered only by the
// cheap-to-undo filters None, Sub and Up: sheets then decode several times
// faster at the game's start, at about the same file size.
#pragma once

#include <cairo.h>

#include <string>

namespace bake {

// False when the file cannot be written or the surface is no ARGB32/RGB24 image.
[[nodiscard]] bool writeSurfacePng(cairo_surface_t* surface, const std::string& path);

}  // namespace bake

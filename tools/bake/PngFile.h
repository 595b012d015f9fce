// Writes a cairo image surface as PNG, as cairo's own writer would (straight
// alpha, RGB when every pixel is opaque), laid out for the game's fast
// reader: rows filtered only by None, Sub or Up (cheap to undo), and the
// image stream cut by full flushes into strips of about 128 KiB of rows,
// whose places a private "roWS" chunk lists. Any PNG reader reads the file
// as usual; the game's inflates it strip by strip in a small buffer.
#pragma once

#include <cairo.h>

#include <string>

namespace bake {

// False when the file cannot be written or the surface is no ARGB32/RGB24 image.
[[nodiscard]] bool writeSurfacePng(cairo_surface_t* surface, const std::string& path);

}  // namespace bake

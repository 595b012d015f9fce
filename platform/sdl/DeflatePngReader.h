// Reads the plain PNGs our sheets are (8-bit RGB or RGBA, not interlaced, no
// colour-space chunks) straight into ARGB8888 rows. libdeflate inflates the
// image stream several times faster than zlib's streaming inflate under
// libpng; the rows are then unfiltered and converted into the target. Our
// baker's files say where their stream was cut by full flushes ("roWS"), so
// they inflate strip by strip through a small buffer; others inflate whole
// (RGB ones inside the target itself). Every other PNG is left to libpng
// (NotTaken).
#pragma once

#include "platform/sdl/ImageDecoder.h"

#include <cstddef>
#include <span>
#include <string>

namespace sdl {

enum class PngRead {
  Written,   // the target holds the image
  NotTaken,  // not such a PNG (or not a PNG): another reader may try
  Failed,    // such a PNG, but damaged or of another size than the target
};

class DeflatePngReader {
 public:
  [[nodiscard]] static PngRead readInto(const std::string& path, const PixelTarget& target);
  [[nodiscard]] static PngRead readInto(std::span<const unsigned char> file, const PixelTarget& target);
  // The strip-by-strip read alone: NotTaken also when the file has no strip
  // index that fits it (readInto then reads the stream whole).
  [[nodiscard]] static PngRead readStripsInto(std::span<const unsigned char> file, const PixelTarget& target);
};

}  // namespace sdl

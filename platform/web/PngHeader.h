// The width and height a PNG file's header gives, without decoding it: the
// browser decodes the pixels later, the engine needs the size now.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace web {

struct PixelCount {
  int width = 0;
  int height = 0;
};

// nullopt unless the bytes start with a PNG signature and an IHDR chunk
// giving a size from 1 to maxSide on each side.
[[nodiscard]] std::optional<PixelCount> pngSize(std::span<const uint8_t> bytes, int maxSide);

}  // namespace web

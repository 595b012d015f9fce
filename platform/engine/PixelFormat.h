// Texel formats a game may ask new textures to use (a memory saving on
// phones). The setting lives in TextureCache; the software and SDL renderers
// keep every texture as RGBA8888 whatever it says.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class PixelFormat { RGBA8888, RGB888, RGBA4444, RGB5A1, RGB565, A8, I8, AI88 };

// "RGBA8888", "RGBA4444", "RGB565", ...
[[nodiscard]] constexpr std::string_view pixelFormatName(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA8888: return "RGBA8888";
    case PixelFormat::RGB888: return "RGB888";
    case PixelFormat::RGBA4444: return "RGBA4444";
    case PixelFormat::RGB5A1: return "RGB5A1";
    case PixelFormat::RGB565: return "RGB565";
    case PixelFormat::A8: return "A8";
    case PixelFormat::I8: return "I8";
    case PixelFormat::AI88: return "AI88";
  }
  return "RGBA8888";
}

[[nodiscard]] constexpr std::optional<PixelFormat> pixelFormatFromName(std::string_view name) {
  for (PixelFormat format : {PixelFormat::RGBA8888, PixelFormat::RGB888, PixelFormat::RGBA4444, PixelFormat::RGB5A1,
                             PixelFormat::RGB565, PixelFormat::A8, PixelFormat::I8, PixelFormat::AI88}) {
    if (pixelFormatName(format) == name) return format;
  }
  return std::nullopt;
}

}  // namespace engine

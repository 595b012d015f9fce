/*
 * Reads a PNG's size from its first 24 bytes, refusing input whose signature, first chunk or
 * dimensions do not fit. Pixel data and checksums are not looked at.
 */
#include "platform/web/PngHeader.h"

#include <algorithm>
#include <array>

namespace web {
namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

uint32_t bigEndian32(std::span<const uint8_t> bytes, size_t at) {
  // Most significant byte first, as PNG stores numbers: 00 00 01 E0 gives 256 + 224 = 480.
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         uint32_t{bytes[at + 3]};
}

}  // namespace

std::optional<PixelCount> pngSize(std::span<const uint8_t> bytes, int maxSide) {
  // Keeps every fixed offset read below within the bytes.
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  if (!std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return std::nullopt;
  // An IHDR chunk always holds 13 bytes of data.
  if (bigEndian32(bytes, 8) != 13) return std::nullopt;
  if (!std::equal(bytes.begin() + 12, bytes.begin() + 16, reinterpret_cast<const uint8_t*>("IHDR"))) {
    return std::nullopt;
  }
  const uint32_t width = bigEndian32(bytes, 16);
  const uint32_t height = bigEndian32(bytes, 20);
  // Compared unsigned, before the narrowing to int, so a huge side is refused rather than turned
  // negative.
  const auto fits = [maxSide](uint32_t side) { return side >= 1 && side <= static_cast<uint32_t>(maxSide); };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return PixelCount{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace web

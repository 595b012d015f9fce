/*
 * Walks UTF-8 text and gives its code points or their byte offsets. Both functions step with
 * decodeOne, so they agree on where characters start, in broken input too.
 */
#include "platform/engine/Utf8.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence starting at text[i] and its code point.
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& out) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    out = kReplacement;
    return 1;
  }
  // A sequence cut off by the end uses up one byte, so decoding goes on at the next.
  if (i + length > text.size()) {
    out = kReplacement;
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      out = kReplacement;
      return 1;
    }
    // Each further byte adds six bits: C3 A9 starts with 3, which becomes 192 and then 233,
    // U+00E9.
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  out = value;
  return length;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    i += decodeOne(text, i, c);
    result.push_back(c);
  }
  return result;
}

std::vector<std::size_t> utf8CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size();) {
    starts.push_back(i);
    char32_t c = 0;
    i += decodeOne(text, i, c);
  }
  // The closing offset ends the last character; empty text gives just 0.
  starts.push_back(text.size());
  return starts;
}

}  // namespace engine

// UTF-8 helpers for text layout: code points and character boundaries.
// Malformed bytes count as one character each (shown as U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The code points of a UTF-8 text.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);
// Byte offsets where each character starts, and the text's size at the end.
[[nodiscard]] std::vector<std::size_t> utf8CharacterStarts(std::string_view text);

}  // namespace engine

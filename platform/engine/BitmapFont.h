// A bitmap font: glyphs cut from one atlas image, described by a small text
// file of our own (format in platform/engine/README.md, "Bitmap fonts").
// Loaded once per file and shared by every bitmap-font label.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class BitmapFont {
 public:
  struct Glyph {
    Rect rect;         // in the atlas, pixels, origin top left
    Vec2 offset;       // from the pen position to the glyph's top left, y down
    float advance = 0.0f;
  };

  // The font of a file (full path or search-path name), cached; null and one
  // log line when it is missing or damaged.
  [[nodiscard]] static std::shared_ptr<BitmapFont> load(const std::string& file);
  static void purgeCache();

  // Parses the text of a font file; the atlas is named relative to folder.
  // nullopt with a reason on the first error.
  struct Parsed {
    std::string atlasPath;
    float lineHeight = 0.0f;
    float base = 0.0f;
    std::map<char32_t, Glyph> glyphs;
  };
  [[nodiscard]] static std::optional<Parsed> parse(std::string_view text, const std::string& folder,
                                                   std::string* error);

  [[nodiscard]] float lineHeight() const { return parsed_.lineHeight; }
  [[nodiscard]] float base() const { return parsed_.base; }
  // Null for a character the font lacks.
  [[nodiscard]] const Glyph* glyph(char32_t c) const;
  [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The width of one line of UTF-8 text (missing glyphs count nothing).
  [[nodiscard]] float measure(std::string_view utf8) const;

  BitmapFont(Parsed parsed, std::shared_ptr<Texture> texture)
      : parsed_(std::move(parsed)), texture_(std::move(texture)) {}

 private:
  Parsed parsed_;
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine

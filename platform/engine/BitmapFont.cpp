/*
 * Reads a line-based text description of a font, pairs it with its atlas texture and shares the
 * result through a cache keyed by full path. load() resolves the name, looks in the cache, then
 * runs parse(), which checks the text alone and touches no files. The glyph rectangles are checked
 * against the atlas only after the texture is loaded, as its size is unknown before. A font enters
 * the cache after passing every check, so a failed load is tried again on the next call. glyph()
 * and measure() then work from the parsed table.
 */
#include "platform/engine/BitmapFont.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextureCache.h"
#include "platform/engine/Utf8.h"

#include <sstream>

namespace engine {
namespace {

constexpr std::string_view kHeader = "pyramid-bitmap-font 1";

std::map<std::string, std::shared_ptr<BitmapFont>>& cache() {
  static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  return fonts;
}

// "fonts/big.txt" gives "fonts"; a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string trimmed(std::string_view line) {
  // The carriage return is in the set because getline() leaves it on lines that end in CR LF.
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(" \t\r");
  return std::string(line.substr(first, last - first + 1));
}

// Reads exactly `count` numbers and nothing else.
template <class... T>
bool readAll(std::istringstream& in, T&... values) {
  (in >> ... >> values);
  if (in.fail()) return false;
  std::string rest;
  // Reading one more word must fail: "line-height 32 px" is refused because "px" is left over.
  return !(in >> rest);
}

}  // namespace

std::optional<BitmapFont::Parsed> BitmapFont::parse(std::string_view text, const std::string& folder,
                                                    std::string* error) {
  const auto fail = [&](int line, const std::string& why) -> std::optional<Parsed> {
    // Line numbers start at 1 and count blank and comment lines too, so they match a text editor.
    // The checks after the loop report the last line read, or 0 for empty text.
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  Parsed parsed;
  bool headerSeen = false;
  std::istringstream lines{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    if (!headerSeen) {
      // The header must be the first line that is neither blank nor a comment, and must match in
      // full apart from surrounding blanks.
      if (line != kHeader) return fail(number, "not a pyramid-bitmap-font 1 file");
      headerSeen = true;
      continue;
    }
    std::istringstream in(line);
    std::string keyword;
    in >> keyword;
    if (keyword == "texture") {
      std::string name;
      if (!readAll(in, name)) return fail(number, "texture needs one file name");
      // A relative atlas name is taken from the font file's folder: "big.png" in "fonts" becomes
      // "fonts/big.png". front() is valid here, as a successful read gives at least one character.
      parsed.atlasPath = folder.empty() || name.front() == '/' ? name : folder + "/" + name;
    } else if (keyword == "line-height") {
      if (!readAll(in, parsed.lineHeight) || parsed.lineHeight <= 0.0f) return fail(number, "bad line-height");
    } else if (keyword == "base") {
      if (!readAll(in, parsed.base) || parsed.base < 0.0f) return fail(number, "bad base");
    } else if (keyword == "glyph") {
      unsigned long code = 0;
      Glyph glyph;
      if (!readAll(in, code, glyph.rect.origin.x, glyph.rect.origin.y, glyph.rect.size.width, glyph.rect.size.height,
                   glyph.offset.x, glyph.offset.y, glyph.advance)) {
        return fail(number, "glyph needs code x y width height xoffset yoffset advance");
      }
      // 0x10FFFF is the last Unicode code point. A code written as -1 wraps to a huge unsigned
      // value on reading and is refused by the same test. Offsets and advance may be negative.
      if (code > 0x10FFFF || glyph.rect.origin.x < 0 || glyph.rect.origin.y < 0 || glyph.rect.size.width < 0 ||
          glyph.rect.size.height < 0) {
        return fail(number, "glyph out of range");
      }
      // emplace() keeps the first entry and reports the clash, so a repeated code refuses the
      // file, whereas a repeated texture, line-height or base line replaces the earlier value.
      if (!parsed.glyphs.emplace(static_cast<char32_t>(code), glyph).second) return fail(number, "glyph given twice");
    } else {
      return fail(number, "unknown keyword " + keyword);
    }
  }
  if (!headerSeen) return fail(number, "empty file");
  // Texture, line height and at least one glyph are required; a missing base line is not an error.
  if (parsed.atlasPath.empty()) return fail(number, "no texture line");
  if (parsed.lineHeight <= 0.0f) return fail(number, "no line-height line");
  if (parsed.glyphs.empty()) return fail(number, "no glyphs");
  return parsed;
}

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& file) {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(file);
  if (fullPath.empty()) {
    log("bitmap font %s not found", file.c_str());
    return nullptr;
  }
  // Keyed by the resolved path, so different names that lead to one file share one font.
  if (const auto cached = cache().find(fullPath); cached != cache().end()) return cached->second;
  const std::optional<std::string> text = FileUtils::instance().stringFromFile(fullPath);
  if (!text) {
    log("bitmap font %s cannot be read", fullPath.c_str());
    return nullptr;
  }
  std::string error;
  std::optional<Parsed> parsed = parse(*text, folderOf(fullPath), &error);
  if (!parsed) {
    log("bitmap font %s refused: %s", fullPath.c_str(), error.c_str());
    return nullptr;
  }
  std::shared_ptr<Texture> atlas = TextureCache::instance().addImage(parsed->atlasPath);
  if (!atlas) return nullptr;  // the texture cache logged the name
  for (const auto& [code, glyph] : parsed->glyphs) {
    // A glyph may end exactly at the atlas edge; one reaching beyond it refuses the whole font.
    if (glyph.rect.maxX() > static_cast<float>(atlas->width()) || glyph.rect.maxY() > static_cast<float>(atlas->height())) {
      log("bitmap font %s refused: glyph %u lies outside its atlas", fullPath.c_str(), static_cast<unsigned>(code));
      return nullptr;
    }
  }
  auto font = std::make_shared<BitmapFont>(std::move(*parsed), std::move(atlas));
  cache()[fullPath] = font;
  return font;
}

// Drops only the cache's references: a font still held elsewhere lives on, while the next load()
// of that file builds a new one.
void BitmapFont::purgeCache() { cache().clear(); }

// The pointer leads into this font's own table, so it must not outlive the font.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t c) const {
  const auto found = parsed_.glyphs.find(c);
  return found == parsed_.glyphs.end() ? nullptr : &found->second;
}

float BitmapFont::measure(std::string_view utf8) const {
  float width = 0.0f;
  for (const char32_t c : decodeUtf8(utf8)) {
    // Characters without a glyph add nothing. Advances of 10 and 12 with an unknown character
    // between them measure 22.
    if (const Glyph* g = glyph(c)) width += g->advance;
  }
  return width;
}

}  // namespace engine

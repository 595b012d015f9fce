// Reading what pyramid-bake wrote: the resource folder, its sheets (.plist and
// texture) and its strings files, for the tests of tests/tools. Header-only, so
// each test program of the folder includes it without a library of its own.
#pragma once

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bakedres {

// A frame's place in its texture, in pixels; a field the plist lacks stays 0.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
  std::map<std::string, FrameRect> frames;
  std::string format;
  // A file name relative to the resource folder, not a full path.
  std::string texture;
  int width = 0, height = 0;
};

// The strings-file format of the game: key and text per line, comments and
// lines without "=" skipped, the first text of a key kept.
struct StringsFile {
  std::map<std::string, std::string> texts;
  // Holds one entry per repeat, so a key given three times appears here twice.
  std::vector<std::string> duplicateKeys;
  std::vector<int> skippedLines;  // 1-based numbers of lines that hold "=" but were skipped as comments
};

inline std::string resDir() {
  const char* dir = std::getenv("PYRAMID_RES_DIR");
  // An unset variable gives an empty string, since building a std::string from a null pointer is
  // undefined.
  return dir ? dir : "";
}

// Binary mode keeps each byte as stored, which the PNG check and the search for carriage returns
// rely on. An empty file gives an empty string; only a file that cannot be opened gives nullopt.
inline std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A plist dict is a flat run of siblings, each key followed by its value, so the loops step from
// key to key and take the node after it. Missing sections leave the sheet's fields at their
// defaults; nullopt means the XML failed to load or has no root dict.
inline std::optional<Sheet> loadSheet(const std::string& plistPath) {
  pugi::xml_document doc;
  if (!doc.load_file(plistPath.c_str())) return std::nullopt;
  const pugi::xml_node root = doc.child("plist").child("dict");
  if (!root) return std::nullopt;
  Sheet sheet;
  for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
    const std::string name = key.text().get();
    const pugi::xml_node value = key.next_sibling();
    if (name == "frames") {
      for (pugi::xml_node fk = value.child("key"); fk; fk = fk.next_sibling("key")) {
        FrameRect r;
        for (pugi::xml_node k = fk.next_sibling("dict").child("key"); k; k = k.next_sibling("key")) {
          const std::string field = k.text().get();
          const int v = k.next_sibling().text().as_int();
          if (field == "x")
            r.x = v;
          else if (field == "y")
            r.y = v;
          else if (field == "width")
            r.w = v;
          else if (field == "height")
            r.h = v;
        }
        sheet.frames[fk.text().get()] = r;
      }
    } else if (name == "metadata") {
      for (pugi::xml_node k = value.child("key"); k; k = k.next_sibling("key")) {
        const std::string field = k.text().get();
        const pugi::xml_node v = k.next_sibling();
        if (field == "format")
          sheet.format = v.text().get();
        else if (field == "texture")
          sheet.texture = v.text().get();
        else if (field == "width")
          sheet.width = v.text().as_int();
        else if (field == "height")
          sheet.height = v.text().as_int();
      }
    }
  }
  return sheet;
}

inline std::optional<std::pair<int, int>> pngSize(const std::string& path) {
  const auto bytes = readFile(path);
  // Width and height are big-endian numbers at bytes 16 and 20, behind the signature and the
  // header chunk's length and type, so 24 bytes are enough.
  if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  auto be32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes->data() + at);
    return int((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
  };
  return std::pair<int, int>{be32(16), be32(20)};
}

namespace detail {

inline std::string trimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

inline void stripLeading(std::string& s, char c) {
  while (!s.empty() && s.front() == c) s.erase(s.begin());
}

inline void stripTrailing(std::string& s, char c) {
  while (!s.empty() && s.back() == c) s.pop_back();
}

}  // namespace detail

inline StringsFile parseStrings(const std::string& bytes) {
  StringsFile out;
  size_t start = 0;
  int number = 0;
  // With "<=", the empty stretch after a final newline counts as one more line, which is then
  // skipped. A last line without a newline puts start past the end and stops the loop.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    // A marker anywhere counts, even inside quoted text such as a web address. Each line is judged
    // alone, so a line within a longer comment is still read as an entry if it holds "=" and no
    // marker.
    const bool comment = line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
                         line.find("*/") != std::string::npos;
    const size_t p = line.find('=');
    if (comment) {
      // A comment line that looks like an entry is an entry lost by mistake.
      const std::string t = detail::trimBlanks(line);
      // Only lines that begin with a quote are reported; an entry commented out with a leading
      // "//" is left out without notice.
      if (p != std::string::npos && !t.empty() && t.front() == '"') out.skippedLines.push_back(number);
      continue;
    }
    if (line.empty() || p == std::string::npos) continue;
    // The character just before "=" is dropped along with it. In "b"= "x" the sign is at 3, so two
    // characters remain, a quote and b, and stripping the quote gives b. An "=" at position 0
    // makes the whole line the key.
    std::string key = p == 0 ? line : line.substr(0, p - 1);
    std::string text = line.substr(p + 1);
    key = detail::trimBlanks(key);
    detail::stripLeading(key, '"');
    detail::stripTrailing(key, '"');
    text = detail::trimBlanks(text);
    detail::stripLeading(text, '"');
    // The semicolon goes before the quote, so only the one outside the quotes is lost: "semi;";
    // becomes semi;" and then semi; with its inner semicolon kept.
    detail::stripTrailing(text, ';');
    detail::stripTrailing(text, '"');
    // Turns a written backslash and n into a real newline, resuming the search just after it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
      text.replace(at, 2, "\n");
    // emplace leaves an existing key untouched, so the first text wins and the repeat is only
    // noted.
    if (!out.texts.emplace(key, text).second) out.duplicateKeys.push_back(key);
    if (end == bytes.size()) break;
  }
  return out;
}

}  // namespace bakedres

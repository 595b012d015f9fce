/*
 * Turns the XML text of a sheet into a SpriteSheetFile, or into one reason for refusing it.
 * Parsing goes from the outside in: root element, top dict, metadata, then the frames, ending at
 * the first stage that fails. readDict makes a map of nodes from a dict element, and DictReader
 * takes typed values out of that map, so a run of reads can be checked once with ok(). The maps
 * hold handles into the parsed document and are usable only while it lives.
 */
#include "platform/engine/SpriteSheetFile.h"
#include "platform/engine/NumberText.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

namespace engine {
namespace {

using Dict = std::map<std::string, pugi::xml_node>;

// The key/value pairs of a property-list <dict>; nullopt when keys and values
// do not alternate or a key repeats.
std::optional<Dict> readDict(const pugi::xml_node& dict, const std::string& where, std::string& reason) {
  if (!dict || std::string_view(dict.name()) != "dict") {
    reason = where + " is not a <dict>";
    return std::nullopt;
  }
  Dict entries;
  std::optional<std::string> pendingKey;
  // Elements are taken in turn as key and value, and pendingKey tells which is due. It is an
  // optional because a key may itself be empty text, which must still count as a key.
  for (const pugi::xml_node& node : dict.children()) {
    if (node.type() != pugi::node_element) continue;
    if (!pendingKey) {
      if (std::string_view(node.name()) != "key") {
        reason = where + " has <" + std::string(node.name()) + "> where a <key> belongs";
        return std::nullopt;
      }
      pendingKey = node.text().get();
      continue;
    }
    if (!entries.emplace(*pendingKey, node).second) {
      reason = where + " repeats the key " + *pendingKey;
      return std::nullopt;
    }
    pendingKey.reset();
  }
  if (pendingKey) {
    reason = where + " ends with the key " + *pendingKey + " and no value";
    return std::nullopt;
  }
  return entries;
}

// Reads typed values out of one dict, remembering the first problem.
class DictReader {
 public:
  // Keeps references to the dict and to reason, so both must outlive the reader.
  DictReader(const Dict& dict, std::string where, std::string& reason)
      : dict_(dict), where_(std::move(where)), reason_(reason) {}

  [[nodiscard]] bool ok() const { return ok_; }

  // An empty type skips the check of the element name, for callers that accept more than one. A
  // missing or mistyped entry gives an empty node, which tests false.
  pugi::xml_node node(const std::string& key, std::string_view type) {
    const auto found = dict_.find(key);
    if (found == dict_.end()) return fail("has no " + key);
    if (!type.empty() && std::string_view(found->second.name()) != type) {
      return fail("has " + key + " as <" + found->second.name() + ">, not <" + std::string(type) + ">");
    }
    return found->second;
  }

  int integer(const std::string& key) {
    const pugi::xml_node value = node(key, "integer");
    if (!value) return 0;
    const std::string_view text = value.text().get();
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: 12px stops at the p and is refused, and a value too large
    // for an int comes back as an error. from_chars skips no leading blanks and accepts no plus
    // sign, so those are refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      fail("has a bad integer " + key);
      return 0;
    }
    return number;
  }

  // A size or a position: also refused when negative.
  int nonNegative(const std::string& key) {
    const int number = integer(key);
    if (ok_ && number < 0) fail("has a negative " + key);
    return number;
  }

  float real(const std::string& key) {
    const pugi::xml_node value = node(key, "");
    if (!value) return 0;
    const std::string_view type = value.name();
    if (type != "real" && type != "integer") {
      fail("has " + key + " as <" + std::string(type) + ">, not a number");
      return 0;
    }
    const std::string_view text = value.text().get();
    const std::optional<double> parsed = parseFloatingNumber(text);
    const double number = parsed.value_or(0.0);
    // Infinity and NaN are refused along with text that does not parse, so they cannot reach a
    // frame's offset.
    if (!parsed || !std::isfinite(number)) {
      fail("has a bad number " + key);
      return 0;
    }
    return static_cast<float>(number);
  }

  bool boolean(const std::string& key) {
    const pugi::xml_node value = node(key, "");
    if (!value) return false;
    const std::string_view type = value.name();
    // The value is the element's name itself; any text inside it is not looked at.
    if (type != "true" && type != "false") fail("has " + key + " as <" + std::string(type) + ">, not <true/> or <false/>");
    return type == "true";
  }

  std::string string(const std::string& key) {
    const pugi::xml_node value = node(key, "string");
    return value ? value.text().get() : "";
  }

  pugi::xml_node fail(const std::string& problem) {
    // Only the first problem is written, and ok_ stays false from then on, so later reads cannot
    // hide the cause. The empty node returned lets node() pass the failure straight on.
    if (ok_) reason_ = where_ + " " + problem;
    ok_ = false;
    return {};
  }

 private:
  const Dict& dict_;
  std::string where_;
  std::string& reason_;
  bool ok_ = true;
};

// Compares whole path parts, so ../a.png and ui/../a.png are refused while a..b.png, which only
// contains two dots, is accepted.
bool isPlainRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<SpriteSheetFile::Frame> readFrame(const std::string& name, const pugi::xml_node& node,
                                                std::string& reason) {
  const std::string where = "frame " + name;
  if (name.empty()) {
    reason = "a frame has an empty name";
    return std::nullopt;
  }
  const auto dict = readDict(node, where, reason);
  if (!dict) return std::nullopt;
  DictReader read(*dict, where, reason);
  SpriteSheetFile::Frame frame;
  frame.name = name;
  frame.x = read.integer("x");
  frame.y = read.integer("y");
  frame.width = read.nonNegative("width");
  frame.height = read.nonNegative("height");
  frame.rotated = read.boolean("rotated");
  frame.sourceWidth = read.nonNegative("sourceWidth");
  frame.sourceHeight = read.nonNegative("sourceHeight");
  frame.offset = Vec2(read.real("offsetX"), read.real("offsetY"));
  if (!read.ok()) return std::nullopt;
  return frame;
}

}  // namespace

std::optional<SpriteSheetFile> SpriteSheetFile::parse(std::string_view xml, std::string& reason) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    reason = "not XML: " + std::string(parsed.description());
    return std::nullopt;
  }
  const pugi::xml_node plist = document.document_element();
  if (std::string_view(plist.name()) != "plist") {
    reason = "the root element is <" + std::string(plist.name()) + ">, not <plist>";
    return std::nullopt;
  }
  // Without a dict child this passes an empty node, which readDict refuses with a reason.
  const auto top = readDict(plist.first_element_by_path("dict"), "the property list", reason);
  if (!top) return std::nullopt;

  DictReader readTop(*top, "the sheet", reason);
  const pugi::xml_node framesNode = readTop.node("frames", "dict");
  const pugi::xml_node metadataNode = readTop.node("metadata", "dict");
  if (!readTop.ok()) return std::nullopt;

  const auto metadata = readDict(metadataNode, "metadata", reason);
  if (!metadata) return std::nullopt;
  DictReader readMetadata(*metadata, "metadata", reason);
  const std::string format = readMetadata.string("format");
  if (!readMetadata.ok()) return std::nullopt;
  // Judged before the other metadata is read, so a foreign sheet that also lacks a texture key is
  // refused for its format and not for the missing key.
  if (format != kFormat) {
    reason = "the format is \"" + format + "\", not " + kFormat;
    return std::nullopt;
  }
  SpriteSheetFile sheet;
  sheet.texture = readMetadata.string("texture");
  sheet.width = readMetadata.nonNegative("width");
  sheet.height = readMetadata.nonNegative("height");
  if (!readMetadata.ok()) return std::nullopt;
  if (!isPlainRelativePath(sheet.texture)) {
    reason = "the texture \"" + sheet.texture + "\" is not a path inside the sheet's folder";
    return std::nullopt;
  }

  const auto frames = readDict(framesNode, "frames", reason);
  if (!frames) return std::nullopt;
  sheet.frames.reserve(frames->size());
  // The map gives the frames sorted by name, not in file order, and readDict has already refused
  // repeated names.
  for (const auto& [name, node] : *frames) {
    auto frame = readFrame(name, node, reason);
    if (!frame) return std::nullopt;
    sheet.frames.push_back(std::move(*frame));
  }
  return sheet;
}

}  // namespace engine

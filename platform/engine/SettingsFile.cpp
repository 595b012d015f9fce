// Settings: the settings.xml file. Every value is one element named after
// its type, with the key and the value as attributes (so the XML writer
// escapes both and whitespace survives):
//   <settings version="1"><int key="varLevel" value="2"/>...</settings>
#include "platform/engine/Settings.h"

#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {
namespace {

constexpr const char* kRootName = "settings";
constexpr const char* kVersion = "1";

using Value = std::variant<bool, int, double, std::string>;
using Values = std::map<std::string, Value>;

// The whole text must be one number. For int, an empty text, "12abc", a leading space or plus
// sign, and a value out of range all give nullopt.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  if constexpr (std::is_floating_point_v<Number>) {
    return parseFloatingNumber(text);
  } else {
    Number number{};
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (text.empty() || error != std::errc() || end != last) return std::nullopt;
    return number;
  }
}

// Only the two spellings typedText() writes are accepted; "True" or "1" makes the document count
// as damaged.
std::optional<bool> parseBool(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

template <typename Number>
std::string formatNumber(Number number) {
  if constexpr (std::is_floating_point_v<Number>) {
    return formatFloatingNumber(number);
  } else {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and its error needs no check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
  }
}

// type points to a string literal, while text owns its characters.
struct TypedText {
  const char* type;
  std::string text;
};

// The type names become element names, so they must match those in valueFromText() and the check
// in parseDocument(). A new value type needs all three.
TypedText typedText(const Value& value) {
  struct Visitor {
    TypedText operator()(bool v) const { return {"bool", v ? "true" : "false"}; }
    TypedText operator()(int v) const { return {"int", formatNumber(v)}; }
    TypedText operator()(double v) const { return {"double", formatNumber(v)}; }
    TypedText operator()(const std::string& v) const { return {"string", v}; }
  };
  return std::visit(Visitor{}, value);
}

std::string documentText(const Values& values) {
  pugi::xml_document document;
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto root = document.append_child(kRootName);
  // parseDocument() refuses any other version, so changing kVersion sends existing files aside and
  // their values back to defaults.
  root.append_attribute("version") = kVersion;
  // The map iterates in key order, so equal values give identical text whatever order they were
  // set in.
  for (const auto& [key, value] : values) {
    const TypedText typed = typedText(value);
    auto node = root.append_child(typed.type);
    node.append_attribute("key") = key.c_str();
    node.append_attribute("value") = typed.text.c_str();
  }
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// An empty result of a parser stays empty when it becomes an optional Value, so nullopt covers
// both an unknown type and bad text.
std::optional<Value> valueFromText(std::string_view type, std::string_view text) {
  if (type == "bool") return parseBool(text);
  if (type == "int") return parseNumber<int>(text);
  if (type == "double") return parseNumber<double>(text);
  if (type == "string") return std::string(text);
  return std::nullopt;
}

// The values of a settings document; nullopt with the reason when it is damaged.
std::optional<Values> parseDocument(const std::string& text, std::string& reason) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    reason = "not XML: " + std::string(parsed.description());
    return std::nullopt;
  }
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != kRootName) {
    reason = "the root element is <" + std::string(root.name()) + ">";
    return std::nullopt;
  }
  // A root without a version attribute is accepted; one with another version, such as "2", is not.
  if (const auto version = root.attribute("version"); version && std::string_view(version.value()) != kVersion) {
    reason = "unknown version " + std::string(version.value());
    return std::nullopt;
  }
  // Filled locally and returned only when every element is good, so a damaged file never yields
  // half its values.
  Values values;
  for (const pugi::xml_node& node : root.children()) {
    // Stray text between the elements is ignored rather than treated as damage.
    if (node.type() != pugi::node_element) continue;
    const std::string key = node.attribute("key").value();
    const auto valueAttribute = node.attribute("value");
    // An absent key attribute reads as empty and is caught here too. An empty value attribute
    // passes, since an empty string is a legal value.
    if (key.empty() || !valueAttribute) {
      reason = std::string("<").append(node.name()).append("> without a key or a value");
      return std::nullopt;
    }
    const std::string_view type = node.name();
    // Checked ahead of the conversion so that an unknown element and a malformed value give
    // different reasons.
    if (type != "bool" && type != "int" && type != "double" && type != "string") {
      reason = "unknown element <" + std::string(type) + ">";
      return std::nullopt;
    }
    auto value = valueFromText(type, valueAttribute.value());
    if (!value) {
      reason = "bad <" + std::string(node.name()) + "> for " + key;
      return std::nullopt;
    }
    // emplace keeps the first entry and reports the clash; choosing either of two values would be
    // arbitrary, so the document is refused.
    if (!values.emplace(key, std::move(*value)).second) {
      reason = "the key " + key + " appears twice";
      return std::nullopt;
    }
  }
  return values;
}

// Keeps a damaged file for inspection; the next flush writes a sound one.
void setAside(const std::string& path, const std::string& why) {
  FileUtils::instance().keepAside(path, "settings " + why + ", defaults used");
}

}  // namespace

// Writes even when nothing changed, and on the caller's thread of control: the result is known on
// return, unlike with writeSoonIfChanged().
bool Settings::flush() {
  const std::string path = filePath();
  changed_ = false;
  if (!BackgroundWriter::instance().writeNow(path, documentText(values_))) {
    log("settings: flush failed, %s keeps its previous contents", path.c_str());
    changed_ = true;  // tried again after the next step
    return false;
  }
  return true;
}

void Settings::writeSoonIfChanged() {
  if (!changed_) return;
  // Cleared at hand-over, not when the file is written, so a false changed_ here means the writer
  // has the text. The text is built before submit() is called, so later setters cannot alter what
  // was handed over.
  changed_ = false;
  BackgroundWriter::instance().submit(filePath(), documentText(values_));
}

void Settings::reload() {
  // Emptied first, so every early return below leaves the store with defaults only and nothing to
  // write.
  values_.clear();
  changed_ = false;
  const std::string path = filePath();
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;  // first start: defaults
  // lstat does not follow links, so a symbolic link is set aside here even when it leads to a good
  // file.
  if (!S_ISREG(status.st_mode)) {
    setAside(path, "is no regular file");
    return;
  }
  // Checked before reading, so an oversized file is never loaded. Exactly 1048576 bytes is still
  // accepted.
  if (static_cast<uintmax_t>(status.st_size) > kMaxFileBytes) {
    setAside(path, "is " + std::to_string(status.st_size) + " bytes, more than a settings file can be");
    return;
  }
  const auto text = FileUtils::instance().stringFromFile(path);
  if (!text) {
    setAside(path, "cannot be read");
    return;
  }
  std::string reason;
  auto parsed = parseDocument(*text, reason);
  if (!parsed) {
    setAside(path, "is damaged (" + reason + ")");
    return;
  }
  // Memory now matches the file, so changed_ stays false.
  values_ = std::move(*parsed);
}

}  // namespace engine

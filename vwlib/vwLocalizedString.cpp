/*
 * Turns files of key and text lines into one shared table and answers text lookups from it. A
 * lookup that finds the table empty loads the file for the current language; further files add to
 * the same table. Loading splits the contents into lines, and each line is trimmed, unquoted and
 * stored unless its key is already there. No lock guards the table, so callers must not load and
 * look up from different threads at once.
 */
#include "vwlib/vwLocalizedString.h"

#include <map>
#include <optional>
#include <string_view>

#include "platform/engine/Application.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Language.h"

namespace {

// Never cleared: lookups hand out pointers into it.
std::map<std::string, std::string>& table() {
  static auto* strings = new std::map<std::string, std::string>();
  return *strings;
}

const char* languageSuffix() {
  return engine::Language::current() == engine::LanguageType::Portuguese ? "_pt" : "_en";
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string stripBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

void stripLeading(std::string& s, char c) {
  size_t n = 0;
  while (n < s.size() && s[n] == c) ++n;
  s.erase(0, n);
}

void stripTrailing(std::string& s, char c) {
  while (!s.empty() && s.back() == c) s.pop_back();
}

std::string withLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool isCommentLine(std::string_view line) {
  return line.find("/*") != std::string_view::npos || line.find("//") != std::string_view::npos ||
         line.find("*/") != std::string_view::npos;
}

// For the line "ok" = "Yes"; the key part is cut to "ok" with its quotes and stored as ok, and the
// text part loses its quotes and semicolon and is stored as Yes.
void parseLine(std::string_view line) {
  if (line.empty() || isCommentLine(line)) return;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;

  // The character just before "=" is dropped (the blank of `"key" = "text"`).
  std::string key = stripBlanks(equals == 0 ? line : line.substr(0, equals - 1));
  stripLeading(key, '"');
  stripTrailing(key, '"');

  std::string text = stripBlanks(line.substr(equals + 1));
  stripLeading(text, '"');
  // The semicolon has to go first: the closing quote is the last character only after that.
  stripTrailing(text, ';');
  stripTrailing(text, '"');

  // emplace leaves an existing entry untouched, so a pointer handed out earlier keeps its text.
  table().emplace(std::move(key), withLineFeeds(text));
}

void loadFile(const std::string& name) {
  const std::optional<std::string> contents = engine::FileUtils::instance().stringFromFile(name);
  if (contents) vwLocalizedParseInto(*contents);
}

}  // namespace

void vwLocalizedParseInto(const std::string& text) {
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    parseLine(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

const char* vwLocalizedString(const char* key, const char* /*comment*/) {
  if (!engine::Application::instance()) return "erro";
  if (!key) return key;
  // A file that is absent or holds no pairs leaves the table empty, so the next lookup tries to
  // load it again.
  if (table().empty()) {
    loadFile(std::string("Localized") + languageSuffix());
    if (table().empty()) return key;
  }
  const auto found = table().find(key);
  return found == table().end() ? key : found->second.c_str();
}

std::string vwLocalizedStringS(const char* key, const char* comment) {
  const char* text = vwLocalizedString(key, comment);
  return text ? std::string(text) : std::string();
}

void vwLocalizedLoadFile(const char* baseName) {
  if (!baseName) return;
  loadFile(std::string(baseName) + languageSuffix());
}

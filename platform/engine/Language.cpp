/*
 * Picks one of two languages from the prefix of a name. The stored choice is looked up first and
 * the environment is read again on each query, so a change to either shows at once.
 */
#include "platform/engine/Language.h"

#include <cstdlib>

namespace engine {
namespace {

std::string& commandLineLanguage() {
  static std::string language;
  return language;
}

std::string environmentLanguage() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty string counts as unset and the next one is tried.
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return "";
}

}  // namespace

LanguageType Language::fromName(const std::string& name) {
  // Case matters: "pt_BR.UTF-8" gives Portuguese, "PT" gives English.
  return name.starts_with("pt") ? LanguageType::Portuguese : LanguageType::English;
}

std::string Language::codeOf(LanguageType language) { return language == LanguageType::Portuguese ? "pt" : "en"; }

LanguageType Language::current() {
  const std::string& chosen = commandLineLanguage();
  return fromName(chosen.empty() ? environmentLanguage() : chosen);
}

std::string Language::currentCode() { return codeOf(current()); }

void Language::setCommandLineLanguage(const std::string& language) { commandLineLanguage() = language; }

}  // namespace engine

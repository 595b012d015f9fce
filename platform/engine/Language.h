// The device language: the host's --lang when it set one, else the first
// non-empty of LANGUAGE, LC_ALL, LC_MESSAGES and LANG. Portuguese for any
// value starting with "pt", English for everything else.
#pragma once

#include <string>

namespace engine {

enum class LanguageType { English, Portuguese };

class Language {
 public:
  [[nodiscard]] static LanguageType current();
  // "en" or "pt".
  [[nodiscard]] static std::string currentCode();

  // The command line's choice (the host calls this); empty goes back to the environment.
  static void setCommandLineLanguage(const std::string& language);

  [[nodiscard]] static LanguageType fromName(const std::string& name);
  [[nodiscard]] static std::string codeOf(LanguageType language);
};

}  // namespace engine

/*
 * Checks how the interface language is chosen, with Portuguese and English as the outcomes. A name
 * given on the command line comes first, then the first locale variable that is not empty; the
 * name found is judged by its beginning alone. Both sources are state of the whole process, so the
 * fixture resets them around each test.
 */
#include "platform/engine/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::Language;
using engine::LanguageType;

// Listed from strongest to weakest, as the tests below expect. The fixture's loops and saved_ rely
// on there being four.
constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Saves the four locale variables, clears them, and puts them back.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    for (int i = 0; i < 4; ++i) {
      // The value is copied before unsetenv, after which the pointer from getenv may no longer be
      // valid.
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
      unsetenv(kVariables[i]);
    }
  }
  ~LanguageTest() override {
    Language::setCommandLineLanguage("");
    for (int i = 0; i < 4; ++i) {
      // An empty optional means the variable was not set, which is put back differently from one
      // set to an empty text.
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  std::optional<std::string> saved_[4];
};

TEST_F(LanguageTest, PortugueseIsAnyNameStartingWithPtAndEverythingElseIsEnglish) {
  const struct {
    const char* name;
    LanguageType expected;
  } cases[] = {
      {"pt", LanguageType::Portuguese},         {"pt_BR.UTF-8", LanguageType::Portuguese},
      {"pt_PT", LanguageType::Portuguese},      {"pt_BR:en_US", LanguageType::Portuguese},
      {"en", LanguageType::English},            {"en_US.UTF-8", LanguageType::English},
      {"fr_FR", LanguageType::English},         {"es", LanguageType::English},
      {"C", LanguageType::English},             {"POSIX", LanguageType::English},
      {"", LanguageType::English},              {"en_GB:pt_BR", LanguageType::English},
  };
  // In a list separated by colons only the first entry counts, so "en_GB:pt_BR" is English.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Language::fromName(c.name), c.expected);
  }
  EXPECT_EQ(Language::codeOf(LanguageType::Portuguese), "pt");
  EXPECT_EQ(Language::codeOf(LanguageType::English), "en");
}

TEST_F(LanguageTest, TheFirstNonEmptyVariableDecides) {
  EXPECT_EQ(Language::current(), LanguageType::English);  // nothing set
  setenv("LANG", "pt_BR.UTF-8", 1);
  EXPECT_EQ(Language::currentCode(), "pt");
  setenv("LC_MESSAGES", "en_US.UTF-8", 1);
  EXPECT_EQ(Language::currentCode(), "en");
  setenv("LC_ALL", "pt_PT.UTF-8", 1);
  EXPECT_EQ(Language::currentCode(), "pt");
  setenv("LANGUAGE", "", 1);  // empty: skipped
  EXPECT_EQ(Language::currentCode(), "pt");
  // "fr" decides although it is not supported: the search does not go on to the Portuguese LC_ALL.
  setenv("LANGUAGE", "fr", 1);
  EXPECT_EQ(Language::currentCode(), "en");
}

TEST_F(LanguageTest, TheCommandLineWinsOverTheEnvironmentUntilCleared) {
  setenv("LANG", "pt_BR.UTF-8", 1);
  Language::setCommandLineLanguage("en");
  EXPECT_EQ(Language::current(), LanguageType::English);
  // With LANGUAGE set to English, the Portuguese result below can only come from the command line,
  // and clearing that must give English again.
  setenv("LANGUAGE", "en", 1);
  Language::setCommandLineLanguage("pt");
  EXPECT_EQ(Language::current(), LanguageType::Portuguese);
  Language::setCommandLineLanguage("");
  EXPECT_EQ(Language::current(), LanguageType::English);
}

}  // namespace

#include "vwlib/vwLocalizedString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Language.h"
#include "tests/support/TempDir.h"

namespace {

class NoLaunchApplication : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return false; }
};

// The table lives for the whole process and is never cleared, so each test
// uses keys of its own. Before the first lookup the default file is loaded:
// the first test to look something up fills it from this folder.
class LocalizedStrings : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    resources_ = new testsupport::TempDir();
    std::ofstream(resources_->file("Localized_en"))
        << "/* strings of the tests */\n"
           "\"titulo\" = \"Options\";\n"
           "\"duas\" = \"First line\\nsecond line\";\n"
           "\"duplo\" = \"first\";\n"
           "\"duplo\" = \"second\";\n"
           "\"site\" = \"see https://example.org\";\n"
           "\"colado\"= \"glued key\";\n"
           "\"colado2\" = \"spaced key\";\n"
           "a=one-letter key\n"
           "\"ponto\" = \"ends with ;\";\n"
           "\"aspas\" = \"say \"hi\" now\";\n"
           "\"crlf\" = \"windows\";\r\n"
           "no equals sign here\n"
           "\n"
           "\t \"brancos\" \t=\t  \"  inner blanks kept  \"  ;\n"
           "=starts with equals\n"
           "\"ultima\" = \"no final line feed\";";
    std::ofstream(resources_->file("Localized_pt")) << "\"titulo\" = \"Opções\";\n";
    std::ofstream(resources_->file("Extra_en")) << "\"titulo\" = \"ignored\";\n\"extra\" = \"added\";\n";
    engine::FileUtils::instance().setSearchPaths({resources_->path()});
    engine::Language::setCommandLineLanguage("en");
  }
  static void TearDownTestSuite() {
    engine::FileUtils::instance().setSearchPaths({""});
    engine::Language::setCommandLineLanguage("");
    delete resources_;
  }

  NoLaunchApplication application_;
  static testsupport::TempDir* resources_;
};

testsupport::TempDir* LocalizedStrings::resources_ = nullptr;

TEST_F(LocalizedStrings, ParsesTheFileFormat) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"titulo", "Options"},
      {"duas", "First line\nsecond line"},
      {"duplo", "first"},              // the first line with a key wins
      {"colado", "glued key"},         // the character before "=" is dropped: here the closing quote
      {"colado2", "spaced key"},
      {"", "one-letter key"},          // "a=" loses its one letter
      {"ponto", "ends with ;"},        // the inner ";" stays: the closing quote is removed last
      {"aspas", "say \"hi\" now"},
      {"crlf", "windows\";\r"},        // a carriage return stops the stripping
      {"brancos", "  inner blanks kept  \"  "},  // blanks before ";" keep the closing quote
      {"=starts with equals", "starts with equals"},  // the whole line is the key
      {"ultima", "no final line feed"},
  };
  for (const auto& c : cases) EXPECT_STREQ(vwLocalizedString(c.key, "comment"), c.text) << c.key;
}

TEST_F(LocalizedStrings, MissingKeysAndCommentLinesGiveTheKeyBack) {
  const char* missing = "absent key";
  EXPECT_EQ(vwLocalizedString(missing, nullptr), missing);
  EXPECT_STREQ(vwLocalizedString("site", nullptr), "site");
  EXPECT_EQ(vwLocalizedStringS("absent key", nullptr), "absent key");
  EXPECT_EQ(vwLocalizedStringS("titulo", nullptr), "Options");
}

TEST_F(LocalizedStrings, PointersStayValidAndExtraFilesNeverReplaceTexts) {
  const char* before = vwLocalizedString("titulo", nullptr);
  vwLocalizedLoadFile("Extra");
  vwLocalizedLoadFile("Missing");
  EXPECT_EQ(vwLocalizedString("titulo", nullptr), before);
  EXPECT_STREQ(before, "Options");
  EXPECT_STREQ(vwLocalizedString("extra", nullptr), "added");
}

TEST(LocalizedStringsWithoutApplication, AnswerErro) {
  ASSERT_EQ(engine::Application::instance(), nullptr);
  EXPECT_STREQ(vwLocalizedString("titulo", nullptr), "erro");
}

TEST(LocalizedStringsLanguage, EveryLanguageButPortugueseIsEnglish) {
  const struct {
    const char* language;
    engine::LanguageType expected;
  } cases[] = {{"pt_BR.UTF-8", engine::LanguageType::Portuguese}, {"pt", engine::LanguageType::Portuguese},
               {"fr_FR.UTF-8", engine::LanguageType::English}, {"es", engine::LanguageType::English},
               {"en_US", engine::LanguageType::English}};
  for (const auto& c : cases) {
    engine::Language::setCommandLineLanguage(c.language);
    EXPECT_EQ(engine::Language::current(), c.expected) << c.language;
  }
  engine::Language::setCommandLineLanguage("");
}

}  // namespace

// The strings files hold every key the game looks up, in both languages; the
// format texts keep their directives, and no entry is lost to the comment rule.
#include "tests/tools/BakedResources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Keys the screens look up, with the directives a format text must carry.
struct Key {
  const char* key;
  const char* directives;  // "" for plain texts
};

// An empty second field is a demand as well: a plain text that gains a directive fails the
// directive test. Texts that need a number list theirs exactly, in order.
const std::vector<Key> kKeys = {
    // table and hints
    {"pontospartida", ""},
    {"pontosacumulados", ""},
    {"abramaiscartas", ""},
    {"redeal", ""},
    {"shuffle", ""},
    {"Semjogadas", ""},
    {"ENABLEGOOGLEGAMECENTER", ""},
    // sheets chosen by language
    {"menuImages4096.plist", ""},
    {"menuImages2048.plist", ""},
    {"menuImages1024.plist", ""},
    {"interfaceImages4096.plist", ""},
    {"interfaceImages2048.plist", ""},
    {"interfaceImages1024.plist", ""},
    // dialogs
    {"gdCONFIRMAR", ""},
    {"gdCANCELAR", ""},
    {"gdSIM", ""},
    {"gdNAO", ""},
    {"gdNOVOJOGO", ""},
    {"gdREINICIARPARTIDA", ""},
    {"gdUMNOVOJOGO", ""},
    {"gdOKINICIAR", ""},
    // options menu and views
    {"optNOVACONFIG", ""},
    {"optCONFIRMAROPERACAO", ""},
    {"optTELA", ""},
    {"optNIVEL", ""},
    {"optJOGADOR", ""},
    {"virar", ""},
    {"optMOVE", ""},
    {"optSOM", ""},
    {"optAUXILIO", ""},
    {"optFRENTE", ""},
    {"optVERSO", ""},
    {"optMESA", ""},
    {"optSUPORTE", ""},
    // victory menu
    {"continuar", ""},
    {"vitoriaTotalDesc", ""},
    {"vitoriaPartidasDescPlural", ""},
    {"vitoriaPartidasDescSingular", ""},
    {"vitoriaRecordes", ""},
    {"vitoriaTotalRecDesc", ""},
    // loss menu
    {"voceperdeu", ""},
    {"partidasF", "%ld"},
    {"pontosF", "%ld"},
    {"pontuacaoF", "%ld"},
    {"novojogo", ""},
    {"reiniciar", ""},
    {"VOLTARC", ""},
    // tutorial
    {"FILE_TUTO01", ""},
    {"FILE_TUTO02", ""},
    {"FILE_TUTO03", ""},
    {"ok", ""},
    {"PROXIMO", ""},
};

// Every printf directive of a text, in order ("%%" excluded).
std::string directivesOf(const std::string& text) {
  const std::string flags = "-+ #0", conversions = "diouxXeEfFgGaAcspn";
  std::string found;
  // Walks flags, width, precision, length and conversion in that order, so "%5.2lf" is taken
  // whole. A lone percent sign also counts: "100% ok" gives "% o", since a space is a flag and o a
  // conversion.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // Both characters of "%%" are passed over, so the second cannot start a directive.
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && flags.find(text[j]) != std::string::npos) ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j < text.size() && text[j] == '.')
      for (++j; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]));) ++j;
    while (j < text.size() && std::string("hlLzjt").find(text[j]) != std::string::npos) ++j;
    // Anything that does not end in a known conversion is marked, so it can match no expected
    // value; a text ending in "%" gives "<bad %>".
    if (j < text.size() && conversions.find(text[j]) != std::string::npos)
      found += text.substr(i, j - i + 1);
    else
      found += "<bad " + text.substr(i, j - i + 1) + ">";
    // The loop's own increment then moves past the character that ended the directive.
    i = j;
  }
  return found;
}

// Runs each parameterised test once per language code; the code completes the file name, as in
// Localized_pt.
class StringsFiles : public ::testing::TestWithParam<std::string> {
 protected:
  bakedres::StringsFile load() {
    const std::string path = bakedres::resDir() + "/Localized_" + GetParam();
    const auto bytes = bakedres::readFile(path);
    // An ASSERT cannot be used in a function that returns a value, so an unreadable file is
    // recorded as a failure and the test goes on with an empty result.
    EXPECT_TRUE(bytes) << "cannot read " << path;
    if (bytes) {
      // The parser does not strip carriage returns, so one at a line's end would keep the closing
      // quote and semicolon in the text.
      EXPECT_EQ(bytes->find('\r'), std::string::npos) << path << " has carriage returns";
      return bakedres::parseStrings(*bytes);
    }
    return {};
  }
};

TEST_P(StringsFiles, HoldEveryKeyTheGameLooksUpWithATextOfItsOwn) {
  const auto file = load();
  for (const Key& k : kKeys) {
    const auto it = file.texts.find(k.key);
    // Stops at the first missing key, because the next line reads through the iterator.
    ASSERT_NE(it, file.texts.end()) << k.key << " missing in Localized_" << GetParam();
    EXPECT_FALSE(it->second.empty()) << k.key;
  }
}

TEST_P(StringsFiles, KeepTheFormatDirectivesOfEveryFormatText) {
  const auto file = load();
  for (const Key& k : kKeys) {
    const auto it = file.texts.find(k.key);
    // A missing key is reported by the test above and is not counted again here.
    if (it == file.texts.end()) continue;
    EXPECT_EQ(directivesOf(it->second), k.directives) << k.key << " = \"" << it->second << "\"";
  }
}

// Checks the two ways an entry can vanish without an error: a comment marker inside its text, or
// an earlier line with the same key.
TEST_P(StringsFiles, LoseNoEntryToCommentsOrDuplicates) {
  const auto file = load();
  EXPECT_TRUE(file.skippedLines.empty()) << "an entry line is read as a comment (it holds /*, // or */), first at line "
                                         << (file.skippedLines.empty() ? 0 : file.skippedLines.front());
  EXPECT_TRUE(file.duplicateKeys.empty())
      << "key given twice: " << (file.duplicateKeys.empty() ? "" : file.duplicateKeys.front());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, StringsFiles, ::testing::Values("pt", "en"));

// Compares the parsed text, so a newline here stands for a written backslash and n in the file.
// Being a plain TEST, it runs once, outside the two language runs.
TEST(StringsFiles, KeepTheGamesOwnPortugueseDefaults) {
  const auto bytes = bakedres::readFile(bakedres::resDir() + "/Localized_pt");
  ASSERT_TRUE(bytes);
  const auto pt = bakedres::parseStrings(*bytes);
  const std::vector<std::pair<std::string, std::string>> defaults = {
      {"abramaiscartas", "abra mais cartas"},
      {"Semjogadas", "Sem jogadas\ndisponíveis."},
      {"continuar", "continuar jogando"},
      {"partidasF", "partidas\n%ld"},
      {"pontosF", "pontos\n%ld"},
      {"pontuacaoF", "pontuação\n%ld"},
      {"novojogo", "novo jogo"},
  };
  for (const auto& [key, text] : defaults) {
    // Must stop on a missing key, since at() would throw.
    ASSERT_TRUE(pt.texts.count(key)) << key;
    EXPECT_EQ(pt.texts.at(key), text) << key;
  }
}

// Pins the parser on a small input with known answers, so a change to its rules shows up here and
// not only as odd results from the baked files.
TEST(StringsFiles, ReadTheGamesLineFormat) {
  // The same reading rules the game applies, on the cases that decide what a line gives.
  const auto f = bakedres::parseStrings(
      "\"a\" = \"one\\ntwo\";\n"
      "\"b\"= \"x\";\n"
      "\"c\" = \"see http://example\";\n"
      "no equals here\n"
      "\"d\" = \"semi;\";\n"
      "\"a\" = \"again\";\n"
      "\"e\" = \"crlf\";\r\n");
  EXPECT_EQ(f.texts.at("a"), "one\ntwo");
  // No space stands before this "=", so the dropped character is the key's closing quote; the
  // result is still b.
  EXPECT_EQ(f.texts.at("b"), "x");
  EXPECT_FALSE(f.texts.count("c"));
  EXPECT_EQ(f.texts.at("d"), "semi;");
  // The carriage return is last, so neither the semicolon nor the quote before it is at the end to
  // be stripped.
  EXPECT_EQ(f.texts.at("e"), "crlf\";\r");
  // The third line holds "//" in its web address and starts with a quote, so it is skipped and
  // reported; the line without "=" is not.
  EXPECT_EQ(f.skippedLines, std::vector<int>{3});
  // The second "a" is noted here while the text checked first remains "one" and "two" on separate
  // lines.
  EXPECT_EQ(f.duplicateKeys, std::vector<std::string>{"a"});
}

}  // namespace

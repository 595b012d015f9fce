/*
 * Checks the utility functions for log layouts, formatting, hashing, the clock and file names
 * against fixed expected values. The log tests capture standard output around a call and compare
 * it with a literal. Where the output carries a time stamp, expectLayout cuts the layout at a
 * marker, compares the text on both sides exactly and hands the middle to matchesShape. Times are
 * checked by shape or range, since they differ from run to run.
 */
#include "vwlib/vwUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Whether text has the shape of pattern, where 9 stands for one digit and
// a trailing + for one or more digits.
bool matchesShape(const std::string& text, const std::string& pattern) {
  // t walks the text and p the pattern. A + takes as many digits as it can, so a digit asked for
  // right after it could never match.
  size_t t = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '+') {
      if (t >= text.size() || !std::isdigit(static_cast<unsigned char>(text[t]))) return false;
      while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) ++t;
    } else if (pattern[p] == '9') {
      if (t >= text.size() || !std::isdigit(static_cast<unsigned char>(text[t++]))) return false;
    } else if (t >= text.size() || text[t++] != pattern[p]) {
      return false;
    }
  }
  // Text left over after the pattern is a mismatch too.
  return t == text.size();
}

// The stamp is date, time and a clock count; everything around it must match
// byte for byte. layout has "@STAMP@" where the stamp goes.
void expectLayout(const std::string& output, const std::string& layout) {
  const size_t at = layout.find("@STAMP@");
  ASSERT_NE(at, std::string::npos);
  const std::string before = layout.substr(0, at);
  // 7 is the length of @STAMP@.
  const std::string after = layout.substr(at + 7);
  // The sizes are unsigned, so output shorter than the two fixed parts would wrap the subtractions
  // below; the assertion leaves the helper first.
  ASSERT_GE(output.size(), before.size() + after.size()) << output;
  EXPECT_EQ(output.substr(0, before.size()), before);
  EXPECT_EQ(output.substr(output.size() - after.size()), after);
  EXPECT_TRUE(matchesShape(output.substr(before.size(), output.size() - before.size() - after.size()),
                           "99/99/9999,99:99:99:+"))
      << output;
}

TEST(vwUtilLogs, ErrorWarningAndDebugLayoutsMatchByteForByte) {
  CaptureStdout();
  vwUtil::vkuLogErrorL("fn", "src/file", 41, "text 1");
  expectLayout(GetCapturedStdout(),
               "\n***\n\xE2\x9B\x94\xEF\xB8\x8F" "ERROR:@STAMP@\nFile:src/file\nFunction:fn\nLine:41\n"
               "\xF0\x9F\x93\xAC:text 1\n***\n");

  CaptureStdout();
  vwUtil::vkuLogWarningL("fn", "src/file", 7, "w");
  expectLayout(GetCapturedStdout(),
               "\n###\n\xE2\x80\xBC\xEF\xB8\x8F" "WARNING:@STAMP@\nFile:src/file\nFunction:fn\nLine:7\n"
               "\xF0\x9F\x93\xAC:w\n###\n");

  CaptureStdout();
  vwUtil::vkuLogDebugL("fn", "f", -3, "d");
  // The literal is split after \xAC because a hex escape takes in the hex digits that follow it,
  // and the d of the message is one.
  expectLayout(GetCapturedStdout(),
               "\n====BEGIN LOG====\n\xE2\x9A\xA0\xEF\xB8\x8F" "DEBUG:@STAMP@\nFile:f\nFunction:fn\nLine:-3\n"
               "\xF0\x9F\x93\xAC" "d\n====END LOG====\n");
}

TEST(vwUtilLogs, PlainLogAndBuildBannerCarryNoStamp) {
  CaptureStdout();
  // The %d must come out unchanged: the message is printed as text, not used as a format.
  vwUtil::vkuLogL("fn", "f", 9, "plain %d");
  EXPECT_EQ(GetCapturedStdout(),
            "\n====BEGIN LOG====\nFile:f\nFunction:fn\nLine:9\n\xF0\x9F\x93\xAC" "plain %d\n====END LOG====\n");

  CaptureStdout();
  vwUtil::vkuLogDebugBuildAt("abc", "Dec 23 2026", "06:30:00", 12);
  EXPECT_EQ(GetCapturedStdout(),
            "\n===\n\xE2\x9A\xA0\xEF\xB8\x8F" "DEBUG\nFile:abc Hash:291 Line:12\nBuild Date:Dec 23 2026,06:30:00\n===\n");
}

TEST(vwUtilFormat, FormatsAndCutsAtTheBufferLimit) {
  EXPECT_EQ(vwUtil::vkuFormat("%s/game_%u.dat", "/tmp/x", 2u), "/tmp/x/game_2.dat");
  EXPECT_EQ(vwUtil::vkuFormat("%s", ""), "");

  const std::string exact(102399, 'a');
  EXPECT_EQ(vwUtil::vkuFormat("%s", exact.c_str()).size(), 102399u);
  // 150000 characters go in and the first 102399 come out.
  const std::string longer(150000, 'b');
  const std::string cut = vwUtil::vkuFormat("%s", longer.c_str());
  EXPECT_EQ(cut, std::string(102399, 'b'));
}

TEST(vwUtilFormat, DateTimeHasDayMonthYearAndTime) {
  EXPECT_TRUE(matchesShape(vwUtil::currentDateTime(), "99/99/9999,99:99:99")) << vwUtil::currentDateTime();
}

TEST(vwUtilHash, ShiftsAndXorsEveryByte) {
  EXPECT_EQ(vwUtil::vkuHash(""), 0u);
  // One left shift per byte, then xor: 97, then 194 ^ 98 = 160, then 320 ^ 99 = 291.
  EXPECT_EQ(vwUtil::vkuHash("abc"), 291u);
  // The byte counts as unsigned; sign extension would give 4294967295.
  EXPECT_EQ(vwUtil::vkuHash("\xff"), 255u);
  // After 32 shifts the first byte has left the word: only the last 32 bytes count.
  const std::string prefix = "zzzz";
  const std::string tail(32, 'q');
  EXPECT_EQ(vwUtil::vkuHash((prefix + tail).c_str()), vwUtil::vkuHash(("a" + tail).c_str()));
}

TEST(vwUtilTick, CountsMillisecondsOfTheWallClock) {
  const unsigned long first = vwUtil::vkuGetTimeTick();
  const unsigned long second = vwUtil::vkuGetTimeTick();
  EXPECT_GE(second, first);
  EXPECT_GT(first, 1700000000000UL);  // after 2023 in milliseconds
}

TEST(vwUtilFileExtension, RemovesTheTextFromTheLastDot) {
  // The cut ignores path separators, so dir.d/file loses its file name, while a name without a dot
  // comes back whole.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"a.b.png", "a.b"}, {".x", ""}, {"plain", "plain"}, {"", ""}, {"dir.d/file", "dir"}, {"end.", "end"}};
  for (const auto& c : cases) EXPECT_EQ(vkuRemoveFileExtension(c.name), c.expected) << c.name;
}

}  // namespace

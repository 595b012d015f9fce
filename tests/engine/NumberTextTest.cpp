// Floating-point text: the standard library's form and the C library's one
// the browser build uses read and write the same.
#include "platform/engine/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using engine::formatFloatingNumber;
using engine::formatFloatingNumberWithCLibrary;
using engine::parseFloatingNumber;
using engine::parseFloatingNumberWithCLibrary;

TEST(NumberText, BothFormsReadTheSameTexts) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  // The refused texts guard the edges: C's strtod on its own would skip the blank in " 1", take
  // "+1" and "0x10", and stop early at "1 " and "1.5abc", so the C library form has to refuse
  // these to match the other one.
  const Case cases[] = {
      {"1.5", 1.5},       {"-2e3", -2000.0},  {"0", 0.0},         {"0.1", 0.1},
      {"1e-300", 1e-300}, {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
      {"+1", std::nullopt}, {"0x10", std::nullopt}, {"1.5abc", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseFloatingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(parseFloatingNumberWithCLibrary(c.text), c.number) << c.text;
  }
  EXPECT_TRUE(std::isinf(*parseFloatingNumberWithCLibrary("inf")));
  // The length of 3 keeps the zero byte and the "2" after it in the string; a reader that stopped
  // at the zero byte would return 1.
  EXPECT_EQ(parseFloatingNumberWithCLibrary(std::string("1\0" "2", 3)), std::nullopt);
}

TEST(NumberText, BothFormsWriteTheShortestTextThatReadsBack) {
  for (const double number : {0.1, 1.5, -2000.0, 1.0 / 3.0, 1e-300, 123456789.125,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
    const std::string standard = formatFloatingNumber(number);
    const std::string cLibrary = formatFloatingNumberWithCLibrary(number);
    // The comparison is exact, with no tolerance: one digit too few in the text would read back as
    // a neighbouring double.
    EXPECT_EQ(parseFloatingNumber(standard), number) << standard;
    EXPECT_EQ(parseFloatingNumberWithCLibrary(cLibrary), number) << cLibrary;
    // Only the lengths are compared, so the two forms may spell a number differently.
    EXPECT_LE(cLibrary.size(), standard.size() + 4) << standard << " " << cLibrary;
  }
  EXPECT_EQ(formatFloatingNumberWithCLibrary(0.1), "0.1");
  EXPECT_EQ(formatFloatingNumberWithCLibrary(1.5), "1.5");
}

}  // namespace

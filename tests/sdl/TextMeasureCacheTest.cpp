// The font backend's measurements kept by font, pixel size and text: what was
// kept is found under its own key only, and the cache stays within two
// generations, keeping what is still asked for.
#include "platform/sdl/TextMeasureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Size;

const std::string kFont = "/fonts/Lato-Bold.ttf";

TEST(TextMeasureCache, FindsEachMeasurementUnderItsOwnFontSizeAndTextOnly) {
  sdl::TextMeasureCache cache;
  cache.keepLine(kFont, 12, "x", Size(7, 15));
  cache.keepLine(kFont, 1, "2x", Size(3, 2));
  cache.keepLineSkip(kFont, 12, 17.0f);
  EXPECT_EQ(cache.findLine(kFont, 12, "x"), Size(7, 15));
  EXPECT_EQ(cache.findLine(kFont, 1, "2x"), Size(3, 2));
  EXPECT_EQ(cache.findLineSkip(kFont, 12), 17.0f);
  struct Miss {
    std::string font;
    int pixels;
    const char* text;
  };
  for (const Miss& miss : {Miss{kFont, 13, "x"}, Miss{kFont, 12, "X"}, Miss{kFont, 12, ""}, Miss{kFont, 12, "x "},
                           Miss{"/fonts/Lato-Bold.ttf2", 12, "x"}, Miss{kFont + "1", 2, "x"}}) {
    EXPECT_EQ(cache.findLine(miss.font, miss.pixels, miss.text), std::nullopt)
        << miss.font << " " << miss.pixels << " '" << miss.text << "'";
  }
  EXPECT_EQ(cache.findLineSkip(kFont, 1), std::nullopt);
  EXPECT_EQ(cache.findLineSkip("/fonts/Other.ttf", 12), std::nullopt);
}

TEST(TextMeasureCache, StaysWithinTwoGenerationsAndKeepsWhatIsStillAskedFor) {
  sdl::TextMeasureCache cache(4);
  cache.keepLine(kFont, 10, "asked for", Size(50, 12));
  for (int i = 0; i < 40; ++i) {
    cache.keepLine(kFont, 10, std::to_string(i), Size(static_cast<float>(i), 12));
    EXPECT_LE(cache.size(), 8u);
    EXPECT_EQ(cache.findLine(kFont, 10, "asked for"), Size(50, 12)) << "after " << i;
  }
  EXPECT_EQ(cache.findLine(kFont, 10, "39"), Size(39, 12));
  EXPECT_EQ(cache.findLine(kFont, 10, "0"), std::nullopt) << "the oldest went";
}

}  // namespace

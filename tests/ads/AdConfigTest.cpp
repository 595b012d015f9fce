// The ad configuration's format: key=value lines with comments, spaces and
// either line ending; what counts as damaged, and what is merely ignored.
#include "platform/ads/AdConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ads::parseAdConfig;
using Names = std::vector<std::string>;

// Feeds configuration texts to the parser and checks either the settings it returns or the exact
// problem it reports. A result holds a configuration only when the text was accepted, so tests
// assert that before reading it. Key and value are trimmed, empty entries in a list are dropped,
// the provider's capitals do not matter, and an unknown key is passed over. A malformed line or a
// bad value for a known key rejects the whole text.
TEST(AdConfigFile, ReadsEveryKeyWithSpacesCommentsAndWindowsLineEnds) {
  const auto result = parseAdConfig(
      "# a comment\r\n"
      "\r\n"
      "  Provider = House \r\n"
      "ads = on\r\n"
      "banner.creatives = a.png , b.png,,c.png\r\n"
      "house.creatives=h.png\r\n"
      "interstitial.creatives.landscape = wide.png\r\n"
      "interstitial.creatives.portrait = tall.png\r\n"
      "reward.creatives.portrait = prize.png\r\n"
      "load.delay = 0.25   # seconds\r\n"
      "interstitial.close.delay = 2\r\n"
      "banner.rotate = 30\r\n"
      "some.future.key = whatever it says\r\n");
  ASSERT_TRUE(result.config) << result.problem;
  const ads::AdConfig& c = *result.config;
  EXPECT_TRUE(c.enabled);
  EXPECT_EQ(c.bannerCreatives, (Names{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(c.houseCreatives, (Names{"h.png"}));
  EXPECT_EQ(c.landscapeCreatives, (Names{"wide.png"}));
  EXPECT_EQ(c.portraitCreatives, (Names{"tall.png"}));
  EXPECT_TRUE(c.rewardLandscapeCreatives.empty());
  EXPECT_EQ(c.rewardPortraitCreatives, (Names{"prize.png"}));
  EXPECT_FLOAT_EQ(c.loadDelay, 0.25f);
  EXPECT_FLOAT_EQ(c.closeDelay, 2.0f);
  EXPECT_FLOAT_EQ(c.bannerRotate, 30.0f);
}

TEST(AdConfigFile, LeavesOutKeysAtTheirDefaults) {
  // The provider is the one key that must be present; the rest fall back to ads on, a load delay
  // of 0.3 and no close delay.
  const auto result = parseAdConfig("provider=house");
  ASSERT_TRUE(result.config) << result.problem;
  EXPECT_TRUE(result.config->enabled);
  EXPECT_FLOAT_EQ(result.config->loadDelay, 0.3f);
  EXPECT_FLOAT_EQ(result.config->closeDelay, 0.0f);
  EXPECT_TRUE(result.config->houseCreatives.empty());
}

TEST(AdConfigFile, SwitchesAdsOffInAnyUsualSpelling) {
  for (const char* off : {"off", "OFF", "false", "no", "0"}) {
    const auto result = parseAdConfig(std::string("provider=house\nads = ") + off + "\n");
    ASSERT_TRUE(result.config) << off;
    EXPECT_FALSE(result.config->enabled) << off;
  }
  // Repeating a key is not an error.
  const auto later = parseAdConfig("provider=house\nads=off\nads=on\n");
  ASSERT_TRUE(later.config);
  EXPECT_TRUE(later.config->enabled);  // the last line of a key wins
}

TEST(AdConfigFile, RejectsWhatIsNotAWellFormedConfiguration) {
  struct Case {
    // A std::string rather than a C string, because one case holds a zero byte that would
    // otherwise end the text early.
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"", "no provider"},
      {"ads=on\n", "no provider"},
      {"provider=somebody-else\n", "unknown provider \"somebody-else\""},
      {"provider=house\njust words\n", "line 2 is not key=value"},
      {"provider=house\n = value\n", "line 2 is not key=value"},
      {"provider=house\nload.delay=-1\n", "line 2: bad value for load.delay"},
      {"provider=house\nload.delay=1e9\n", "line 2: bad value for load.delay"},
      {"provider=house\nbanner.rotate=nan\n", "line 2: bad value for banner.rotate"},
      {"provider=house\ninterstitial.close.delay=1.5s\n", "line 2: bad value for interstitial.close.delay"},
      {"provider=house\nads=maybe\n", "line 2: bad value for ads"},
      {"provider=house\nhouse.creatives=../outside.png\n", "line 2: bad value for house.creatives"},
      {"provider=house\nhouse.creatives=/etc/passwd\n", "line 2: bad value for house.creatives"},
      {std::string("provider=house\n\0\n", 17), "not a text file"},
      {"provider=house\n" + std::string(70000, '#'), "larger than a configuration can be"},
  };
  for (const Case& c : cases) {
    const auto result = parseAdConfig(c.text);
    // Only the first 60 characters are printed, which keeps the 70000 character case from flooding
    // the output.
    EXPECT_FALSE(result.config) << c.text.substr(0, 60);
    EXPECT_EQ(result.problem, c.problem) << c.text.substr(0, 60);
  }
}

TEST(AdConfigFile, AcceptsCreativesInResourceSubfolders) {
  // Subfolders are allowed at any depth shown here, in contrast to the rejected paths that climb
  // out with two dots or start at the root.
  const auto result = parseAdConfig("provider=house\nhouse.creatives=ads/house.png, deep/er/one.png\n");
  ASSERT_TRUE(result.config) << result.problem;
  EXPECT_EQ(result.config->houseCreatives, (Names{"ads/house.png", "deep/er/one.png"}));
}

}  // namespace

// The --device presets: the four screen shapes, each standing and lying,
// and each falls in the ratio class and orientation the game's layout
// expects of that shape.
#include "app/DevicePresets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/HeadlessFixture.h"
#include "vwlib/vkLib.h"

namespace {

TEST(DevicePresets, EachShapeComesStandingAndLying) {
  std::map<std::string, int> portraits;
  std::map<std::string, int> landscapes;
  std::set<std::string> names;
  for (const app::DevicePreset& preset : app::devicePresets()) {
    const std::string name = preset.name;
    EXPECT_TRUE(names.insert(name).second) << name;
    const bool portrait = name.ends_with("-portrait");
    EXPECT_TRUE(portrait || name.ends_with("-landscape")) << name;
    EXPECT_EQ(portrait, preset.height > preset.width) << name;
    (portrait ? portraits : landscapes)[preset.shape] += 1;
    EXPECT_EQ(app::findDevicePreset(name)->width, preset.width);
  }
  const std::map<std::string, int> oneEach{{"4:3", 1}, {"3:2", 1}, {"16:9", 1}, {"2:1", 1}};
  EXPECT_EQ(portraits, oneEach);
  EXPECT_EQ(landscapes, oneEach);
  EXPECT_FALSE(app::findDevicePreset("phone-16x9"));
  EXPECT_FALSE(app::findDevicePreset(""));
  EXPECT_STREQ(app::defaultDevicePreset().name, "phone-16x9-landscape");
}

TEST(DevicePresets, FallInTheRatioClassOfTheirShape) {
  testsupport::HeadlessFixture fx(320, 200);
  const std::map<std::string, int> classes{
      {"4:3", vkLib::RATIO_4_3}, {"3:2", vkLib::RATIO_3_2}, {"16:9", vkLib::RATIO_16_9}, {"2:1", vkLib::RATIO_2_1}};
  for (const app::DevicePreset& preset : app::devicePresets()) {
    fx.setVisibleSize(static_cast<float>(preset.width), static_cast<float>(preset.height));
    EXPECT_EQ(vkLib::varScreenRatio, classes.at(preset.shape)) << preset.name;
    EXPECT_EQ(vkLib::varScreenOrientation,
              preset.height > preset.width ? vkLib::ORIENTATION_PORTRAIT : vkLib::ORIENTATION_LANDSCAPE)
        << preset.name;
  }
}

}  // namespace

// The --device presets: the four screen shapes as a phone and as a tablet,
// each standing and lying, and each falls in the ratio class and
// orientation the game's layout expects of that shape.
#include "app/DevicePresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/HeadlessFixture.h"
#include "vwlib/vkLib.h"

namespace {

// Sorts the presets by what their names and sizes say, then asks for a phone and a tablet in both
// orientations of the four shapes. The map's key keeps the orientation apart, so the smaller sides
// compared belong to screens held the same way.
TEST(DevicePresets, EachShapeComesAsPhoneAndTabletStandingAndLying) {
  // (device, shape, standing) -> the preset's smaller side
  std::map<std::tuple<std::string, std::string, bool>, int> seen;
  std::set<std::string> names;
  for (const app::DevicePreset& preset : app::devicePresets()) {
    const std::string name = preset.name;
    EXPECT_TRUE(names.insert(name).second) << name;
    const bool portrait = name.ends_with("-portrait");
    EXPECT_TRUE(portrait || name.ends_with("-landscape")) << name;
    EXPECT_EQ(portrait, preset.height > preset.width) << name;
    // The part before the first hyphen: "phone-16x9-landscape" gives "phone".
    const std::string device = name.substr(0, name.find('-'));
    EXPECT_TRUE(device == "phone" || device == "tablet") << name;
    // emplace refuses a key already present, so two presets for the same device, shape and
    // orientation fail here.
    EXPECT_TRUE(seen.emplace(std::tuple{device, std::string(preset.shape), portrait},
                             std::min(preset.width, preset.height))
                    .second)
        << name;
    ASSERT_TRUE(app::findDevicePreset(name));
    EXPECT_EQ(app::findDevicePreset(name)->width, preset.width);
  }
  for (const char* shape : {"4:3", "3:2", "16:9", "2:1"}) {
    for (const bool portrait : {true, false}) {
      const auto phone = seen.find({"phone", shape, portrait});
      const auto tablet = seen.find({"tablet", shape, portrait});
      ASSERT_NE(phone, seen.end()) << shape;
      ASSERT_NE(tablet, seen.end()) << shape;
      EXPECT_LT(phone->second, tablet->second) << shape << ": a tablet is the larger screen";
    }
  }
  // Four shapes on two devices in two orientations make 16; the loop above found them all, so a
  // larger count means a further shape.
  EXPECT_EQ(seen.size(), 16u) << "nothing beside the four shapes";
  EXPECT_FALSE(app::findDevicePreset("phone-16x9"));
  EXPECT_FALSE(app::findDevicePreset(""));
  EXPECT_STREQ(app::defaultDevicePreset().name, "phone-16x9-landscape");
}

// The size given to the fixture is replaced before the first check. The ratio and orientation are
// globals of vkLib, so they must be read after setVisibleSize and before the next preset. A shape
// missing from the table makes at() throw, which fails the test.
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

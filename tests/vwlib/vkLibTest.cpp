/*
 * Checks how the vkLib screen measurements follow the visible size held by the engine's Director:
 * ratio class, longer and shorter side, safe area and orientation. The results live in vkLib
 * variables that outlast a test, so a test first sets the view size, then asks for a refresh, and
 * only then reads them. The last test asks for a refresh while there is no Director.
 */
#include "vwlib/vkLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Director.h"
#include "vwlib/vwUtilScreen.h"

namespace {

class ScreenMeasurements : public testing::Test {
 protected:
  void SetUp() override {
    engine::Director::createInstance();
    // Set before each fixture test because the flag is shared; with it off the safe area is
    // expected to be the whole view.
    vkLib::varScreenSafeAreaEnabled = false;
  }
  void TearDown() override { engine::Director::destroyInstance(); }

  static void measure(float width, float height) {
    engine::Director::instance()->setVisibleSize({width, height});
    vkLib::mUpdadeMesurements();
  }
};

TEST_F(ScreenMeasurements, RatioClassesAndTheirBounds) {
  // Bounds are tried from both sides: 1.400 is still 4:3 while 1.401 is 3:2, and 1.589 and 1.590
  // part 3:2 from 16:9. The last row turns the screen, which must not change the class.
  const struct {
    float width;
    float height;
    int ratio;
  } cases[] = {
      {1000, 1000, vkLib::RATIO_4_3},  {1024, 768, vkLib::RATIO_4_3},   {1400, 1000, vkLib::RATIO_4_3},
      {1401, 1000, vkLib::RATIO_3_2},  {960, 640, vkLib::RATIO_3_2},    {1589, 1000, vkLib::RATIO_3_2},
      {1590, 1000, vkLib::RATIO_16_9}, {1920, 1080, vkLib::RATIO_16_9}, {1949, 1000, vkLib::RATIO_16_9},
      {1950, 1000, vkLib::RATIO_2_1},  {2340, 1080, vkLib::RATIO_2_1},  {1080, 2340, vkLib::RATIO_2_1},
  };
  for (const auto& c : cases) {
    measure(c.width, c.height);
    EXPECT_EQ(vkLib::varScreenRatio, c.ratio) << c.width << " x " << c.height;
  }
}

TEST_F(ScreenMeasurements, SidesSafeAreaAndOrientation) {
  measure(1080, 1920);
  EXPECT_EQ(vkLib::varScreenSize, engine::Size(1080, 1920));
  EXPECT_EQ(vkLib::varScreenSafeArea, engine::Rect(0, 0, 1080, 1920));
  EXPECT_EQ(vkLib::varScreenMaxRes, 1920.0f);
  EXPECT_EQ(vkLib::varScreenMinRes, 1080.0f);
  EXPECT_FLOAT_EQ(vkLib::varScreenRatioNumeric, 1920.0f / 1080.0f);
  EXPECT_EQ(vkLib::varScreenOrientation, vkLib::ORIENTATION_PORTRAIT);

  measure(1920, 1080);
  EXPECT_EQ(vkLib::varScreenOrientation, vkLib::ORIENTATION_LANDSCAPE);
  // A square view has no longer side and counts as portrait.
  measure(800, 800);
  EXPECT_EQ(vkLib::varScreenOrientation, vkLib::ORIENTATION_PORTRAIT);
}

TEST_F(ScreenMeasurements, AnEmptyViewKeepsThePreviousClass) {
  measure(1920, 1080);
  measure(0, 0);  // 0 / 0 is not a number
  EXPECT_TRUE(std::isnan(vkLib::varScreenRatioNumeric));
  EXPECT_EQ(vkLib::varScreenRatio, vkLib::RATIO_16_9);
}

TEST_F(ScreenMeasurements, ScreenObjectCopiesTheMeasurements) {
  measure(2340, 1080);
  vwUtilScreen screen;
  EXPECT_EQ(screen.varSize, engine::Size(2340, 1080));
  EXPECT_EQ(screen.varRatio, vkLib::RATIO_2_1);
  EXPECT_EQ(screen.varMaxRes, 2340.0f);
  EXPECT_EQ(screen.varMinRes, 1080.0f);
  EXPECT_EQ(screen.varOrientation, vkLib::ORIENTATION_LANDSCAPE);

  engine::Director::instance()->setVisibleSize({768, 1024});
  // Nothing calls measure after this resize, so the update has to refresh vkLib as well as the
  // object's copies.
  screen.UTMUpdateMesurements();
  EXPECT_EQ(screen.varRatio, vkLib::RATIO_4_3);
  EXPECT_EQ(screen.varOrientation, vkLib::ORIENTATION_PORTRAIT);
}

// Uses no fixture, since its SetUp would create the Director.
TEST(ScreenMeasurementsWithoutDirector, RefreshDoesNothing) {
  ASSERT_EQ(engine::Director::instance(), nullptr);
  vkLib::varScreenSize = {12, 34};
  vkLib::mUpdadeMesurements();
  EXPECT_EQ(vkLib::varScreenSize, engine::Size(12, 34));
}

}  // namespace

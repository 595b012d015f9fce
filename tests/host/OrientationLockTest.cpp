// Orientation locks turning a window size into an allowed one, and rotations
// told apart from plain resizes.
#include "platform/host/OrientationLock.h"
#include "platform/host/RotationDetector.h"

#include <gtest/gtest.h>

namespace {

using host::OrientationLock;
using host::PixelSize;

// Checks how host turns an asked window size into one the orientation lock allows, how locks map
// to option codes and back, and which orientation value a size has. The size table is walked by
// one loop that holds allowedSize and isAllowed against each other. The later tests drive a
// RotationDetector through a run of sizes. The detector carries its orientation from one resized
// call to the next, so the order of those expectations is part of what they check.
struct LockCase {
  OrientationLock lock;
  PixelSize asked;
  PixelSize allowed;
};

TEST(OrientationLocks, TurnAForbiddenShapeAQuarterAndKeepAnAllowedOne) {
  const LockCase cases[] = {
      {OrientationLock::Free, {960, 540}, {960, 540}},        {OrientationLock::Free, {540, 960}, {540, 960}},
      {OrientationLock::Portrait, {960, 540}, {540, 960}},    {OrientationLock::Portrait, {540, 960}, {540, 960}},
      {OrientationLock::Portrait, {700, 700}, {700, 700}},    {OrientationLock::Portrait, {1081, 1080}, {1080, 1081}},
      {OrientationLock::Landscape, {540, 1080}, {1080, 540}}, {OrientationLock::Landscape, {1024, 768}, {1024, 768}},
      {OrientationLock::Landscape, {700, 700}, {700, 700}},
  };
  for (const LockCase& c : cases) {
    const PixelSize allowed = host::allowedSize(c.lock, c.asked);
    EXPECT_EQ(allowed, c.allowed) << host::nameOf(c.lock) << " " << c.asked.width << "x" << c.asked.height;
    EXPECT_TRUE(host::isAllowed(c.lock, allowed));
    // A size counts as allowed exactly when allowedSize hands it back unchanged. Landscape asked
    // for 540x1080 gets 1080x540, so isAllowed of the asked size must be false; a 700x700 square
    // comes back as it was and must be allowed.
    EXPECT_EQ(host::isAllowed(c.lock, c.asked), allowed == c.asked);
  }
}

TEST(OrientationLocks, OptionCodesMapBothWaysAndOthersAreRefused) {
  for (const OrientationLock lock : {OrientationLock::Free, OrientationLock::Portrait, OrientationLock::Landscape}) {
    EXPECT_EQ(host::lockFromOrientationCode(host::orientationCodeOf(lock)), lock);
  }
  EXPECT_EQ(host::orientationCodeOf(OrientationLock::Free), 17000);
  EXPECT_EQ(host::orientationCodeOf(OrientationLock::Portrait), 17001);
  EXPECT_EQ(host::orientationCodeOf(OrientationLock::Landscape), 17002);
  // 1 and 2 are the values orientationOf gives for a shape, so passing one of those here by
  // mistake must not select a lock. 16999 and 17003 are the neighbours just outside the accepted
  // codes.
  for (const int other : {0, 1, 2, 16999, 17003}) EXPECT_FALSE(host::lockFromOrientationCode(other)) << other;
}

TEST(OrientationLocks, ShapesUseAndroidOrientationValues) {
  EXPECT_EQ(host::orientationOf({540, 960}), 1);
  EXPECT_EQ(host::orientationOf({960, 540}), 2);
  // A square has no longer side, so the result is empty rather than either value.
  EXPECT_FALSE(host::orientationOf({800, 800}));
}

TEST(RotationDetector, OnlyAResizeThatMovesTheLongerSideToTheOtherAxisIsARotation) {
  host::RotationDetector rotation({960, 540});
  EXPECT_EQ(rotation.current(), host::kAndroidOrientationLandscape);
  EXPECT_FALSE(rotation.resized({1280, 720})) << "bigger, still landscape";
  // The width is still the longer side, by a single pixel, so nothing has turned.
  EXPECT_FALSE(rotation.resized({600, 599})) << "nearly square, still landscape";
  EXPECT_EQ(rotation.resized({540, 960}), host::kAndroidOrientationPortrait);
  EXPECT_FALSE(rotation.resized({540, 960})) << "the same size again";
  // The square must leave the stored orientation at portrait. The next size is compared with that,
  // which is why 600x1000 reports nothing and 1000x600 afterwards does.
  EXPECT_FALSE(rotation.resized({700, 700})) << "a square turns nothing";
  EXPECT_EQ(rotation.current(), host::kAndroidOrientationPortrait);
  EXPECT_FALSE(rotation.resized({600, 1000})) << "back from the square on the same axis";
  EXPECT_EQ(rotation.resized({1000, 600}), host::kAndroidOrientationLandscape);
}

TEST(RotationDetector, StartingSquareTheFirstShapeIsNoRotation) {
  host::RotationDetector rotation({800, 800});
  EXPECT_FALSE(rotation.current());
  // With no earlier orientation to turn from, 900x800 is taken on silently as landscape. The next
  // call, 800x900, has something to differ from and is reported.
  EXPECT_FALSE(rotation.resized({900, 800}));
  EXPECT_EQ(rotation.current(), host::kAndroidOrientationLandscape);
  EXPECT_EQ(rotation.resized({800, 900}), host::kAndroidOrientationPortrait);
}

}  // namespace

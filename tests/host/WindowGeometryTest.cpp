// The remembered window: written atomically to window.json in the data
// directory and read back; a damaged file or one with odd values is not
// used, nor is a place that no longer lies on any display.
#include "platform/host/WindowGeometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using host::WindowGeometry;

// Checks the stored window geometry from the file up to the decision whether to use it. Files are
// written either through writeWindowGeometry or as raw text, then read back with
// readWindowGeometry. fitsOnDisplays is tried on its own with a table of places, and
// rememberedGeometryToUse joins reading and fitting. An empty result stands for no usable
// geometry, and the log tells a damaged file from a place off the screen.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

TEST(WindowGeometry, IsWrittenAtomicallyAndReadBack) {
  testsupport::TempDir dir;
  EXPECT_FALSE(host::readWindowGeometry(dir.path())) << "no file yet";
  // A negative x is a valid place, as on a display to the left of the main one.
  const WindowGeometry placed{-1200, 35, 960, 540};
  ASSERT_TRUE(host::writeWindowGeometry(dir.path(), placed));
  EXPECT_EQ(host::readWindowGeometry(dir.path()), placed);
  // Comparing the whole listing catches a leftover file under any name.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{host::kWindowGeometryFileName}) << "no temporary left";

  // A write that fails half-way leaves the last good file in place.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Rename);
  EXPECT_FALSE(host::writeWindowGeometry(dir.path(), {0, 0, 640, 480}));
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  EXPECT_EQ(host::readWindowGeometry(dir.path()), placed);
}

TEST(WindowGeometry, ADamagedOrOddFileIsNotUsed) {
  // Besides text that is not a JSON object, the entries cover a missing height, a string and a
  // fraction for a width, sizes too small, too large or negative, places too far out and a missing
  // closing brace. 99999999999 also does not fit in 32 bits.
  const char* texts[] = {
      "",
      "not json at all",
      "[1, 2, 3, 4]",
      R"({"x": 0, "y": 0, "width": 640})",
      R"({"x": 0, "y": 0, "width": "640", "height": 480})",
      R"({"x": 0, "y": 0, "width": 640.5, "height": 480})",
      R"({"x": 0, "y": 0, "width": 10, "height": 480})",
      R"({"x": 0, "y": 0, "width": 640, "height": 99999})",
      R"({"x": 0, "y": 0, "width": -640, "height": 480})",
      R"({"x": 99999999999, "y": 0, "width": 640, "height": 480})",
      R"({"x": 0, "y": -2000000, "width": 640, "height": 480})",
      R"({"x": 0, "y": 0, "width": 640, "height": 480)",
  };
  testsupport::TempDir dir;
  for (const char* text : texts) {
    writeFile(dir.file(host::kWindowGeometryFileName), text);
    // Made afresh for each text, so that the count of one belongs to this text.
    testsupport::EngineLogCapture log;
    EXPECT_FALSE(host::readWindowGeometry(dir.path())) << text;
    EXPECT_EQ(log.count("damaged"), 1) << text;
  }
  // A key that is not known does not make the file damaged.
  EXPECT_EQ(host::parseWindowGeometry(R"({"x": 0, "y": 0, "width": 640, "height": 480, "extra": true})"),
            (WindowGeometry{0, 0, 640, 480}));
}

TEST(WindowGeometry, FitsOnlyWhollyWithinOneDisplay) {
  // The second display covers x from 1920 to 3200 and y from 0 to 1024. A 960 wide window at x
  // 1500 ends at 2460, across the border at 1920; a 640x480 one at 3000,800 ends at 3640,1280,
  // beyond both edges.
  const std::vector<WindowGeometry> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowGeometry window;
    bool fits;
  };
  const Case cases[] = {
      {{320, 140, 1280, 800}, true},
      {{0, 0, 1920, 1080}, true},
      {{2000, 100, 960, 540}, true},    // on the second display
      {{1500, 100, 960, 540}, false},   // across the two
      {{320, 600, 1280, 800}, false},   // its bottom below the screen
      {{-10, 0, 640, 480}, false},
      {{3000, 800, 640, 480}, false},   // the second display is narrower and lower
      {{5000, 5000, 640, 480}, false},  // where a display used to be
      {{0, 0, 0, 480}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::fitsOnDisplays(c.window, displays), c.fits)
        << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
  }
  EXPECT_FALSE(host::fitsOnDisplays({0, 0, 640, 480}, {})) << "no display known";
}

TEST(WindowGeometry, APlaceOffTheScreenNowIsResetToTheDefault) {
  testsupport::TempDir dir;
  // 100,50 with 1024x700 ends at 1124,750 and fits this screen. 320,140 with 1280x800 would end at
  // 1600,940 and does not.
  const std::vector<WindowGeometry> smallScreen{{0, 0, 1366, 768}};
  EXPECT_FALSE(host::rememberedGeometryToUse(dir.path(), smallScreen)) << "nothing remembered";

  ASSERT_TRUE(host::writeWindowGeometry(dir.path(), {100, 50, 1024, 700}));
  EXPECT_EQ(host::rememberedGeometryToUse(dir.path(), smallScreen), (WindowGeometry{100, 50, 1024, 700}));

  // Remembered on a larger screen.
  ASSERT_TRUE(host::writeWindowGeometry(dir.path(), {320, 140, 1280, 800}));
  testsupport::EngineLogCapture log;
  EXPECT_FALSE(host::rememberedGeometryToUse(dir.path(), smallScreen));
  EXPECT_EQ(log.count("off the screen"), 1);
}

}  // namespace

// The remembered window kept in step while the game runs: window.json is
// written (through the background writer) only when the window's place or
// size differs from what the file holds.
#include "platform/host/RememberedGeometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using host::WindowGeometry;

// Drives RememberedGeometry::keep against a temporary directory and then looks at the file itself,
// by its contents or its time of last change. The writes go through the one shared
// BackgroundWriter, so each test flushes it before looking at the disk. What keep answers and what
// the file ends up holding are checked separately, because a write can still fail after keep has
// returned.
std::filesystem::file_time_type writtenAt(const std::string& dir) {
  return std::filesystem::last_write_time(std::filesystem::path(dir) / host::kWindowGeometryFileName);
}

TEST(RememberedGeometry, WritesOnlyWhatTheFileDoesNotHoldYet) {
  const WindowGeometry first{10, 20, 1280, 800};
  const WindowGeometry moved{30, 20, 1280, 800};
  struct Step {
    std::optional<WindowGeometry> window;
    bool written;
    std::optional<WindowGeometry> fileHolds;
  };
  const std::vector<Step> steps{
      {std::nullopt, false, std::nullopt},  // minimised: nothing to remember
      {first, true, first},                 // no file yet
      {first, false, first},
      {moved, true, moved},
      {std::nullopt, false, moved},
      {first, true, first},
  };
  testsupport::TempDir dir;
  host::RememberedGeometry remembered(dir.path());
  // One object goes through all the steps, so each answer depends on those before. The last step
  // writes again because the file holds the moved window by then, although the same geometry was
  // written earlier.
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(remembered.keep(steps[i].window), steps[i].written);
    engine::BackgroundWriter::instance().flush();
    EXPECT_EQ(host::readWindowGeometry(dir.path()), steps[i].fileHolds);
  }
}

TEST(RememberedGeometry, AFileHoldingTheWindowAlreadyIsLeftAlone) {
  testsupport::TempDir dir;
  const WindowGeometry placed{0, 0, 960, 540};
  ASSERT_TRUE(host::writeWindowGeometry(dir.path(), placed));
  // Rewriting the same geometry would leave the contents equal, so the time of the file is what
  // shows whether it was touched.
  const auto before = writtenAt(dir.path());
  // Built after the file exists, and keep has not been called yet, so the object can know the
  // placed geometry from the file alone.
  host::RememberedGeometry remembered(dir.path());
  EXPECT_FALSE(remembered.keep(placed));
  engine::BackgroundWriter::instance().flush();
  EXPECT_EQ(writtenAt(dir.path()), before);
}

TEST(RememberedGeometry, AFailedWriteIsLoggedAndNotTakenForTheGamesSave) {
  testsupport::TempDir dir;
  testsupport::EngineLogCapture log;
  // The fault has to stay set until the flush is over, since the write runs in the background. It
  // is cleared afterwards because FileUtils is one shared instance that later tests use too.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Rename);
  host::RememberedGeometry remembered(dir.path());
  // True means that a write was asked for, not that it succeeded: this one fails later.
  EXPECT_TRUE(remembered.keep(WindowGeometry{0, 0, 640, 480}));
  engine::BackgroundWriter::instance().flush();
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  EXPECT_FALSE(host::readWindowGeometry(dir.path()));
  EXPECT_EQ(log.count("window.json"), 1);
  EXPECT_TRUE(engine::BackgroundWriter::instance().takeFailures().empty());
}

}  // namespace

// Pyramid's application object and the library entry, and the table it runs
// as its first scene.
#include "Classes/PyramidApplication.h"

#include <gtest/gtest.h>

#include "Classes/mainScene.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Scene.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/HeadlessFixture.h"
#include "vwlib/vkLib.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

// Both instance pointers must follow the replacement, although no shutdown comes between the two
// entries. The test needs a process with no application left over, and it shuts down at the end so
// that the next test finds none either.
TEST(PyramidLibraryEntry, CreatesTheApplicationAndASecondEntryReplacesIt) {
  ASSERT_EQ(PyramidApplication::instance(), nullptr);
  pyramidLibraryEntry();
  PyramidApplication* first = PyramidApplication::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine::Application::instance(), first);
  EXPECT_EQ(first->varAppName, "Ketrola");

  pyramidLibraryEntry();
  PyramidApplication* second = PyramidApplication::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(engine::Application::instance(), second);

  pyramidLibraryShutdown();
  EXPECT_EQ(PyramidApplication::instance(), nullptr);
  EXPECT_EQ(engine::Application::instance(), nullptr);
}

// The launch happens in the constructor, where a fatal gtest assertion cannot be used, so the
// outcome is kept in two flags for the test to check. fx_ is declared before app_, so the headless
// engine is built first and destroyed last.
class PyramidApp : public testing::Test {
 protected:
  PyramidApp() {
    analytics::AnalyticsRecorder::instance().resetForTesting();
    engine::AudioEngine::instance().resetCounts();
    testsupport::CaptureStdout quiet;
    launched_ = app_.applicationDidFinishLaunching();
    fx_.advance(0.2f);
    engine::Scene* first = fx_.director().runningScene();
    // The cast gives null for a first child of another type, so the flag also proves which scene
    // content came up.
    launchedTable_ = first && !first->children().empty() && dynamic_cast<mainScene*>(first->children().front());
  }
  ~PyramidApp() override { analytics::AnalyticsRecorder::instance().resetForTesting(); }

  testsupport::HeadlessFixture fx_{480, 320};
  PyramidApplication app_;
  bool launched_ = false;
  bool launchedTable_ = false;
};

TEST_F(PyramidApp, LaunchRunsTheTable) {
  ASSERT_TRUE(launched_);
  EXPECT_TRUE(launchedTable_);
}

}  // namespace

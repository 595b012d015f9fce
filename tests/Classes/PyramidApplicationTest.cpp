// Pyramid's application object and the library entry, the table it runs as
// its first scene, and the shell preview scene: taps with the click, night
// mode, sound, rotation and the background.
#include "Classes/PyramidApplication.h"

#include <gtest/gtest.h>

#include "Classes/mainScene.h"
#include "Classes/shellPreviewScene.h"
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

shellPreviewScene* previewOf(engine::Scene* scene) {
  if (!scene || scene->children().empty()) return nullptr;
  return dynamic_cast<shellPreviewScene*>(scene->children().front());
}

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

class PyramidApp : public testing::Test {
 protected:
  PyramidApp() {
    analytics::AnalyticsRecorder::instance().resetForTesting();
    engine::AudioEngine::instance().resetCounts();
    testsupport::CaptureStdout quiet;
    launched_ = app_.applicationDidFinishLaunching();
    fx_.advance(0.2f);
    engine::Scene* first = fx_.director().runningScene();
    launchedTable_ = first && !first->children().empty() && dynamic_cast<mainScene*>(first->children().front());
    // The preview is no longer the first scene; its tests run it themselves.
    fx_.director().runWithScene(shellPreviewScene::createScene());
    fx_.advance(0.0f);
  }
  ~PyramidApp() override { analytics::AnalyticsRecorder::instance().resetForTesting(); }

  shellPreviewScene* preview() { return previewOf(fx_.director().runningScene()); }

  testsupport::HeadlessFixture fx_{480, 320};
  PyramidApplication app_;
  bool launched_ = false;
  bool launchedTable_ = false;
};

TEST_F(PyramidApp, LaunchRunsTheTable) {
  ASSERT_TRUE(launched_);
  EXPECT_TRUE(launchedTable_);
}

TEST_F(PyramidApp, ThePreviewIsTheGreenGamesScene) {
  ASSERT_TRUE(launched_);
  shellPreviewScene* scene = preview();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->color4B(), (engine::Color4B{45, 144, 46, 255}));
  EXPECT_EQ(scene->contentSize(), engine::Size(480, 320));
  EXPECT_EQ(scene->tierName(), "1024");
}

TEST_F(PyramidApp, ATapPlaysTheClick) {
  fx_.touchBegan(1, {100, 100});
  fx_.touchEnded(1, {100, 100});
  EXPECT_EQ(engine::AudioEngine::instance().playedCount("menuclick.mp3"), 1);
  EXPECT_EQ(preview()->statusText(), "Tap at 100, 100");
}

TEST_F(PyramidApp, NightModeFollowsTheMenuKeyAndDoubleTaps) {
  shellPreviewScene* scene = preview();
  fx_.pressKey(engine::KeyCode::Menu);
  EXPECT_TRUE(scene->isNightModeOn());
  scene->mscOnDoubleTap();
  EXPECT_FALSE(scene->isNightModeOn());
  scene->mscOnDoubleTap();
  EXPECT_TRUE(scene->isNightModeOn());
  // The background turns it off.
  app_.applicationDidEnterBackground();
  EXPECT_FALSE(scene->isNightModeOn());
  app_.applicationWillEnterForeground();
  EXPECT_EQ(scene->statusText(), "Back from the background (1)");
}

TEST_F(PyramidApp, TheSoundKeyTurnsTheClickOff) {
  fx_.pressKey(engine::KeyCode::S);
  engine::AudioEngine::instance().resetCounts();
  fx_.touchBegan(1, {100, 100});
  fx_.touchEnded(1, {100, 100});
  EXPECT_EQ(engine::AudioEngine::instance().totalPlayed(), 0);
}

TEST_F(PyramidApp, ARotationLaysThePreviewOutForTheNewShape) {
  fx_.setVisibleSize(320, 480);
  Java_com_velkor_vklib_LibActivity_msEventOrientation(nullptr, nullptr, 1);
  shellPreviewScene* scene = preview();
  EXPECT_EQ(scene->contentSize(), engine::Size(320, 480));
  EXPECT_EQ(scene->statusText(), "Laid out for 320 x 480");
}

}  // namespace

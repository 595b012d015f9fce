// The games application object: surface settings, the launch sequence and
// its logs, background and foreground around the frame loop, screen sizes.
#include "vxLibGames/vxGamesApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/HeadlessFixture.h"
#include "vxLibGames/vxGamesEvents.h"

namespace {

using analytics::AnalyticsRecorder;

// An application whose first scene is a plain one, or none.
class SceneApplication : public vxGamesApplication {
 public:
  // Counts the request before deciding, so a launch that gets no scene still shows that it asked.
  engine::Scene* getMainSceneInstance() override {
    ++asked;
    if (!withScene) return nullptr;
    scene = engine::Scene::create();
    return scene;
  }
  bool withScene = true;
  int asked = 0;
  // The scene handed out last, kept to compare with the one the director runs; this pointer does
  // not own it.
  engine::Scene* scene = nullptr;
};

// The analytics recorder is one instance for the whole process, so it is reset on both sides of a
// test. fx_ stands before app_ so that the engine exists before the application and outlives it.
class GamesApplication : public testing::Test {
 protected:
  GamesApplication() { AnalyticsRecorder::instance().resetForTesting(); }
  ~GamesApplication() override { AnalyticsRecorder::instance().resetForTesting(); }

  testsupport::HeadlessFixture fx_;
  SceneApplication app_;
};

TEST_F(GamesApplication, AsksForAnEightBitSurfaceWithDepthAndStencil) {
  // Start from values that differ from the expected ones in each field, so that a field left
  // untouched by the call shows up.
  engine::Application::setSurfaceAttributes(engine::SurfaceAttributes{1, 1, 1, 1, 0, 0, 4});
  app_.initSurfaceAttributes();
  const engine::SurfaceAttributes attributes = engine::Application::surfaceAttributes();
  EXPECT_EQ(attributes.red, 8);
  EXPECT_EQ(attributes.green, 8);
  EXPECT_EQ(attributes.blue, 8);
  EXPECT_EQ(attributes.alpha, 8);
  EXPECT_EQ(attributes.depth, 24);
  EXPECT_EQ(attributes.stencil, 8);
  EXPECT_EQ(attributes.multisamples, 0);
}

TEST_F(GamesApplication, LaunchRunsTheFirstSceneThenLoadsTheAnalyticsConfiguration) {
  // An interval other than 1/60 second, so that the check below proves the launch set it.
  fx_.director().setAnimationInterval(0.5);
  testsupport::CaptureStdout out;
  ASSERT_TRUE(app_.applicationDidFinishLaunching());
  const std::string logs = testsupport::withoutLogStamps(out.finish());

  EXPECT_EQ(fx_.director().runningScene(), app_.scene);
  // The quotient is taken in float and then widened. 1.0 / 60.0 in double is a slightly different
  // number and would fail this exact comparison.
  EXPECT_EQ(fx_.director().animationInterval(), static_cast<double>(1.0f / 60.0f));
  EXPECT_EQ(fx_.director().projection(), engine::Director::Projection::TwoD);
  const std::vector<std::string> paths = engine::FileUtils::instance().searchPaths();
  ASSERT_FALSE(paths.empty());
  // The resource directory is expected as the last search path, after whatever was there before.
  EXPECT_EQ(paths.back(), "res");
  EXPECT_NE(AnalyticsRecorder::instance().state(), AnalyticsRecorder::State::AwaitingConfiguration);

  // The three log pieces are looked up separately, so other output may stand between them. The
  // Line values are part of the expected text.
  const std::string begin =
      "\n====BEGIN LOG====\n\xe2\x9a\xa0\xef\xb8\x8f" "DEBUG:<stamp>\nFile:vxLibGames/vxGamesApplication\n"
      "Function:applicationDidFinishLaunching\nLine:51\n";
  const std::string end = "File:vxLibGames/vxGamesApplication\nFunction:applicationDidFinishLaunching\nLine:121\n";
  const std::string plain =
      "\n====BEGIN LOG====\nFile:vxLibGames/vxGamesApplication\nFunction:applicationDidFinishLaunching\nLine:135\n"
      "\xf0\x9f\x93\xac" "vxAyInterface::loadWithPlist dentro\n====END LOG====\n";
  const auto at = [&logs](const std::string& text) { return logs.find(text); };
  // A missing piece gives npos, the largest size_t, which could pass a less-than check; presence
  // is therefore asserted before order.
  ASSERT_NE(at(begin), std::string::npos) << logs;
  ASSERT_NE(at(end), std::string::npos) << logs;
  ASSERT_NE(at(plain), std::string::npos) << logs;
  EXPECT_LT(at(begin), at(end));
  EXPECT_LT(at(end), at(plain));
}

TEST_F(GamesApplication, ALaunchWithoutAFirstSceneFailsAndRunsNothing) {
  app_.withScene = false;
  // The launch asks once, gets null and stops there: no scene runs and the analytics configuration
  // is not loaded.
  testsupport::CaptureStdout out;
  EXPECT_FALSE(app_.applicationDidFinishLaunching());
  const std::string logs = out.finish();
  EXPECT_EQ(app_.asked, 1);
  EXPECT_EQ(fx_.director().runningScene(), nullptr);
  EXPECT_EQ(AnalyticsRecorder::instance().state(), AnalyticsRecorder::State::AwaitingConfiguration);
  EXPECT_EQ(logs.find("loadWithPlist dentro"), std::string::npos);
}

TEST_F(GamesApplication, TheBaseApplicationHasNoFirstScene) {
  vxGamesApplication base;
  // The base class returns no scene, so launching it directly fails in the same way; an
  // application has to override getMainSceneInstance.
  EXPECT_EQ(base.getMainSceneInstance(), nullptr);
  testsupport::CaptureStdout out;
  EXPECT_FALSE(base.applicationDidFinishLaunching());
  EXPECT_TRUE(base.varAppName.empty());
  EXPECT_TRUE(base.varAppAuxName.empty());
}

TEST_F(GamesApplication, BackgroundStopsTheLoopAfterItsEventAndForegroundRestartsItBefore) {
  testsupport::CaptureStdout out;
  ASSERT_TRUE(app_.applicationDidFinishLaunching());
  std::vector<std::string> seen;
  engine::Director& director = fx_.director();
  // Makes a listener that records the event together with the state of the loop at that moment,
  // which is how the order of event and loop change becomes visible.
  const auto note = [&seen, &director](const char* what) {
    return [&seen, &director, what](engine::EventCustom*) {
      seen.push_back(std::string(what) + (director.isAnimating() ? " running" : " stopped"));
    };
  };
  // The listeners are added after the launch, so seen holds just the two events sent below.
  director.eventDispatcher().addCustomEventListener(EVENT_APP_BACKGROUND, note("background"));
  director.eventDispatcher().addCustomEventListener(EVENT_APP_FOREGROUND, note("foreground"));

  // Through the engine's loop, as the host delivers them.
  engine::InputEvent event;
  event.type = engine::InputEvent::Type::EnteredBackground;
  app_.handleEvent(event);
  EXPECT_FALSE(director.isAnimating());
  event.type = engine::InputEvent::Type::EnteredForeground;
  app_.handleEvent(event);
  EXPECT_TRUE(director.isAnimating());
  // Both read running: the background event goes out before the loop stops, and the foreground
  // event after it has started again.
  EXPECT_EQ(seen, (std::vector<std::string>{"background running", "foreground running"}));
}

TEST_F(GamesApplication, AScreenSizeChangeSetsFrameAndDesignSize) {
  // Frame and design size get the same values, so ShowAll has nothing to letterbox and the visible
  // size is the full 1080 by 2340.
  app_.applicationScreenSizeChanged(1080, 2340);
  const engine::View& view = fx_.director().view();
  EXPECT_EQ(view.frameSize(), engine::Size(1080, 2340));
  EXPECT_EQ(view.designResolutionSize(), engine::Size(1080, 2340));
  EXPECT_EQ(view.resolutionPolicy(), engine::ResolutionPolicy::ShowAll);
  EXPECT_EQ(fx_.director().visibleSize(), engine::Size(1080, 2340));
}

// A plain TEST, because the fixture above would create a director. The assertion first makes sure
// that no earlier test left one behind.
TEST(GamesApplicationWithoutEngine, LaunchingWithoutADirectorFails) {
  ASSERT_EQ(engine::Director::instance(), nullptr);
  SceneApplication app;
  testsupport::CaptureStdout out;
  EXPECT_FALSE(app.applicationDidFinishLaunching());
  // The launch gives up before it asks for a scene.
  EXPECT_EQ(app.asked, 0);
  // Nothing to compare here: these calls pass if they return although there is no director.
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  app.applicationScreenSizeChanged(10, 10);
}

}  // namespace

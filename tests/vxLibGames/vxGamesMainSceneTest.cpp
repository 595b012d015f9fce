// The games base scene: creation (colour, events, sound flag, resource tier),
// night mode, sounds, keys, rotation, the end of loading and destruction.
#include "vxLibGames/vxGamesMainScene.h"

#include <gtest/gtest.h>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Settings.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/vxLibGames/RecordingGamesScene.h"
#include "vwlib/vkLib.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGlobals.h"

namespace {

using testsupport::RecordingGamesScene;

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

// Types 0 and 99 have no colour of their own: both rows expect the colour of type 1, so an
// unlisted type must fall back to it instead of failing creation.
TEST(GamesSceneCreation, TheColourTypeChoosesTheTableColour) {
  testsupport::HeadlessFixture fx;
  const struct {
    int colourType;
    engine::Color4B colour;
  } cases[] = {{1, {45, 144, 46, 255}},
               {2, {74, 120, 173, 255}},
               {3, {157, 48, 91, 255}},
               {0, {45, 144, 46, 255}},
               {99, {45, 144, 46, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colourType);
    const engine::RefPtr<RecordingGamesScene> scene(RecordingGamesScene::create(c.colourType));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->color4B(), c.colour);
    EXPECT_EQ(scene->contentSize(), engine::Size(480, 320));
  }
}

// The flag is read while the scene is created, so the test needs two scenes: one made before the
// flag is set, which must be silent, and one made after it.
TEST(GamesSceneCreation, ReadsTheSoundFlagAndPublishesItsKey) {
  testsupport::HeadlessFixture fx;
  engine::Settings& settings = *engine::Settings::instance();
  const engine::RefPtr<RecordingGamesScene> quiet(RecordingGamesScene::create());
  EXPECT_FALSE(quiet->varSoundEnabled);
  // The value stored under varKeySound is itself the name of a key. It is the key that the second
  // half of the test sets to true.
  EXPECT_EQ(settings.getStringForKey("varKeySound"), "flagSoundEnabled");
  EXPECT_EQ(quiet->varSettingsStore, &settings);

  settings.setBoolForKey("flagSoundEnabled", true);
  const engine::RefPtr<RecordingGamesScene> loud(RecordingGamesScene::create());
  EXPECT_TRUE(loud->varSoundEnabled);
  EXPECT_EQ(loud->varTouchCount, 0);
  EXPECT_FALSE(loud->varTouchMoved);
  EXPECT_EQ(loud->varLastTapTick, 0u);
  // The tier's loader, then the engine hook, in that order.
  ASSERT_EQ(loud->calls.size(), 2u);
  // calls[0] is the name of the tier, which depends on the fixture's texture limit, so just the
  // place of the hook is pinned here.
  EXPECT_EQ(loud->calls[1], "initEngine");
}

// The rows stand on both sides of each threshold. The 4096 tier needs a limit of at least 4096 and
// a longer side above 1920: 1920 x 1080 stays at 2048, while 1080 x 1921 moves up, which shows
// that height counts as well as width. The 2048 tier needs a limit of at least 2048 and a longer
// side above 720. Low memory overrides both and gives 1024.
TEST(GamesSceneCreation, TheTierFollowsTheTextureLimitTheScreenAndLowMemory) {
  const struct {
    int limit;
    float width;
    float height;
    bool lowMemory;
    const char* tier;
    const char* line;
  } cases[] = {
      {4096, 2000, 1000, false, "4096", "HI DEFINITION CARD IN USE: 2000 x 1000"},
      {4096, 1920, 1080, false, "2048", "MED DEFINITION CARD IN USE: 1920 x 1080"},
      {8192, 1080, 1921, false, "4096", "HI DEFINITION CARD IN USE: 1080 x 1921"},
      {2048, 2560, 1440, false, "2048", "MED DEFINITION CARD IN USE: 2560 x 1440"},
      {2048, 721, 480, false, "2048", "MED DEFINITION CARD IN USE: 721 x 480"},
      {2048, 720, 480, false, "1024", "LO DEFINITION CARD IN USE: 720 x 480"},
      {2047, 2560, 1440, false, "1024", "LO DEFINITION CARD IN USE: 2560 x 1440"},
      {4096, 2560, 1440, true, "1024", "LO DEFINITION CARD IN USE: 2560 x 1440"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " / " << c.width << " x " << c.height);
    testsupport::HeadlessFixture fx(480, 320, c.limit);
    // The size and the low-memory flag have to be in place before create(), because the tier is
    // chosen and logged during creation. The log capture starts before it for the same reason.
    fx.setVisibleSize(c.width, c.height);
    engine::Settings::instance()->setBoolForKey("lowmemory", c.lowMemory);
    testsupport::EngineLogCapture log;
    const engine::RefPtr<RecordingGamesScene> scene(RecordingGamesScene::create());
    EXPECT_EQ(scene->varMaxTextureSize, c.limit);
    EXPECT_EQ(scene->calls.front(), c.tier);
    // No row may reach the 512 loader, not even the one with low memory.
    EXPECT_EQ(scene->count("512"), 0);
    EXPECT_EQ(log.count(c.line), 1);
    EXPECT_EQ(log.count("MAX TEXTURE SIZE:" + std::to_string(c.limit)), 1);
  }
}

// This test uses the base class itself, since the recording scene puts its own notes in place of
// these messages. With a limit of 1024, init() reaches the 1024 loader by itself; the 512 loader
// has to be called by hand.
TEST(GamesSceneCreation, TheBaseLoadersOnlyLog) {
  testsupport::HeadlessFixture fx(480, 320, 1024);
  testsupport::EngineLogCapture log;
  // Made with new and init(), so the test holds the reference and gives it back with release() at
  // the end.
  auto* scene = new vxGamesMainScene();
  ASSERT_TRUE(scene->init(1, false));
  EXPECT_EQ(log.count("Resources 1024 loading not implemented"), 1);
  scene->mscLoad512Resources();
  scene->msckeyBackClicked(0);
  scene->mscFixAdPos(0);
  EXPECT_EQ(log.count("Resources 512 loading not implemented"), 1);
  EXPECT_EQ(log.count("must implement virtual method"), 1);
  EXPECT_EQ(log.count("must override"), 1);
  // This message goes to standard output and not to the engine log, so it needs a capture of its
  // own.
  testsupport::CaptureStdout out;
  EXPECT_TRUE(scene->mscWebViewCanClose());
  EXPECT_NE(out.finish().find("mscWebViewCanClose deve ser implementado na classe filha!!!!"), std::string::npos);
  scene->release();
}

// Members are set up in the order they are declared, so fx_ has to come before scene_: the scene
// can be created and run only once the engine is there. scene_ is a plain pointer and keeps
// nothing alive.
class GamesScene : public testing::Test {
 protected:
  testsupport::HeadlessFixture fx_{480, 320};
  RecordingGamesScene* scene_ = RecordingGamesScene::createRunning();
};

TEST_F(GamesScene, NightModeAddsOneOverlayAndRemovesIt) {
  const std::size_t children = scene_->childrenCount();
  scene_->mscSetNightMode(true);
  engine::LayerColor* overlay = scene_->varNightOverlay;
  ASSERT_NE(overlay, nullptr);
  // Switching on twice must keep the first overlay. The same pointer and a single extra child
  // together show that no second layer was stacked, which would darken the screen further.
  scene_->mscSetNightMode(true);
  EXPECT_EQ(scene_->varNightOverlay, overlay);
  EXPECT_EQ(scene_->childrenCount(), children + 1);
  EXPECT_EQ(overlay->parent(), scene_);
  EXPECT_EQ(overlay->localZOrder(), 1000);
  EXPECT_EQ(overlay->color4B(), (engine::Color4B{0, 0, 0, 70}));
  // A square with the longer side of the 480 x 320 screen also covers 320 x 480, so the overlay
  // still fits after a rotation.
  EXPECT_EQ(overlay->contentSize(), engine::Size(480, 480));

  scene_->mscSetNightMode(false);
  EXPECT_EQ(scene_->varNightOverlay, nullptr);
  EXPECT_EQ(scene_->childrenCount(), children);
  // Switching off with no overlay present must change nothing.
  scene_->mscSetNightMode(false);
  EXPECT_EQ(scene_->childrenCount(), children);
}

TEST_F(GamesScene, SoundsPlayOnceAndOnlyWhileSoundIsOn) {
  // The audio engine is one shared instance, so counts from earlier work are cleared before the
  // zero is checked.
  audio().resetCounts();
  scene_->mscPlayMenuClick();
  scene_->mscPlayApplause();
  scene_->mscPlayError();
  scene_->onMenuButtonPressed(7);
  scene_->mscRunVictoryAnimation(0);
  EXPECT_EQ(audio().totalPlayed(), 0);
  // The menu code is passed on even with the sound off; the flag silences the click and not the
  // action.
  EXPECT_EQ(scene_->menuCodes, std::vector<int>{7});

  scene_->varSoundEnabled = true;
  scene_->mscPlayMenuClick();
  scene_->mscPlayApplause();
  scene_->mscPlayError();
  EXPECT_EQ(audio().playedCount("menuclick.mp3"), 1);
  EXPECT_EQ(audio().playedCount("applause.mp3"), 1);
  EXPECT_EQ(audio().playedCount("error.mp3"), 1);
  scene_->onMenuButtonPressed(8);
  scene_->vkWBTouchEnded(nullptr, nullptr, nullptr);
  scene_->mscRunVictoryAnimation(0);
  // Three clicks: the direct call, the menu button with code 8 and the button touch. The two
  // applauses are the direct call and the victory animation.
  EXPECT_EQ(audio().playedCount("menuclick.mp3"), 3);
  EXPECT_EQ(audio().playedCount("applause.mp3"), 2);
  // The button touch played a click but adds no menu code.
  EXPECT_EQ(scene_->menuCodes, (std::vector<int>{7, 8}));
}

TEST_F(GamesScene, BackAndMenuKeysReachTheirHooksWhileOnStage) {
  fx_.pressKey(engine::KeyCode::Back);
  fx_.pressKey(engine::KeyCode::Menu);
  fx_.pressKey(engine::KeyCode::Enter);
  // The whole list is compared, so Enter must add nothing and no call from the scene's creation
  // may be left in it.
  EXPECT_EQ(scene_->calls, (std::vector<std::string>{"back", "menu"}));

  // Off stage the keyboard listener is gone.
  const engine::RefPtr<RecordingGamesScene> keep(scene_);
  // The reference taken just above keeps the scene alive after it leaves its parent, so its call
  // list can still be read.
  scene_->removeFromParent();
  scene_->calls.clear();
  fx_.pressKey(engine::KeyCode::Back);
  EXPECT_TRUE(scene_->calls.empty());
}

TEST_F(GamesScene, RotationRelaysOutAndFlagsAnUnchangedWidth) {
  testsupport::EngineLogCapture log;
  fx_.setVisibleSize(320, 480);
  // The test sends the event by hand after changing the size, because the scene lays itself out in
  // answer to this notice.
  fx_.director().eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
  EXPECT_EQ(scene_->contentSize(), engine::Size(320, 480));
  EXPECT_EQ(scene_->varLastScreenSize, engine::Size(320, 480));
  EXPECT_EQ(log.count("ERROR!!!!! ON ROTATE!!!!!!!!!!!!"), 0);

  // The second notice comes with the width still at 320, equal to the one remembered from the
  // first, and that is what gets logged. The rotation hook runs all the same, hence the count of
  // 2.
  fx_.director().eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
  EXPECT_EQ(log.count("ERROR!!!!! ON ROTATE!!!!!!!!!!!!"), 1);
  EXPECT_EQ(scene_->count("rotate"), 2);
}

TEST_F(GamesScene, ApplicationEventsReachTheirHandlers) {
  engine::EventDispatcher& events = fx_.director().eventDispatcher();
  events.dispatchCustomEvent(EVENT_APP_BACKGROUND);
  EXPECT_EQ(scene_->calls, std::vector<std::string>{"background"});

  // A drag cut off by leaving the application would otherwise stay flagged. The flag is set by
  // hand here, and coming back must clear it and lay the scene out again.
  scene_->varTouchMoved = true;
  events.dispatchCustomEvent(EVENT_APP_FOREGROUND);
  EXPECT_FALSE(scene_->varTouchMoved);
  EXPECT_EQ(scene_->count("rotate"), 1);

  scene_->varTouchMoved = true;
  testsupport::CaptureStdout out;
  events.dispatchCustomEvent(EVENT_APP_ACTIVE);
  EXPECT_FALSE(scene_->varTouchMoved);
  // One rotation from the foreground event and one from the active event.
  EXPECT_EQ(scene_->count("rotate"), 2);
  EXPECT_NE(out.finish().find("Function:mcsBecameActiveEvent"), std::string::npos);
}

TEST_F(GamesScene, LoadingFinishesATenthOfASecondLater) {
  int notices = 0;
  engine::JavaBridge::instance().registerStaticMethod("com/velkor/vklib/LibActivity", "onNativeFinishLoading", "()V",
                                                      [&notices](const std::vector<engine::JavaValue>&) {
                                                        ++notices;
                                                        return engine::JavaValue{};
                                                      });
  // Cleared first, so that a scene seen in the global later can only have been put there by the
  // end of loading.
  globalScene = nullptr;
  fx_.advance(0.09f);
  EXPECT_EQ(globalScene, nullptr);
  EXPECT_EQ(notices, 0);
  // 0.09 s was still short of the tenth; these 0.02 s bring the total to 0.11 s and the delayed
  // step runs once.
  fx_.advance(0.02f);
  EXPECT_EQ(globalScene, scene_);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(engine::JavaBridge::instance().heldClassReferences(), 0);
  // The registered function refers to the local counter, and the bridge outlives this test, so it
  // has to be removed before the counter goes.
  engine::JavaBridge::instance().unregisterAll();

  // A scene that goes away takes itself out of the global.
  scene_->removeFromParent();
  fx_.advance(0);
  EXPECT_EQ(globalScene, nullptr);
}

// The count is taken before the scene exists and compared with the count after it is gone, so the
// check does not depend on listeners the engine itself may hold.
TEST(GamesSceneLifetime, DestructionRemovesEveryListenerItAdded) {
  testsupport::HeadlessFixture fx;
  engine::EventDispatcher& events = fx.director().eventDispatcher();
  const std::size_t before = events.listenerCount();
  {
    const engine::RefPtr<RecordingGamesScene> scene(RecordingGamesScene::create());
    // Four custom events and the touch listener.
    EXPECT_EQ(events.listenerCount(), before + 5);
    // Setting up ads must not leave a listener behind either.
    scene->mscSetupAdInterstitial(0);
    scene->mscSetupAdBanner(0);
  }
  fx.advance(0);
  EXPECT_EQ(events.listenerCount(), before);
  // There is no expectation on this line: a listener left behind would be called here for a scene
  // that no longer exists.
  events.dispatchCustomEvent(EVENT_APP_BACKGROUND);
}

// The result runs from the larger of the two starts to the smaller of the two ends. For the last
// case x starts at 150 and ends at 100, giving a width of -50, and y runs from 70 to 50, giving
// -20. Rectangles that do not meet therefore show up as negative sizes and not as an empty
// rectangle.
TEST(GamesSceneGeometry, RectIntersectionIsNotClamped) {
  const engine::Rect a(0, 0, 100, 50);
  EXPECT_EQ(vxGamesMainScene::mscAuxRectIntersection(a, {60, 20, 100, 100}), engine::Rect(60, 20, 40, 30));
  EXPECT_EQ(vxGamesMainScene::mscAuxRectIntersection(a, {10, 10, 20, 20}), engine::Rect(10, 10, 20, 20));
  EXPECT_EQ(vxGamesMainScene::mscAuxRectIntersection(a, {150, 70, 10, 10}), engine::Rect(150, 70, -50, -20));
}

}  // namespace

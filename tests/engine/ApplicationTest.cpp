/*
 * Drives the application's main loop with scripted input and checks how long it waits, when it
 * draws and which hooks it calls. A test queues events, runs the loop, then reads the recorded
 * timeouts, the frame count and the list of hooks. Two ways of driving are covered: run(), which
 * launches and then blocks between events, and launch() followed by runOnce(), which must not
 * block and returns the time until the next turn is needed. What the application has to do is set
 * in its fields before launching, since the launch hook reads them.
 */
#include "platform/engine/Application.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerKeyboard.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::InputEvent;

// An application that builds a small scene and notes its hooks.
class TestApplication : public engine::Application {
 public:
  // A refused launch returns before any scene is made, so `scene` stays null in that case.
  bool applicationDidFinishLaunching() override {
    hooks.push_back("launched");
    if (!launches) return false;
    scene = engine::Scene::create();
    engine::Director::instance()->runWithScene(scene);
    // The callback is empty because only its due time matters: it gives the loop something to wake
    // for.
    if (blinkAfter > 0) scene->scheduleOnce([](float) {}, blinkAfter, "blink");
    if (moveFor > 0) scene->runAction(engine::MoveBy::create(moveFor, {10, 0}));
    // Called last, when the scene is running, so that a test can attach listeners and schedules to
    // it.
    if (onLaunched) onLaunched();
    return true;
  }
  // The director's animation is stopped here and started again in applicationWillEnterForeground;
  // the two must stay paired, or the application would come back with a stopped director.
  void applicationDidEnterBackground() override {
    hooks.push_back("background");
    engine::Director::instance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    engine::Director::instance()->startAnimation();
    hooks.push_back("foreground");
  }
  void applicationScreenSizeChanged(int width, int height) override {
    hooks.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }

  bool launches = true;
  float blinkAfter = 0;
  float moveFor = 0;
  std::function<void()> onLaunched;
  std::vector<std::string> hooks;
  engine::Scene* scene = nullptr;
};

InputEvent event(InputEvent::Type type) {
  InputEvent e;
  e.type = type;
  return e;
}

// x and y are in drawable pixels with y counted downwards, unlike the design units that listeners
// receive.
InputEvent touch(InputEvent::Type type, float x, float y) {
  InputEvent e = event(type);
  e.x = x;
  e.y = y;
  return e;
}

class ApplicationTest : public ::testing::Test {
 protected:
  // Declared before the application, so the director exists first and is destroyed last.
  testsupport::ScopedDirector scoped_;
  TestApplication app_;
};

// Neither event changes anything on screen, so the launch frame stays the only one. No Quit is
// queued: run() returns once the script is used up.
TEST_F(ApplicationTest, IdleLoopDrawsTheFirstFrameThenSleepsUntilTheNextEvent) {
  scoped_.events().push(event(InputEvent::Type::KeyPressed));
  scoped_.events().push(event(InputEvent::Type::KeyReleased));
  EXPECT_EQ(app_.run(), 0);
  EXPECT_EQ(scoped_.director().framesDrawn(), 1);
  // Every wait with nothing due is "forever" (negative); polls for more events take 0.
  ASSERT_FALSE(scoped_.events().timeouts.empty());
  EXPECT_LT(scoped_.events().timeouts.front(), 0);
  for (double timeout : scoped_.events().timeouts) EXPECT_TRUE(timeout < 0 || timeout == 0) << timeout;
}

// With nothing moving, the first wait is the time left until the scheduled call, not a frame and
// not forever.
TEST_F(ApplicationTest, LoopWakesForTheNextScheduledCall) {
  app_.blinkAfter = 8.0f;
  EXPECT_EQ(app_.run(), 0);
  ASSERT_FALSE(scoped_.events().timeouts.empty());
  EXPECT_NEAR(scoped_.events().timeouts.front(), 8.0, 0.05);
}

// The wait may be shorter than a frame, as time already spent counts towards it, but it may be
// neither negative, meaning forever, nor longer than 1/60 s.
TEST_F(ApplicationTest, LoopWaitsOneFrameWhileSomethingMoves) {
  app_.moveFor = 1.0f;
  EXPECT_EQ(app_.run(), 0);
  ASSERT_FALSE(scoped_.events().timeouts.empty());
  EXPECT_GE(scoped_.events().timeouts.front(), 0.0);
  EXPECT_LE(scoped_.events().timeouts.front(), 1.0 / 60.0);
}

// If the touch were handled first, it would act on a scene that is still behind the clock, with a
// call outstanding that should already have happened.
TEST_F(ApplicationTest, TimeIsBroughtUpToAnInputBeforeTheInputIsHandled) {
  std::vector<std::string> order;
  scoped_.events().push(touch(InputEvent::Type::TouchBegan, 10, 10));
  scoped_.events().push(touch(InputEvent::Type::TouchEnded, 10, 10));
  app_.onLaunched = [&] {
    // The first step schedules a call due at the step after it, which the
    // touch arrives after.
    app_.scene->scheduleOnce(
        [&](float) { app_.scene->scheduleOnce([&](float) { order.push_back("due call"); }, 0.0f, "due"); }, 0.0f,
        "first step");
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
      order.push_back("touch");
      return true;
    };
    scoped_.director().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, app_.scene);
  };
  EXPECT_EQ(app_.run(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"due call", "touch"}));
}

// An exit code of 1 with no recorded timeout shows that the loop was not entered.
TEST_F(ApplicationTest, LaunchFailureEndsRunWithoutALoop) {
  app_.launches = false;
  EXPECT_EQ(app_.run(), 1);
  EXPECT_EQ(app_.hooks, (std::vector<std::string>{"launched"}));
  EXPECT_TRUE(scoped_.events().timeouts.empty());
}

// The second background event is ignored because the application is already there. Quit arrives in
// the foreground, so it adds a background call of its own.
TEST_F(ApplicationTest, BackgroundForegroundAndQuitReachTheHooksOnce) {
  scoped_.events().push(event(InputEvent::Type::EnteredBackground));
  scoped_.events().push(event(InputEvent::Type::EnteredBackground));
  scoped_.events().push(event(InputEvent::Type::EnteredForeground));
  scoped_.events().push(event(InputEvent::Type::Quit));
  EXPECT_EQ(app_.run(), 0);
  // Quitting goes through the background first, so the game can save.
  EXPECT_EQ(app_.hooks, (std::vector<std::string>{"launched", "background", "foreground", "background"}));
}

TEST_F(ApplicationTest, BackgroundLoopSleepsWithoutTimeout) {
  scoped_.events().push(event(InputEvent::Type::EnteredBackground));
  // Stands for a poll that finds no event. It ends the batch, so the loop has to go back to
  // waiting before it gets the key event.
  scoped_.events().pushNothing();
  scoped_.events().push(event(InputEvent::Type::KeyReleased));
  app_.run();
  // wait, background, poll: nothing; then the director is stopped: the next wait is forever.
  const auto& timeouts = scoped_.events().timeouts;
  ASSERT_GE(timeouts.size(), 3u);
  EXPECT_EQ(timeouts[1], 0);
  EXPECT_LT(timeouts[2], 0);
}

// The event is handled without a launch: the view takes the new size although no scene has been
// built.
TEST_F(ApplicationTest, ResizeSetsTheFrameSizeBeforeTheHook) {
  InputEvent resized = event(InputEvent::Type::Resized);
  resized.width = 1080;
  resized.height = 2340;
  app_.handleEvent(resized);
  EXPECT_EQ(scoped_.director().view().frameSize(), engine::Size(1080, 2340));
  EXPECT_EQ(app_.hooks, (std::vector<std::string>{"size 1080x2340"}));
}

TEST_F(ApplicationTest, TouchesArriveInDesignUnitsAndKeysWithTheirCodes) {
  // The launch hook is called directly, without run(), only to have a scene for the listeners.
  ASSERT_TRUE(app_.applicationDidFinishLaunching());
  scoped_.director().setVisibleSize({240, 160});  // half the 480 x 320 drawable
  std::vector<engine::Vec2> touches;
  std::vector<engine::KeyCode> keys;
  auto* touchListener = engine::EventListenerTouchOneByOne::create();
  touchListener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
    touches.push_back(t->location());
    return true;
  };
  touchListener->onTouchEnded = [&](engine::Touch* t, engine::Event*) { touches.push_back(t->location()); };
  auto* keyListener = engine::EventListenerKeyboard::create();
  keyListener->onKeyReleased = [&](engine::KeyCode key, engine::Event*) { keys.push_back(key); };
  auto& dispatcher = scoped_.director().eventDispatcher();
  dispatcher.addEventListenerWithSceneGraphPriority(touchListener, app_.scene);
  dispatcher.addEventListenerWithSceneGraphPriority(keyListener, app_.scene);

  // The y axis is flipped and both axes are halved: (0, 320) is the bottom left corner and becomes
  // (0, 0), while (480, 0) is the top right and becomes (240, 160).
  app_.handleEvent(touch(InputEvent::Type::TouchBegan, 0, 320));
  app_.handleEvent(touch(InputEvent::Type::TouchEnded, 480, 0));
  InputEvent back = event(InputEvent::Type::KeyReleased);
  // The raw code 6 has to reach the listener as KeyCode::Back.
  back.keyCode = 6;
  app_.handleEvent(back);
  EXPECT_EQ(touches, (std::vector<engine::Vec2>{{0, 0}, {240, 160}}));
  EXPECT_EQ(keys, (std::vector<engine::KeyCode>{engine::KeyCode::Back}));
}

// The director is created by hand here, without the scripted events of ScopedDirector. run() has
// to give up before the launch hook, so the list of hooks stays empty. The instance is destroyed
// at the end so that a following test can create its own.
TEST(ApplicationWithoutEvents, RunRefusesToLoop) {
  engine::Director::createInstance();
  TestApplication app;
  EXPECT_EQ(app.run(), 1);
  EXPECT_TRUE(app.hooks.empty());
  engine::Director::destroyInstance();
}

}  // namespace

// The non-blocking loop a browser's animation frames drive.
TEST(ApplicationRunOnceTest, NeverWaitsAndTellsWhenToComeBack) {
  // Empty bounds mean that runOnce() must return no time at all; otherwise the result has to lie
  // between the two.
  struct Case {
    const char* name;
    float blinkAfter;
    float moveFor;
    std::optional<double> atLeast;
    std::optional<double> atMost;
  };
  const Case cases[] = {
      {"idle: nothing until the next event", 0, 0, std::nullopt, std::nullopt},
      {"a call due in 8 s", 8.0f, 0, 7.9, 8.0},
      {"something moves: the next frame", 0, 1.0f, 0.0, 1.0 / 60.0},
  };
  for (const Case& c : cases) {
    // A new director and application for each case, so a schedule or a movement from one cannot
    // affect the next.
    testsupport::ScopedDirector scoped;
    TestApplication app;
    app.blinkAfter = c.blinkAfter;
    app.moveFor = c.moveFor;
    ASSERT_TRUE(app.launch()) << c.name;
    scoped.events().pushNothing();
    const std::optional<double> next = app.runOnce();
    EXPECT_EQ(next.has_value(), c.atLeast.has_value()) << c.name;
    if (next && c.atLeast) {
      EXPECT_GE(*next, *c.atLeast) << c.name;
      EXPECT_LE(*next, *c.atMost) << c.name;
    }
    // A zero timeout is a poll. Any other value would block the thread that the browser needs for
    // its own work.
    for (double timeout : scoped.events().timeouts) EXPECT_EQ(timeout, 0.0) << c.name;
  }
}

// Launching draws the first frame itself. The idle turn then adds none and returns no time, as
// nothing is scheduled. The last turn has to take the began event, the ended event and the empty
// poll in one go.
TEST_F(ApplicationTest, RunOnceHandlesWhatWaitsThenDrawsOnlyWhenSomethingChanged) {
  int taps = 0;
  app_.onLaunched = [&] {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
      ++taps;
      return true;
    };
    scoped_.director().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, app_.scene);
  };
  ASSERT_TRUE(app_.launch());
  EXPECT_EQ(scoped_.director().framesDrawn(), 1);
  scoped_.events().pushNothing();
  EXPECT_EQ(app_.runOnce(), std::nullopt);
  EXPECT_EQ(scoped_.director().framesDrawn(), 1) << "an idle turn draws nothing";
  scoped_.events().push(touch(InputEvent::Type::TouchBegan, 10, 10));
  scoped_.events().push(touch(InputEvent::Type::TouchEnded, 10, 10));
  scoped_.events().pushNothing();
  static_cast<void>(app_.runOnce());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(scoped_.events().script.empty()) << "every queued event is taken in one turn";
}

// Two reasons to draw meet in one turn: the movement is due and a touch came in. Drawing for both
// separately would raise the count by 2.
TEST_F(ApplicationTest, AnInputWhileSomethingMovesDrawsOneFrameATurn) {
  app_.moveFor = 1.0f;
  ASSERT_TRUE(app_.launch());
  const long before = scoped_.director().framesDrawn();
  // The time brought up to the touch is drawn with it, not as a frame of its own.
  scoped_.events().push(touch(InputEvent::Type::TouchBegan, 10, 10));
  scoped_.events().pushNothing();
  static_cast<void>(app_.runOnce());
  EXPECT_EQ(scoped_.director().framesDrawn(), before + 1);
}

// Covers both ends of an application's life: a turn before launch() returns nothing, and so does a
// turn after Quit.
TEST_F(ApplicationTest, RunOnceStopsAfterQuitOrAFailedLaunch) {
  EXPECT_EQ(app_.runOnce(), std::nullopt) << "not launched";
  ASSERT_TRUE(app_.launch());
  scoped_.events().push(event(InputEvent::Type::Quit));
  EXPECT_EQ(app_.runOnce(), std::nullopt);
  EXPECT_TRUE(app_.isQuitRequested());
  EXPECT_EQ(app_.hooks, (std::vector<std::string>{"launched", "background"}));
  // Cleared so that the last check sees only what the turn after quitting does.
  scoped_.events().timeouts.clear();
  EXPECT_EQ(app_.runOnce(), std::nullopt);
  EXPECT_TRUE(scoped_.events().timeouts.empty()) << "a quit application waits for nothing";
}

// As with run(), a refused launch leaves the events untouched: not even a poll is made.
TEST_F(ApplicationTest, RunOnceDoesNothingAfterAFailedLaunch) {
  app_.launches = false;
  EXPECT_FALSE(app_.launch());
  EXPECT_EQ(app_.runOnce(), std::nullopt);
  EXPECT_TRUE(scoped_.events().timeouts.empty());
}

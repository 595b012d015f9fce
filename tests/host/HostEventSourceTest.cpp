// The host's event source in the engine's loop: window events pass through,
// the host hears of a resize after the engine took it, its deferred calls
// and quits come between events, and a timed screenshot is saved before the
// game goes to the background and the loop ends.
#include "platform/host/HostEventSource.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/HeadlessBackend.h"
#include "tests/host/FakeHostWindow.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::InputEvent;
using host::PixelSize;

// Pushes window events into a queue and reads them back through the HostEventSource wrapped round
// it, checking what is passed on and what the host does in between. The fixture joins the queue, a
// fake window and a HostActivity whose callbacks write into vectors. A resize comes out of one
// wait and reaches those callbacks in the next. Later tests install the source in the engine's
// backend and run a whole Application, which a requested screenshot brings to its end.
InputEvent resized(int width, int height) {
  InputEvent event;
  event.type = InputEvent::Type::Resized;
  event.width = width;
  event.height = height;
  return event;
}

InputEvent keyPressed(engine::KeyCode key, int modifiers = 0) {
  InputEvent event;
  event.type = InputEvent::Type::KeyPressed;
  event.keyCode = engine::toInt(key);
  event.modifiers = modifiers;
  return event;
}

InputEvent touch(InputEvent::Type type, int id, float x, float y) {
  InputEvent event;
  event.type = type;
  event.touchId = id;
  event.x = x;
  event.y = y;
  return event;
}

// Everything the source hands out until it has nothing more.
std::vector<InputEvent> drain(host::HostEventSource& events) {
  // A wait of zero seconds returns empty at once when nothing is queued, so the loop ends instead
  // of sleeping.
  std::vector<InputEvent> out;
  while (const auto event = events.waitEvent(0.0)) out.push_back(*event);
  return out;
}

class HostEventSourceTest : public ::testing::Test {
 protected:
  HostEventSourceTest() {
    host::NativeEntryPoints natives;
    // These callbacks capture the fixture and record each call, so tests can check the number and
    // order of calls as well as the values.
    natives.metricsSet = [this](int w, int h) { metrics_.push_back({w, h}); };
    natives.orientation = [this](int o) { orientations_.push_back(o); };
    host::HostActivitySettings settings;
    settings.writableDirectory = fx_.dataDir();
    // The opener gets a spawner that reports success (0) and starts nothing, so no test can launch
    // a real program.
    activity_ =
        std::make_unique<host::HostActivity>(window_, natives, host::Opener([](const auto&) { return 0; }), settings);
    activity_->registerMethods();
    inner_ = std::make_shared<sdl::QueueEventSource>();
    events_ = std::make_shared<host::HostEventSource>(inner_, *activity_);
  }
  ~HostEventSourceTest() override {
    // The fixture lets go of the source before it destroys the activity that the source was given
    // by reference.
    events_.reset();
    activity_.reset();
  }

  // Window and engine both start at 320x200, wider than high, so a turn to 200x320 is a real
  // change of orientation.
  testsupport::HeadlessFixture fx_{320, 200};
  std::shared_ptr<hosttest::FakeHostWindow> window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{320, 200});
  std::vector<PixelSize> metrics_;
  std::vector<int> orientations_;
  std::unique_ptr<host::HostActivity> activity_;
  std::shared_ptr<sdl::QueueEventSource> inner_;
  std::shared_ptr<host::HostEventSource> events_;
};

TEST_F(HostEventSourceTest, TheHostHearsOfAResizeOnceTheEngineHasIt) {
  inner_->push(resized(200, 320));
  const auto first = events_->waitEvent(0.0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type, InputEvent::Type::Resized);
  EXPECT_TRUE(metrics_.empty()) << "the engine takes the new size first";
  // The resize is still owed to the host. This wait does that work and returns empty, where a
  // negative wait with nothing to do would sleep.
  EXPECT_FALSE(events_->waitEvent(-1.0)) << "the host's work done, the loop steps instead of sleeping";
  EXPECT_EQ(metrics_, (std::vector<PixelSize>{PixelSize{200, 320}}));
  // 200x320 is higher than wide and is reported as orientation 1; 320x200 is reported as 2 in the
  // Ctrl+R test.
  EXPECT_EQ(orientations_, std::vector<int>{1});
  EXPECT_FALSE(events_->waitEvent(0.0));
  // One more wait must not report the same resize again.
  EXPECT_EQ(metrics_.size(), 1u);
}

TEST_F(HostEventSourceTest, AFinishRequestedByTheGameBecomesAQuit) {
  // finish() only leaves a request behind. The next wait turns it into one Quit, and the wait
  // after that finds nothing.
  activity_->finish();
  const auto event = events_->waitEvent(-1.0);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, InputEvent::Type::Quit);
  EXPECT_FALSE(events_->waitEvent(0.0));
}

TEST_F(HostEventSourceTest, CtrlRTurnsThePhoneThroughTheResizeAndTheGameHearsTheRotation) {
  inner_->push(keyPressed(engine::KeyCode::R, engine::KeyModCtrl));
  const auto key = events_->waitEvent(0.0);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->type, InputEvent::Type::KeyPressed) << "the key itself still reaches the engine";
  // The current 320x200 with its sides swapped. This is a request to the window, and no callback
  // runs until a Resized event comes back.
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{PixelSize{200, 320}}));
  EXPECT_TRUE(orientations_.empty()) << "the game hears of the turn when the window has turned";
  inner_->push(resized(200, 320));  // as the window system answers
  drain(*events_);
  EXPECT_EQ(metrics_, (std::vector<PixelSize>{PixelSize{200, 320}}));
  EXPECT_EQ(orientations_, std::vector<int>{1});

  // Turning again swaps the sides back, 200x320 to 320x200, so the orientations read 1, then 2.
  inner_->push(keyPressed(engine::KeyCode::R, engine::KeyModCtrl));
  drain(*events_);
  inner_->push(resized(320, 200));
  drain(*events_);
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{{200, 320}, {320, 200}}));
  EXPECT_EQ(orientations_, (std::vector<int>{1, 2}));
}

TEST_F(HostEventSourceTest, F11TogglesFullScreen) {
  inner_->push(keyPressed(engine::KeyCode::F11));
  // Shift does not change the meaning of F11 but Ctrl does. All three keys reach the engine, yet
  // only two toggles happen: on, then off.
  inner_->push(keyPressed(engine::KeyCode::F11, engine::KeyModShift));
  inner_->push(keyPressed(engine::KeyCode::F11, engine::KeyModCtrl));
  EXPECT_EQ(drain(*events_).size(), 3u);
  EXPECT_EQ(window_->fullscreenRequests, (std::vector<bool>{true, false}));
}

TEST_F(HostEventSourceTest, AShortcutBecomesATouchDownAndUpWhereTheFinderSays) {
  std::vector<host::Shortcut> asked;
  // The finder notes each question and knows a place for NewGame alone. Its empty answer stands
  // for a shortcut with nothing on screen to tap.
  events_->setTapFinder([&asked](host::Shortcut shortcut) -> std::optional<engine::Vec2> {
    asked.push_back(shortcut);
    if (shortcut == host::Shortcut::NewGame) return engine::Vec2(12.0f, 34.0f);
    return std::nullopt;
  });
  inner_->push(keyPressed(engine::KeyCode::N));
  std::vector<InputEvent> out = drain(*events_);
  // One key press gives three events: the key itself, then touch down and touch up.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, InputEvent::Type::KeyPressed);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(out[i].type, i == 1 ? InputEvent::Type::TouchBegan : InputEvent::Type::TouchEnded);
    // Both touches need the same id and position, or the engine could not match the release to the
    // press.
    EXPECT_EQ(out[i].touchId, host::HostEventSource::kTapTouchId);
    EXPECT_EQ(out[i].x, 12.0f);
    EXPECT_EQ(out[i].y, 34.0f);
  }

  // Nothing to tap, an unknown key, the window's own key: no touch.
  inner_->push(keyPressed(engine::KeyCode::H));
  inner_->push(keyPressed(engine::KeyCode::Q));
  inner_->push(keyPressed(engine::KeyCode::R, engine::KeyModCtrl));
  // Three keys in and three events out, so no touches were added.
  EXPECT_EQ(drain(*events_).size(), 3u);
  // H was asked about and had no place. Q is no shortcut and Ctrl+R belongs to the window, so
  // neither reached the finder.
  EXPECT_EQ(asked, (std::vector<host::Shortcut>{host::Shortcut::NewGame, host::Shortcut::Hint}));

  // While the mouse is down a tap would be a second finger.
  inner_->push(touch(InputEvent::Type::TouchBegan, 0, 5.0f, 5.0f));
  inner_->push(keyPressed(engine::KeyCode::N));
  // The mouse press and the key, with no tap added while touch 0 is down.
  EXPECT_EQ(drain(*events_).size(), 2u);
  inner_->push(touch(InputEvent::Type::TouchEnded, 0, 5.0f, 5.0f));
  inner_->push(keyPressed(engine::KeyCode::N));
  // The release, the key, and the tap's down and up.
  EXPECT_EQ(drain(*events_).size(), 4u) << "free again";
}

// Shows one red scene and counts its lifecycle.
class RedApplication final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    engine::Scene* scene = engine::Scene::create();
    // The layer fills the whole 320x200 view, so the screenshot test can expect red 200 and green
    // 0 in the very first pixel.
    scene->addChild(engine::LayerColor::create(engine::Color4B{200, 0, 0, 255}, 320, 200));
    engine::Director::instance()->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { ++backgrounds; }
  int backgrounds = 0;
};

TEST_F(HostEventSourceTest, AScreenshotIsSavedAfterItsTimeThenTheGameGoesToTheBackgroundAndQuits) {
  ASSERT_TRUE(fx_.ready());
  testsupport::TempDir out;
  const std::string path = out.file("shot.png");
  // The request also decides when the run ends: nothing in the test sends a Quit, so run() returns
  // because the source ends the loop after the shot.
  events_->requestScreenshot(path, 0.05);
  engine::Backend backend = fx_.backend();
  // Only the event source is swapped; the rest of the headless backend stays. It must be installed
  // before run(), which takes its events from there.
  backend.events = events_;
  fx_.director().setBackend(backend);
  RedApplication application;
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(events_->screenshotTaken());
  EXPECT_FALSE(events_->screenshotFailed());
  // Exactly one, so the way out through the screenshot does not send the game to the background
  // twice.
  EXPECT_EQ(application.backgrounds, 1);
  const auto image = sdl::loadPng(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  // The first four bytes are the red, green, blue and alpha of the first pixel.
  EXPECT_EQ(image->rgba[0], 200);
  EXPECT_EQ(image->rgba[1], 0);
}

TEST_F(HostEventSourceTest, WorkForAfterTheFirstFrameRunsOnceAndNotBeforeAFrameWasDrawn) {
  ASSERT_TRUE(fx_.ready());
  int runs = 0;
  // Starts at -1, a value no frame count can have, so a callback that never ran cannot pass the
  // check for at least one frame.
  long framesSeen = -1;
  events_->setAfterFirstFrame([&] {
    ++runs;
    framesSeen = fx_.director().framesDrawn();
  });
  // No application is running yet, so a wait alone must not set off the callback.
  EXPECT_FALSE(events_->waitEvent(0.0));
  EXPECT_EQ(runs, 0) << "no frame drawn yet";
  testsupport::TempDir out;
  // The picture itself is not checked here; asking for one makes the run end after some frames.
  events_->requestScreenshot(out.file("shot.png"), 0.05);
  engine::Backend backend = fx_.backend();
  backend.events = events_;
  fx_.director().setBackend(backend);
  RedApplication application;
  EXPECT_EQ(application.run(), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(framesSeen, 1);
}

TEST_F(HostEventSourceTest, AScreenshotThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(fx_.ready());
  // The folder does not exist, so the write fails. The run must still end normally, with result 0
  // and one move to the background.
  events_->requestScreenshot("/nonexistent-folder/shot.png", 0.0);
  engine::Backend backend = fx_.backend();
  backend.events = events_;
  fx_.director().setBackend(backend);
  RedApplication application;
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(events_->screenshotFailed());
  EXPECT_EQ(application.backgrounds, 1);
}

}  // namespace

namespace {

// A source that keeps the idle handler it is given.
class IdleKeepingSource final : public engine::EventSource {
 public:
  // Answers at once with no event, since this test is about the handler and not about events.
  std::optional<InputEvent> waitEvent(double) override { return std::nullopt; }
  void setIdleHandler(double seconds, std::function<void()> handler) override {
    idleSeconds = seconds;
    idle = std::move(handler);
  }
  double idleSeconds = 0.0;
  std::function<void()> idle;
};

}  // namespace

TEST_F(HostEventSourceTest, TheIdleHandlerGoesToTheSourceThatSleeps) {
  const auto sleeper = std::make_shared<IdleKeepingSource>();
  // A second source over the same activity, with the recorder in place of the queue. The time and
  // the handler must arrive there unchanged, because the inner source is the one that sleeps.
  host::HostEventSource events(sleeper, *activity_);
  int called = 0;
  events.setIdleHandler(1.5, [&] { ++called; });
  EXPECT_EQ(sleeper->idleSeconds, 1.5);
  ASSERT_TRUE(sleeper->idle);
  sleeper->idle();
  EXPECT_EQ(called, 1);
}

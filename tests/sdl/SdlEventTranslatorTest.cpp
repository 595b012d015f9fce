// SDL events to engine InputEvents: the mouse as touch 0, fingers with their
// own ids, keys with modifiers, window changes, quitting; and the event
// source pumping real SDL events (dummy video driver, no display needed).
#include "platform/sdl/SdlEventTranslator.h"

#include "platform/engine/KeyCode.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/Window.h"
#include "tests/sdl/SdlTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using sdltest::ScopedEnv;

using engine::InputEvent;
using engine::KeyCode;
using Type = InputEvent::Type;

// Builds a button event at a position in window points. The zeroed event leaves the other fields
// at 0, and which = 0 stands for an ordinary mouse, not SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The state is the mask of buttons held during the motion. Passing 0 makes a hover, or a drag
// whose release never arrived.
SDL_Event mouseMotion(int x, int y, Uint32 state = SDL_BUTTON_LMASK, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.state = state;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Finger positions are fractions of the window from 0 to 1, not points as for the mouse. The touch
// device matters as well as the finger id, because the two together tell fingers apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = device;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// SDL_Event is a union whose members all begin with the type, so event.type and event.key.type are
// the same storage.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

// For size events data1 and data2 are the new width and height in points; for a display change
// data1 is the display's index.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

SDL_Event plain(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

// A HiDPI window: 400x300 points drawn at 800x600 pixels.
class Translator : public ::testing::Test {
 protected:
  // Mouse points are therefore doubled, while finger fractions are multiplied by 800 and 600.
  void SetUp() override { translator_.setSizes({400, 300}, {800, 600}); }
  std::optional<InputEvent> feed(const SDL_Event& event) { return translator_.translate(event); }
  sdl::SdlEventTranslator translator_;
};

// The first check is fatal, so an empty optional is never dereferenced below. It leaves only this
// helper; the calling test goes on.
void expectTouch(const std::optional<InputEvent>& event, Type type, int id, float x, float y) {
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, type);
  EXPECT_EQ(event->touchId, id);
  EXPECT_FLOAT_EQ(event->x, x);
  EXPECT_FLOAT_EQ(event->y, y);
}

TEST_F(Translator, LeftMouseButtonIsTouchZeroInDrawablePixels) {
  EXPECT_FALSE(feed(mouseMotion(10, 10, 0)).has_value()) << "hovering is not a touch";
  expectTouch(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)), Type::TouchBegan, 0, 200, 100);
  expectTouch(feed(mouseMotion(110, 60)), Type::TouchMoved, 0, 220, 120);
  expectTouch(feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 70)), Type::TouchEnded, 0, 240, 140);
  // The release ended touch 0, so motion is plain hovering again.
  EXPECT_FALSE(feed(mouseMotion(130, 80, 0)).has_value());
  EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 70)).has_value()) << "no second end";
}

TEST_F(Translator, OtherButtonsAndMouseEventsMadeFromTouchesAreDropped) {
  EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)).has_value());
  // SDL can make mouse events out of touches. Taking those as well as the finger events would
  // report one touch twice, once as touch 0 and once under the finger's id.
  EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).has_value());
  EXPECT_FALSE(feed(mouseMotion(5, 5, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID)).has_value());
  // The same in the other direction: a finger event that SDL made from the mouse, which is already
  // touch 0.
  EXPECT_FALSE(feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)).has_value());
  // A second press while held (from another source) does not begin twice.
  ASSERT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1)).has_value());
  EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1)).has_value());
}

TEST_F(Translator, DragWhoseReleaseWasLostIsCancelled) {
  ASSERT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)).has_value());
  // Motion with no button held while touch 0 is down means the release was missed. The touch ends
  // as cancelled at the new position, (20, 20) doubled to (40, 40), and the motion after it is a
  // hover.
  expectTouch(feed(mouseMotion(20, 20, 0)), Type::TouchCancelled, 0, 40, 40);
  EXPECT_FALSE(feed(mouseMotion(30, 30, 0)).has_value());
}

// SDL's finger ids are mapped to small ids from 1 up, and a new finger gets the lowest free one.
// Fingers 77 and 91 become 1 and 2; once 77 lifts, finger 12 is given 1 while 91 keeps 2.
TEST_F(Translator, FingersGetTheirOwnIdsAndFreedIdsComeBack) {
  // 0.25 of 800 pixels is 200 and 0.5 of 600 is 300.
  expectTouch(feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f)), Type::TouchBegan, 1, 200, 300);
  expectTouch(feed(finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f)), Type::TouchBegan, 2, 400, 300);
  expectTouch(feed(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f)), Type::TouchMoved, 1, 400, 150);
  expectTouch(feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f)), Type::TouchEnded, 1, 400, 150);
  expectTouch(feed(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f)), Type::TouchBegan, 1, 0, 0);
  // A fraction of 1 gives the far edge itself, (800, 600), one past the last pixel.
  expectTouch(feed(finger(SDL_FINGERUP, 91, 1.0f, 1.0f)), Type::TouchEnded, 2, 800, 600);
  EXPECT_FALSE(feed(finger(SDL_FINGERMOTION, 55, 0.1f, 0.1f)).has_value()) << "unknown finger";
  EXPECT_FALSE(feed(finger(SDL_FINGERUP, 55, 0.1f, 0.1f)).has_value());
  // The same finger id on another touch device is another finger.
  expectTouch(feed(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f, 2)), Type::TouchBegan, 2, 0, 0);
}

// SDL may number a finger 0. Passed through as it is, that id would clash with the mouse, so the
// finger becomes touch 1.
TEST_F(Translator, MouseAndFingerTouchesDoNotShareIds) {
  expectTouch(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)), Type::TouchBegan, 0, 0, 0);
  expectTouch(feed(finger(SDL_FINGERDOWN, 0, 0.0f, 0.0f)), Type::TouchBegan, 1, 0, 0);
}

TEST(KeyMap, MapsTheKeysTheEngineKnows) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode engine;
  };
  // Several SDL keys may share one engine key: Escape and the back key, the two menu keys, the
  // digit row and the keypad, both Enter keys.
  for (const Case& c : {Case{SDLK_ESCAPE, KeyCode::Back}, Case{SDLK_AC_BACK, KeyCode::Back},
                        Case{SDLK_MENU, KeyCode::Menu}, Case{SDLK_APPLICATION, KeyCode::Menu},
                        Case{SDLK_a, KeyCode::A}, Case{SDLK_z, KeyCode::Z}, Case{SDLK_0, KeyCode::Digit0},
                        Case{SDLK_9, KeyCode::Digit9}, Case{SDLK_KP_7, KeyCode::Digit7},
                        Case{SDLK_KP_0, KeyCode::Digit0}, Case{SDLK_F1, KeyCode::F1},
                        Case{SDLK_F11, KeyCode::F11}, Case{SDLK_SPACE, KeyCode::Space},
                        Case{SDLK_RETURN, KeyCode::Enter}, Case{SDLK_KP_ENTER, KeyCode::Enter},
                        Case{SDLK_LEFT, KeyCode::Left}, Case{SDLK_DOWN, KeyCode::Down},
                        Case{SDLK_BACKSPACE, KeyCode::Backspace}, Case{SDLK_RSHIFT, KeyCode::Shift}}) {
    EXPECT_EQ(sdl::engineKeyFor(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
  }
  // A key the engine has no code for gives an empty optional, not a default key.
  EXPECT_EQ(sdl::engineKeyFor(SDLK_CAPSLOCK), std::nullopt);
  // Input events carry the key as a plain int, so these two values are pinned; the key tests below
  // compare against 6 and 18 directly.
  EXPECT_EQ(engine::toInt(KeyCode::Back), 6);
  EXPECT_EQ(engine::toInt(KeyCode::Menu), 18);
}

TEST_F(Translator, KeysCarryEngineCodesAndModifiersAndRepeatsAreDropped) {
  // Left and right modifier keys are folded together: left Shift with right Ctrl arrives as
  // KeyModShift | KeyModCtrl.
  auto pressed = feed(key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT | KMOD_RCTRL));
  ASSERT_TRUE(pressed.has_value());
  EXPECT_EQ(pressed->type, Type::KeyPressed);
  EXPECT_EQ(pressed->keyCode, 6);
  EXPECT_EQ(pressed->modifiers, engine::KeyModShift | engine::KeyModCtrl);
  EXPECT_FALSE(feed(key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 1)).has_value());
  auto released = feed(key(SDL_KEYUP, SDLK_MENU, KMOD_RALT));
  ASSERT_TRUE(released.has_value());
  EXPECT_EQ(released->type, Type::KeyReleased);
  EXPECT_EQ(released->keyCode, 18);
  EXPECT_EQ(released->modifiers, engine::KeyModAlt);
  EXPECT_FALSE(feed(key(SDL_KEYUP, SDLK_CAPSLOCK)).has_value());
}

// A window event is reported only when the drawable size differs from the last one known. SetUp's
// size counts as known, so the first event gives nothing. After a change the first size event
// reports it, and the second, which SDL may send for the same resize, is dropped.
TEST_F(Translator, EachNewDrawableSizeIsReportedOnce) {
  EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300)).has_value()) << "unchanged";
  translator_.setSizes({500, 300}, {1000, 600});
  auto resized = feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 300));
  ASSERT_TRUE(resized.has_value());
  EXPECT_EQ(resized->type, Type::Resized);
  // The width is in drawable pixels as given to setSizes, not the 500 points the event itself
  // carries.
  EXPECT_EQ(resized->width, 1000);
  EXPECT_EQ(resized->height, 600);
  EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_RESIZED, 500, 300)).has_value());
  // And the mouse now scales with the new sizes.
  expectTouch(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 150)), Type::TouchBegan, 0, 500, 300);
}

// The window stays 400x300 points while its pixels go from 800x600 to 400x300. The scale drops
// from 2 to 1, so the press at (100, 50) is no longer doubled.
TEST_F(Translator, MovingToADisplayOfAnotherDensityIsANewDrawableSize) {
  EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED, 1)).has_value()) << "same density";
  translator_.setSizes({400, 300}, {400, 300});
  auto resized = feed(windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED, 0));
  ASSERT_TRUE(resized.has_value());
  EXPECT_EQ(resized->type, Type::Resized);
  EXPECT_EQ(resized->width, 400);
  EXPECT_EQ(resized->height, 300);
  expectTouch(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)), Type::TouchBegan, 0, 100, 50);
}

// Window events and application events drive one shared background state, and only a change of it
// is reported. Minimising followed by SDL_APP_WILLENTERBACKGROUND is one change; a restore with no
// background before it is none.
TEST_F(Translator, MinimisingAndRestoringSwitchBackgroundAndForegroundOnce) {
  EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_RESTORED)).has_value()) << "restored from maximised";
  auto background = feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  ASSERT_TRUE(background.has_value());
  EXPECT_EQ(background->type, Type::EnteredBackground);
  EXPECT_FALSE(feed(plain(SDL_APP_WILLENTERBACKGROUND)).has_value());
  auto foreground = feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
  ASSERT_TRUE(foreground.has_value());
  EXPECT_EQ(foreground->type, Type::EnteredForeground);
  EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_SHOWN)).has_value());
  ASSERT_TRUE(feed(plain(SDL_APP_WILLENTERBACKGROUND)).has_value());
  EXPECT_EQ(feed(plain(SDL_APP_DIDENTERFOREGROUND))->type, Type::EnteredForeground);
}

TEST_F(Translator, ClosingTheWindowQuitsOnce) {
  auto closed = feed(windowEvent(SDL_WINDOWEVENT_CLOSE));
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->type, Type::Quit);
  // A close swallows just one SDL_QUIT. The next one counts as a request of its own and is
  // reported.
  EXPECT_FALSE(feed(plain(SDL_QUIT)).has_value()) << "the SDL_QUIT that follows a close";
  EXPECT_EQ(feed(plain(SDL_QUIT))->type, Type::Quit);
  EXPECT_FALSE(feed(plain(SDL_USEREVENT)).has_value());
}

// The driver is set before SetUp opens the window, since SDL reads it when video starts. The
// source is declared last, so it is destroyed before the fixture lets go of the window.
class EventSourceOnDummyVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = sdl::Window::open({"events", 320, 200});
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    source_ = std::make_unique<sdl::SdlEventSource>(window_);
    while (source_->waitEvent(0)) {
    }  // whatever opening the window queued
  }
  // Taken by value because SDL_PushEvent wants a pointer to a modifiable event. SDL copies it into
  // its queue and answers 1; 0 would mean an event filter dropped it.
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  sdltest::NoSessionBus noBus_;
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  std::shared_ptr<sdl::Window> window_;
  std::unique_ptr<sdl::SdlEventSource> source_;
};

TEST_F(EventSourceOnDummyVideo, DeliversPushedEventsAndSkipsOnesTheEngineDoesNotTake) {
  push(plain(SDL_USEREVENT));
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  push(mouseMotion(5, 5, 0, SDL_TOUCH_MOUSEID));
  push(key(SDL_KEYUP, SDLK_ESCAPE));
  // The user event is first in the queue. Even with a zero timeout the call has to skip it and go
  // on to the press, not answer empty. This window has one pixel per point, so the position is
  // unchanged.
  expectTouch(source_->waitEvent(0), Type::TouchBegan, 0, 10, 20);
  // Passes over the motion made from a touch and returns at the key, well before the second is up.
  auto back = source_->waitEvent(1.0);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->type, Type::KeyReleased);
  EXPECT_EQ(back->keyCode, 6);
  EXPECT_FALSE(source_->waitEvent(0).has_value());
  EXPECT_FALSE(source_->waitEvent(0.01).has_value());
}

TEST_F(EventSourceOnDummyVideo, WaitingForeverReturnsTheFirstEventTheEngineTakes) {
  push(plain(SDL_USEREVENT));  // taken and skipped while waiting
  push(plain(SDL_QUIT));
  // A negative timeout waits without limit, so a skipped event must neither end the wait nor be
  // returned as an empty answer.
  auto quit = source_->waitEvent(-1);
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(quit->type, Type::Quit);
}

TEST_F(EventSourceOnDummyVideo, ALongWaitCallsTheIdleHandlerOnceAfterItsFirstStretch) {
  int idle = 0;
  source_->setIdleHandler(0.01, [&] { ++idle; });
  // The handler runs only if at least twice the stretch is left to wait. 0.015 s is less than 2 *
  // 0.01 s, so this wait passes without it.
  EXPECT_FALSE(source_->waitEvent(0.015).has_value());
  EXPECT_EQ(idle, 0) << "not twice the stretch to go";
  // 0.05 s is enough: the handler runs after the first 0.01 s, and only once although more
  // stretches fit into the wait.
  EXPECT_FALSE(source_->waitEvent(0.05).has_value());
  EXPECT_EQ(idle, 1);
  // An event before the stretch is over ends the wait without it.
  push(plain(SDL_QUIT));
  const auto quit = source_->waitEvent(-1);
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(quit->type, Type::Quit);
  EXPECT_EQ(idle, 1);
}

TEST_F(EventSourceOnDummyVideo, ResizingTheWindowReportsTheNewDrawableSize) {
  window_->setSize(400, 240);
  std::optional<InputEvent> resized;
  // Waits at most ten times 0.05 s, half a second in all. The loop stops at the first event the
  // engine takes, whatever its type, so no other such event may come before the resize.
  for (int tries = 0; tries < 10 && !resized; ++tries) resized = source_->waitEvent(0.05);
  ASSERT_TRUE(resized.has_value());
  EXPECT_EQ(resized->type, Type::Resized);
  EXPECT_EQ(resized->width, 400);
  EXPECT_EQ(resized->height, 240);
}

}  // namespace

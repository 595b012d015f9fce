// The touch filter of the games base scene: taps, drags, double taps and
// two-finger taps told apart by time and distance, on a 480 x 320 screen
// (smaller side 320: a drag moves more than 4.8, a double tap's finger less
// than 9.6).
#include "vxLibGames/vxGamesMainScene.h"

#include <gtest/gtest.h>

#include "platform/engine/Touch.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/vxLibGames/RecordingGamesScene.h"

namespace {

using testsupport::RecordingGamesScene;

// Time is the scene's own now, in milliseconds, which the tests move by hand. The gaps are
// therefore exact to the millisecond and no test has to wait.
class TouchFilter : public testing::Test {
 protected:
  // One finger down at `at`, lifted `heldMs` later at the same place.
  void tap(engine::Vec2 at, uint64_t heldMs = 30, int id = 1) {
    fx_.touchBegan(id, at);
    scene_->now += heldMs;
    fx_.touchEnded(id, at);
  }

  testsupport::HeadlessFixture fx_{480, 320};
  RecordingGamesScene* scene_ = RecordingGamesScene::createRunning();
};

// Both conditions must hold at once. 150 ms fails even with 100 units, and 4.5 units fail even
// after 5000 ms, while 151 ms with 5.0 units is enough.
TEST_F(TouchFilter, ADragNeedsAtLeast151MsAndMoreThanTheDistance) {
  const struct {
    uint64_t heldMs;
    float dx;
    bool drag;
  } cases[] = {{150, 100.0f, false}, {151, 100.0f, true}, {151, 4.5f, false}, {151, 5.0f, true}, {5000, 4.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heldMs << " ms, " << c.dx << " units");
    scene_->calls.clear();
    fx_.touchBegan(1, {100, 100});
    scene_->now += c.heldMs;
    fx_.touchMoved(1, {100 + c.dx, 100});
    EXPECT_EQ(scene_->varTouchMoved, c.drag);
    // The move that crosses the threshold is not passed on; the next one is.
    EXPECT_EQ(scene_->count("moved"), 0);
    // One unit further down keeps the short rows short: 4.5 across and 1 down is about 4.6 from
    // the start, still under 4.8.
    fx_.touchMoved(1, {100 + c.dx, 101});
    EXPECT_EQ(scene_->count("moved"), c.drag ? 1 : 0);
    fx_.touchEnded(1, {100 + c.dx, 101});
    EXPECT_EQ(scene_->count("ended"), 1);
    EXPECT_FALSE(scene_->varTouchMoved);
    EXPECT_EQ(scene_->varTouchCount, 0);
    // A gap of a second keeps this row's lift from pairing with the next one as a double tap.
    scene_->now += 1000;
  }
}

// A drag is decided when a move arrives. Both moves come at 100 and 150 ms, too early to count,
// and the lift at 650 ms is not a move, so the touch stays a tap although it crossed most of the
// screen.
TEST_F(TouchFilter, ATouchEndedBefore151MsIsATapHoweverFarItWent) {
  fx_.touchBegan(1, {10, 10});
  scene_->now += 100;
  fx_.touchMoved(1, {400, 300});
  scene_->now += 50;
  fx_.touchMoved(1, {20, 300});
  EXPECT_FALSE(scene_->varTouchMoved);
  scene_->now += 500;
  fx_.touchEnded(1, {20, 300});
  EXPECT_EQ(scene_->calls, (std::vector<std::string>{"began", "ended"}));
  EXPECT_EQ(scene_->varLastTouchLocation, engine::Vec2(20, 300));
}

TEST_F(TouchFilter, DoubleTapsEnd91To259MsAfterThePreviousTap) {
  // An end hook that takes nothing lets the filter look for a double tap.
  scene_->endedAnswer = false;
  const struct {
    uint64_t gapMs;
    bool doubleTap;
  } cases[] = {{90, false}, {91, true}, {259, true}, {260, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gapMs << " ms between the ends");
    // Ten seconds separate the rows, so the first tap of a row cannot pair with the last tap of
    // the row before.
    scene_->now += 10'000;
    tap({200, 150}, 30);
    scene_->calls.clear();
    // The gap is measured from lift to lift, and the second tap is itself held for 30 ms. For 91
    // the clock moves 61 here and 30 inside tap().
    scene_->now += c.gapMs - 30;
    tap({202, 151}, 30);
    EXPECT_EQ(scene_->count("double"), c.doubleTap ? 1 : 0);
    // The end hook runs first in either case; a double tap is reported in addition to it, not in
    // its place.
    EXPECT_EQ(scene_->count("ended"), 1);
    EXPECT_EQ(scene_->varTouchCount, 0);
  }
}

TEST_F(TouchFilter, ADoubleTapNeedsAStillFingerAtTheEnd) {
  scene_->endedAnswer = false;
  for (const float lastMove : {9.0f, 10.0f}) {
    SCOPED_TRACE(testing::Message() << "last move " << lastMove);
    scene_->now += 10'000;
    tap({200, 150});
    scene_->calls.clear();
    // 70 ms here and 30 ms with the finger down put the two lifts 100 ms apart, well inside the
    // double-tap window, so the distance alone decides.
    scene_->now += 70;
    fx_.touchBegan(1, {200, 150});
    scene_->now += 30;
    fx_.touchMoved(1, {200, 150});
    // The lift lands 9 or 10 units from the last reported position, on either side of the 9.6
    // limit.
    fx_.touchEnded(1, {200 + lastMove, 150});
    EXPECT_EQ(scene_->count("double"), lastMove < 9.6f ? 1 : 0);
  }
}

TEST_F(TouchFilter, AnEndWithTwoTouchesCountedIsATwoFingerTap) {
  fx_.touchBegan(1, {100, 100});
  fx_.touchBegan(2, {300, 100});
  EXPECT_EQ(scene_->varTouchCount, 2);
  scene_->now += 80;
  fx_.touchEnded(1, {100, 100});
  // The first lift settles the gesture and clears the count completely, not down to 1. The second
  // lift must then add no call, neither another two-finger tap nor an ordinary end.
  EXPECT_EQ(scene_->varTouchCount, 0);
  fx_.touchEnded(2, {300, 100});
  EXPECT_EQ(scene_->calls, (std::vector<std::string>{"began", "began", "twoFinger"}));
  EXPECT_EQ(scene_->varTouchCount, 0);
}

TEST_F(TouchFilter, AMovedTouchAmongTwoGoesToTheEndHookInstead) {
  fx_.touchBegan(1, {100, 100});
  fx_.touchBegan(2, {300, 100});
  // 200 ms and 60 units are past both drag limits.
  scene_->now += 200;
  fx_.touchMoved(1, {160, 100});
  ASSERT_TRUE(scene_->varTouchMoved);
  fx_.touchEnded(1, {160, 100});
  EXPECT_EQ(scene_->count("twoFinger"), 0);
  EXPECT_EQ(scene_->count("ended"), 1);
  // Here the lift takes off a single touch, because the other finger is still down; a two-finger
  // tap would have cleared the count.
  EXPECT_EQ(scene_->varTouchCount, 1);
}

// The handlers are called directly, with no touch begun before them, which the dispatcher would
// not do. The count must stop at zero, as a negative one would spoil the two-finger check of later
// touches.
TEST_F(TouchFilter, TheTouchCountNeverGoesBelowZero) {
  engine::Touch touch(7, {50, 50});
  scene_->onTouchCancelled(&touch, nullptr);
  scene_->onTouchCancelled(&touch, nullptr);
  EXPECT_EQ(scene_->varTouchCount, 0);
  EXPECT_EQ(scene_->count("cancelled"), 2);
  scene_->onTouchEnded(&touch, nullptr);
  EXPECT_EQ(scene_->varTouchCount, 0);

  // A refused touch is not counted, and its end never reaches the scene.
  scene_->beganAnswer = false;
  scene_->calls.clear();
  tap({50, 50});
  EXPECT_EQ(scene_->varTouchCount, 0);
  EXPECT_EQ(scene_->calls, std::vector<std::string>{"began"});

  scene_->beganAnswer = true;
  fx_.touchBegan(1, {50, 50});
  fx_.touchCancelled(1, {50, 50});
  EXPECT_EQ(scene_->varTouchCount, 0);
}

// The drag flag is set by hand to stand for a drag in progress; a finger that slides over a button
// must not press it.
TEST_F(TouchFilter, ButtonsAreIgnoredDuringADrag) {
  scene_->varTouchMoved = true;
  scene_->vkWBTouchEnded(nullptr, nullptr, nullptr);
  EXPECT_EQ(scene_->count("button"), 0);
  scene_->varTouchMoved = false;
  scene_->vkWBTouchEnded(nullptr, nullptr, nullptr);
  EXPECT_EQ(scene_->count("button"), 1);
}

}  // namespace

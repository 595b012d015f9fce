/*
 * Steps engine actions through simulated time on a single node and checks where the node ends up
 * and when its actions are dropped. The fixture puts a fresh scene and node under a scoped
 * director, and time moves only when a test calls step() or run(), so results do not depend on the
 * real clock. End states are checked from a table of cases. The tests after it choose their step
 * sizes to land on a particular moment, such as half a move or the exact end of a delay, and look
 * at order, tags, stopping and callbacks that change the node.
 */
#include "platform/engine/Action.h"

#include "platform/engine/ActionManager.h"
#include "platform/engine/Blink.h"
#include "platform/engine/CallFunc.h"
#include "platform/engine/DelayTime.h"
#include "platform/engine/FadeIn.h"
#include "platform/engine/FadeOut.h"
#include "platform/engine/FadeTo.h"
#include "platform/engine/Hide.h"
#include "platform/engine/JumpBy.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Repeat.h"
#include "platform/engine/RepeatForever.h"
#include "platform/engine/RotateBy.h"
#include "platform/engine/RotateTo.h"
#include "platform/engine/ScaleTo.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Show.h"
#include "platform/engine/Spawn.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vec2;

class ActionTest : public ::testing::Test {
 protected:
  // The scene has to be running and the node inside it before a test starts an action, since the
  // tests advance actions through the director's step() alone.
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
    node_ = Node::create();
    scene_->addChild(node_);
  }
  // Frames of 1/60 s for the given time.
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15.5, cut to 15. Without it, a product
    // that comes out just below a whole number would lose a frame and might leave an action
    // unfinished.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) scoped_.director().step(1.0f / 60.0f);
  }

  testsupport::ScopedDirector scoped_;
  // Plain pointers that the fixture never releases. A test that removes the node must not use
  // node_ afterwards.
  engine::Scene* scene_ = nullptr;
  Node* node_ = nullptr;
};

// One action's end state: set up the node, run the action past its end, check.
struct EndCase {
  // Printed only when an action is left running; a failed expectation inside check reports itself.
  const char* what;
  // May be null, for cases that start from the node as created.
  std::function<void(Node&)> setUp;
  // A function and not a ready action, because the parameters are listed before any fixture
  // exists; the action is built in the test body, under that test's director.
  std::function<engine::Action*()> make;
  std::function<void(const Node&)> check;
};

class ActionEndState : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

// The order matters: setUp gives the start values that relative actions build on, so it comes
// before runAction.
TEST_P(ActionEndState, IsReachedAndTheActionIsDropped) {
  const EndCase& c = GetParam();
  if (c.setUp) c.setUp(*node_);
  node_->runAction(c.make());
  // This is 36 frames, a tenth of a second more than the longest action in the table, so rounding
  // in the frame times cannot leave one unfinished.
  run(0.6f);
  c.check(*node_);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u) << c.what;
}

// The expected values follow from start and offset. Rotating from 350 to 10 goes 20 degrees
// forward and stops at 370, without being brought back under 360. The jump from (5, 5) by (0, 10)
// ends at (5, 15), its height of 40 leaving no trace. The first orbit ends at 270 + 90 = 360
// degrees, face-on, so the extra transform has to be gone; the second ends at 90 and has to keep
// it. Four repeats of 0.1 s take 0.4 s and add up to x = 4, compared with a tolerance because the
// steps are summed.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionEndState,
    ::testing::Values(
        EndCase{"move to", nullptr, [] { return engine::MoveTo::create(0.5f, {30, -7}); },
                [](const Node& n) { EXPECT_EQ(n.position(), Vec2(30, -7)); }},
        EndCase{"move by", [](Node& n) { n.setPosition(5, 5); }, [] { return engine::MoveBy::create(0.5f, {10, 20}); },
                [](const Node& n) { EXPECT_EQ(n.position(), Vec2(15, 25)); }},
        EndCase{"jump by ends at its offset", [](Node& n) { n.setPosition(5, 5); },
                [] { return engine::JumpBy::create(0.5f, {0, 10}, 40, 3); },
                [](const Node& n) { EXPECT_EQ(n.position(), Vec2(5, 15)); }},
        EndCase{"rotate to takes the short way", [](Node& n) { n.setRotation(350); },
                [] { return engine::RotateTo::create(0.5f, 10); },
                [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 370); }},
        EndCase{"rotate to zero", [](Node& n) { n.setRotation(5); }, [] { return engine::RotateTo::create(0.5f, 0); },
                [](const Node& n) { EXPECT_EQ(n.rotation(), 0); }},
        EndCase{"rotate by", [](Node& n) { n.setRotation(10); }, [] { return engine::RotateBy::create(0.5f, -100); },
                [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), -90); }},
        EndCase{"scale to", nullptr, [] { return engine::ScaleTo::create(0.5f, 1.5f, 0.25f); },
                [](const Node& n) {
                  // Compared exactly: the last step has to land on the target itself and not on an
                  // interpolated value close to it.
                  EXPECT_EQ(n.scaleX(), 1.5f);
                  EXPECT_EQ(n.scaleY(), 0.25f);
                }},
        EndCase{"fade out", nullptr, [] { return engine::FadeOut::create(0.5f); },
                [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        EndCase{"fade in", [](Node& n) { n.setOpacity(0); }, [] { return engine::FadeIn::create(0.5f); },
                [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        EndCase{"fade to", nullptr, [] { return engine::FadeTo::create(0.5f, 180); },
                [](const Node& n) { EXPECT_EQ(n.opacity(), 180); }},
        EndCase{"blink gives the visibility back", nullptr, [] { return engine::Blink::create(0.5f, 3); },
                [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        EndCase{"hide", nullptr, [] { return engine::Hide::create(); },
                [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        EndCase{"show", [](Node& n) { n.setVisible(false); }, [] { return engine::Show::create(); },
                [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        EndCase{"orbit back to face-on leaves no turn", nullptr,
                [] { return engine::OrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0); },
                [](const Node& n) { EXPECT_FALSE(n.additionalTransform().has_value()); }},
        EndCase{"orbit to edge-on keeps the turn", nullptr,
                [] { return engine::OrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 0); },
                [](const Node& n) { EXPECT_TRUE(n.additionalTransform().has_value()); }},
        EndCase{"spawn runs both", nullptr,
                [] {
                  // The durations differ on purpose: the turn is over at 0.25 s and has to keep
                  // its 45 degrees while the move goes on to 0.5 s.
                  return engine::Spawn::create(
                      {engine::MoveTo::create(0.5f, {10, 0}), engine::RotateBy::create(0.25f, 45)});
                },
                [](const Node& n) {
                  EXPECT_EQ(n.position(), Vec2(10, 0));
                  EXPECT_FLOAT_EQ(n.rotation(), 45);
                }},
        EndCase{"repeat", nullptr, [] { return engine::Repeat::create(engine::MoveBy::create(0.1f, {1, 0}), 4); },
                [](const Node& n) { EXPECT_NEAR(n.position().x, 4, 1e-4); }}));

// The two steps of 0.1 s split the move in half, so x is 50 after the first. The second one
// finishes the move and makes the call in the same step, with the node already at 100. The third
// shows that the call is not repeated.
TEST_F(ActionTest, SequenceOfAMoveAndACallBackCallsOnceAtTheMovesEnd) {
  int calls = 0;
  Vec2 whereCalled;
  node_->runAction(engine::Sequence::create(
      {engine::MoveTo::create(0.2f, {100, 0}), engine::CallFunc::create([&] {
         ++calls;
         whereCalled = node_->position();
       })}));
  scoped_.director().step(0.1f);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(node_->position().x, 50, 1e-3);
  scoped_.director().step(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(whereCalled, Vec2(100, 0));
  scoped_.director().step(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// 0.2 s is 12 frames of 1/60 s. The float sum of twelve such steps may fall slightly short of 0.2,
// and the call must not slip to frame 13 for that.
TEST_F(ActionTest, SequenceAtSixtyFramesASecondCallsBackOnTheTwelfthFrame) {
  int callFrame = 0;
  int frame = 0;
  // The callback reads the loop's own counter by reference, so callFrame holds the number of the
  // frame being stepped when the call came.
  node_->runAction(engine::Sequence::create(
      {engine::MoveTo::create(0.2f, {100, 0}), engine::CallFunc::create([&] { callFrame = frame; })}));
  for (frame = 1; frame <= 20; ++frame) scoped_.director().step(1.0f / 60.0f);
  EXPECT_EQ(callFrame, 12);
}

// Instant actions take no time of their own. The first step hides the node and uses 0.1 s of the
// delay; the second completes the 0.3 s and runs both the call and Show in that same step; the
// third is left with exactly the 0.2 s move.
TEST_F(ActionTest, SequenceStepsThroughDelaysAndInstantsInOrder) {
  std::vector<std::string> events;
  node_->runAction(engine::Sequence::create({engine::Hide::create(), engine::DelayTime::create(0.3f),
                                             engine::CallFunc::create([&] { events.push_back("called"); }),
                                             engine::Show::create(), engine::MoveBy::create(0.2f, {10, 0})}));
  scoped_.director().step(0.1f);
  EXPECT_FALSE(node_->isVisible());
  EXPECT_TRUE(events.empty());
  scoped_.director().step(0.2f);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(node_->isVisible());
  scoped_.director().step(0.2f);
  EXPECT_EQ(node_->position(), Vec2(10, 0));
}

// Both actions write the position of the same node, so neither may overwrite the other's share.
// Halfway, x is 50 from the move and y is 20 from the jump; at the end the hop is back at 0 and
// only the move remains.
TEST_F(ActionTest, JumpAndMoveInOneSpawnAddUp) {
  node_->runAction(
      engine::Spawn::create({engine::JumpBy::create(1, {0, 0}, 20, 1), engine::MoveTo::create(1, {100, 0})}));
  scoped_.director().step(0.5f);
  EXPECT_NEAR(node_->position().x, 50, 1e-3);
  EXPECT_NEAR(node_->position().y, 20, 1e-3);  // top of the hop
  scoped_.director().step(0.5f);
  EXPECT_EQ(node_->position(), Vec2(100, 0));
}

// Two blinks in 1 s last 0.5 s each, hidden for the first 0.25 s. The steps reach 0.1 s (hidden),
// 0.4 s (shown) and 0.6 s, which is 0.1 s into the second blink (hidden again). Stopping there
// must not leave the node invisible.
TEST_F(ActionTest, BlinkHidesInTheFirstHalfOfEachBlinkAndStoppingRestoresVisibility) {
  engine::Action* blink = node_->runAction(engine::Blink::create(1, 2));
  scoped_.director().step(0.1f);
  EXPECT_FALSE(node_->isVisible());
  scoped_.director().step(0.3f);
  EXPECT_TRUE(node_->isVisible());
  scoped_.director().step(0.2f);
  EXPECT_FALSE(node_->isVisible());
  node_->stopAction(blink);
  EXPECT_TRUE(node_->isVisible());
}

TEST_F(ActionTest, StopsByTagOneOrAll) {
  for (int i = 0; i < 3; ++i) {
    engine::Action* delay = engine::DelayTime::create(1);
    // Two actions share tag 7 and one has tag 8, so stopping one by tag can be told from stopping
    // all with it.
    delay->setTag(i < 2 ? 7 : 8);
    node_->runAction(delay);
  }
  EXPECT_EQ(node_->numberOfRunningActions(), 3u);
  ASSERT_NE(node_->actionByTag(8), nullptr);
  node_->stopActionByTag(7);
  EXPECT_EQ(node_->numberOfRunningActions(), 2u);
  // The tag is set on the returned action after it has started. Two actions tagged 7 are running
  // again, and stopping them all leaves just the one tagged 8.
  node_->runAction(engine::DelayTime::create(1))->setTag(7);
  node_->stopAllActionsByTag(7);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  node_->stopAllActions();
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// A quarter of the way is x = 25. The full second stepped after the stop would have finished the
// move had it still been running.
TEST_F(ActionTest, StoppedMoveLeavesTheNodeWhereItWas) {
  node_->runAction(engine::MoveTo::create(1, {100, 0}));
  scoped_.director().step(0.25f);
  node_->stopAllActions();
  scoped_.director().step(1);
  EXPECT_NEAR(node_->position().x, 25, 1e-3);
}

// The first call clears the node's actions while their sequence is being stepped. The second call
// is instant and would otherwise follow in the same step, so the sequence has to notice that it
// was stopped.
TEST_F(ActionTest, CallBackThatStopsEverythingEndsItsSequence) {
  int after = 0;
  node_->runAction(engine::Sequence::create({engine::CallFunc::create([&] { node_->stopAllActions(); }),
                                             engine::CallFunc::create([&] { ++after; })}));
  scoped_.director().step(0.1f);
  scoped_.director().step(0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// The node goes away while its own action is being stepped. The callback writes `called` after the
// removal, so the action and its captures have to outlive the call. Afterwards only the flag and
// the scene are looked at, as node_ may no longer be valid.
TEST_F(ActionTest, CallBackMayRemoveAndFreeItsNode) {
  bool called = false;
  node_->runAction(engine::Sequence::create({engine::MoveBy::create(0.1f, {1, 0}), engine::CallFunc::create([&] {
                                               node_->removeFromParentAndCleanup(true);
                                               called = true;
                                             })}));
  scoped_.director().step(0.2f);
  EXPECT_TRUE(called);
  EXPECT_EQ(scene_->childrenCount(), 0u);
}

// Time left over from one round goes into the next: 0.75 s is one round and a half, 10 + 5 = 15,
// and the following 1.0 s covers two more rounds in a single step, giving 35.
TEST_F(ActionTest, RepeatForeverKeepsGoingAcrossRounds) {
  node_->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.5f, {10, 0})));
  scoped_.director().step(0.75f);
  EXPECT_NEAR(node_->position().x, 15, 1e-3);
  scoped_.director().step(1.0f);
  EXPECT_NEAR(node_->position().x, 35, 1e-3);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

// An action belongs to one node at a time: the second node ignores one that is already running
// elsewhere, while a clone is independent and is accepted.
TEST_F(ActionTest, AnActionAlreadyRunningIsNotRunTwice) {
  Node* other = Node::create();
  scene_->addChild(other);
  engine::Action* move = node_->runAction(engine::MoveBy::create(1, {10, 0}));
  other->runAction(move);
  EXPECT_EQ(other->numberOfRunningActions(), 0u);
  other->runAction(move->clone());
  EXPECT_EQ(other->numberOfRunningActions(), 1u);
}

// The step of zero gets the first drawing out of the way, so that nothing is due. A running delay
// changes nothing on screen but still asks for a frame every 1/60 s, until 15 frames (0.25 s) have
// taken it past its end.
TEST_F(ActionTest, RunningActionsKeepTheDirectorDrawing) {
  scoped_.director().step(0);
  EXPECT_FALSE(scoped_.director().timeToNextStep().has_value());
  node_->runAction(engine::DelayTime::create(0.2f));
  ASSERT_TRUE(scoped_.director().timeToNextStep().has_value());
  EXPECT_DOUBLE_EQ(*scoped_.director().timeToNextStep(), 1.0 / 60.0);
  run(0.25f);
  EXPECT_FALSE(scoped_.director().timeToNextStep().has_value());
}

}  // namespace

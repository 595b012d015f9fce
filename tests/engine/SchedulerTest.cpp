/*
 * Checks when calls scheduled on a node run, repeat, stop and pause. The fixture puts one node on
 * the running scene, and step() moves the director's time on by hand, so no test waits for a real
 * clock. A pending call is known by its node together with its key. The callbacks write to the
 * test's local variables by reference, and the tests look at those after each stretch of time.
 */
#include "platform/engine/Scheduler.h"

#include "platform/engine/Node.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Scene.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Scheduler;

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
    node_ = Node::create();
    // The node has to be on the running scene: calls of a node off stage are paused and would not
    // run in step().
    scene_->addChild(node_);
  }
  void step(float dt) { scoped_.director().step(dt); }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
  Node* node_ = nullptr;
};

TEST_F(SchedulerTest, OneShotCallRunsOnceAfterItsDelay) {
  std::vector<float> calls;
  node_->scheduleOnce([&](float dt) { calls.push_back(dt); }, 0.2f, "once");
  EXPECT_TRUE(node_->isScheduled("once"));
  step(0.1f);
  EXPECT_TRUE(calls.empty());
  step(0.1f);
  ASSERT_EQ(calls.size(), 1u);
  // The callback is given the whole time since it was scheduled, 0.1 + 0.1, not just the last
  // step.
  EXPECT_NEAR(calls[0], 0.2f, 1e-5);
  EXPECT_FALSE(node_->isScheduled("once"));
  step(1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, RepeatingCallRunsEveryIntervalUntilCancelled) {
  int calls = 0;
  node_->schedule([&](float) { ++calls; }, "tick", 6.0f);
  step(5.9f);
  EXPECT_EQ(calls, 0);
  step(0.1f);
  EXPECT_EQ(calls, 1);
  step(6);
  EXPECT_EQ(calls, 2);
  node_->unschedule("tick");
  step(12);
  EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, RepeatCountAndDelayShapeTheCalls) {
  std::vector<int> at;
  int frame = 0;
  // First after 0.5 s, then every 0.25 s, three calls in all.
  node_->schedule([&](float) { at.push_back(frame); }, "three", 0.25f, 2, 0.5f);
  // Steps of 0.125 are exact in binary, so calls fall on exact frames: 0.5 / 0.125 = 4, then every
  // second frame. The count of 2 is the repeats after the first call, and the loop runs on to
  // frame 20 to show that no fourth comes.
  for (frame = 1; frame <= 20; ++frame) step(0.125f);
  EXPECT_EQ(at, (std::vector<int>{4, 6, 8}));
  EXPECT_FALSE(node_->isScheduled("three"));
}

TEST_F(SchedulerTest, ALongFrameCatchesUpMissedCalls) {
  int calls = 0;
  node_->schedule([&](float) { ++calls; }, "tick", 1.0f);
  // Intervals end at 1, 2 and 3 seconds within this one step, and each gets its own call.
  step(3.5f);
  EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesThePendingCall) {
  std::vector<std::string> calls;
  node_->scheduleOnce([&](float) { calls.push_back("first"); }, 0.1f, "layout");
  node_->scheduleOnce([&](float) { calls.push_back("second"); }, 0.3f, "layout");
  step(0.2f);
  // The first call would have been due at 0.1, so an empty list at 0.2 shows it was replaced and
  // not merely joined by the second.
  EXPECT_TRUE(calls.empty());
  step(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(SchedulerTest, ACallMayRescheduleItselfAndCancelOthers) {
  int blinks = 0;
  int others = 0;
  node_->scheduleOnce([&](float) { ++others; }, 0.2f, "other");
  // The function has a name so that it can schedule itself again under the key it is running
  // under. It captures itself by reference and must outlive the steps below.
  std::function<void(float)> blink = [&](float) {
    ++blinks;
    node_->unschedule("other");
    node_->scheduleOnce(blink, 0.1f, "blink");
  };
  node_->scheduleOnce(blink, 0.1f, "blink");
  // The other call is due at 0.2, but the first blink at 0.1 has cancelled it by then.
  step(0.1f);
  step(0.1f);
  step(0.1f);
  EXPECT_EQ(blinks, 3);
  EXPECT_EQ(others, 0);
}

TEST_F(SchedulerTest, CallsOfOneNodeAreIndependentOfAnothersSameKey) {
  Node* other = Node::create();
  scene_->addChild(other);
  int mine = 0;
  int theirs = 0;
  node_->scheduleOnce([&](float) { ++mine; }, 0.1f, "k");
  other->scheduleOnce([&](float) { ++theirs; }, 0.1f, "k");
  other->unschedule("k");
  step(0.2f);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(theirs, 0);
}

TEST_F(SchedulerTest, UnscheduleAllCancelsEveryCallOfTheNode) {
  int calls = 0;
  node_->scheduleOnce([&](float) { ++calls; }, 0.1f, "a");
  node_->schedule([&](float) { ++calls; }, "b", 0.1f);
  node_->unscheduleAll();
  step(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, TellsTheLoopHowLongItMaySleep) {
  Scheduler& scheduler = scoped_.director().scheduler();
  EXPECT_FALSE(scheduler.timeToNextCall().has_value());
  node_->scheduleOnce([](float) {}, 8.0f, "blink");
  node_->schedule([](float) {}, "hint", 6.0f);
  step(1);
  ASSERT_TRUE(scheduler.timeToNextCall().has_value());
  // After one second the calls have 7 and 5 seconds left, and the nearer one counts.
  EXPECT_NEAR(*scheduler.timeToNextCall(), 5.0, 1e-6);
  // Paused calls (of nodes off stage) do not wake the loop.
  engine::RefPtr<Node> keep(node_);
  // Without cleanup the calls stay scheduled and are only paused. The reference held above keeps
  // the node alive once its parent lets go.
  node_->removeFromParentAndCleanup(false);
  EXPECT_FALSE(scheduler.timeToNextCall().has_value());
}

TEST_F(SchedulerTest, EveryFrameCallRunsOncePerStep) {
  int calls = 0;
  node_->schedule([&](float) { ++calls; }, "update");
  step(0.016f);
  // A call without an interval does not catch up: a step of 0.5 gives one call, just as 0.016
  // does.
  step(0.5f);
  EXPECT_EQ(calls, 2);
}

}  // namespace

/*
 * Drives the Director by hand, step by step, and checks when it draws, how long it would let the
 * loop sleep and what size it shows. Tests on the fixture start with a running scene that holds
 * one colour layer; they change the layer or schedule work on it, then compare the frame count and
 * timeToNextStep. An empty timeToNextStep means there is nothing to wait for but an event. The
 * View test does the scaling arithmetic without a Director, and the last test runs a Director that
 * has no backend.
 */
#include "platform/engine/Director.h"

#include "platform/engine/Blink.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

namespace {

using engine::Director;

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    layer_ = engine::LayerColor::create({0, 128, 0, 255});
    scene_->addChild(layer_);
    director().runWithScene(scene_);
  }
  Director& director() { return scoped_.director(); }
  // Steps of 1/60 s for the given time.
  void run(double seconds) {
    // The product is cut to a whole number of steps: run(0.1) makes 6 steps and run(0.5) makes 30.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) director().step(1.0f / 60.0f);
  }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
  engine::LayerColor* layer_ = nullptr;
};

TEST_F(DirectorTest, AnIdleTableDrawsNoFrameAndAsksToSleepUntilAnEvent) {
  // The first step draws the new scene; the 600 steps of run(10) after it find nothing changed.
  director().step(1.0f / 60.0f);
  ASSERT_EQ(director().framesDrawn(), 1);
  run(10);
  EXPECT_EQ(director().framesDrawn(), 1);
  EXPECT_EQ(scoped_.render().framesBegun, 1);
  EXPECT_FALSE(director().timeToNextStep().has_value());
}

TEST_F(DirectorTest, DrawsOnceAfterAChangeAndEveryFrameWhileAnActionRuns) {
  run(1);
  const long before = director().framesDrawn();
  layer_->setOpacity(100);
  run(1);
  EXPECT_EQ(director().framesDrawn(), before + 1);
  layer_->runAction(engine::MoveBy::create(0.5f, {10, 0}));
  run(1);
  // A move of 0.5 s at 60 steps a second takes 30 frames on top of the one for the opacity; the
  // tolerance of 1 covers rounding of the step times.
  EXPECT_NEAR(director().framesDrawn(), before + 1 + 30, 1);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingAndDrawsNothingUntilRestarted) {
  run(0.1);
  int calls = 0;
  layer_->scheduleOnce([&](float) { ++calls; }, 0.5f, "later");
  layer_->runAction(engine::MoveBy::create(1, {100, 0}));
  director().stopAnimation();
  const long frames = director().framesDrawn();
  // Five seconds would be ample for both the 0.5 s timer and the 1 s move, so neither may advance
  // while the loop is stopped.
  run(5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(layer_->position().x, 0);
  EXPECT_EQ(director().framesDrawn(), frames);
  // The pending timer gives no waiting time here, or the host would wake up for a stopped loop.
  EXPECT_FALSE(director().timeToNextStep().has_value());
  director().startAnimation();
  run(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(layer_->position().x, 100);
}

TEST_F(DirectorTest, WaitsForTheNextScheduledCallWhenNothingMoves) {
  layer_->scheduleOnce([](float) {}, 8.0f, "blink");
  director().step(0.5f);
  ASSERT_TRUE(director().timeToNextStep().has_value());
  // The step has used 0.5 s of the 8 s delay, which leaves 7.5 s to sleep.
  EXPECT_NEAR(*director().timeToNextStep(), 7.5, 1e-6);
}

TEST_F(DirectorTest, WhatATimerStartsAfterAnIdleSleepPlaysFromItsStart) {
  // The loop sleeps until the timer is due and then steps once by the whole sleep.
  layer_->scheduleOnce(
      [this](float) {
        layer_->runAction(engine::Blink::create(0.5f, 1));
        layer_->runAction(engine::MoveBy::create(1.0f, {100, 0}));
      },
      8.0f, "blink");
  run(0.1);
  const long frames = director().framesDrawn();
  // The timer falls due within this one long step. If its new actions were also given the 8 s,
  // both would be over at once, with the layer visible and at x 100.
  director().step(8.0f);
  EXPECT_FALSE(layer_->isVisible());
  EXPECT_EQ(layer_->position().x, 0);
  run(0.5);
  EXPECT_TRUE(layer_->isVisible());
  // The blink of 0.5 s is over and the move is half way; one step moves about 1.7 units, hence the
  // tolerance of 2.
  EXPECT_NEAR(layer_->position().x, 50, 2);
  run(1);
  EXPECT_EQ(layer_->position().x, 100);
  EXPECT_GE(director().framesDrawn(), frames + 60);
}

TEST_F(DirectorTest, ReplacingTheSceneSwapsItAtTheNextStepAndCleansTheOldOne) {
  // This reference keeps the old scene alive after the director lets go of it, so that isRunning
  // can still be asked.
  engine::RefPtr<engine::Scene> old(scene_);
  int oldCalls = 0;
  layer_->schedule([&](float) { ++oldCalls; }, "tick", 0.1f);
  engine::Scene* next = engine::Scene::create();
  director().replaceScene(next);
  EXPECT_EQ(director().runningScene(), scene_);
  // The step is shorter than the 0.1 s tick, so the old layer has no call due before the swap.
  director().step(0.05f);
  EXPECT_EQ(director().runningScene(), next);
  EXPECT_TRUE(next->isRunning());
  EXPECT_FALSE(old->isRunning());
  // A whole second would be enough for ten ticks if the old layer were still scheduled.
  director().step(1);
  EXPECT_EQ(oldCalls, 0);
}

TEST_F(DirectorTest, VisibleSizeIsTheDesignResolutionUnderShowAll) {
  EXPECT_EQ(director().visibleSize(), engine::Size(480, 320));
  director().view().setFrameSize({1080, 2340});
  director().view().setDesignResolutionSize(1080, 2340, engine::ResolutionPolicy::ShowAll);
  EXPECT_EQ(director().visibleSize(), engine::Size(1080, 2340));
  EXPECT_EQ(director().view().frameSize(), engine::Size(1080, 2340));
  director().view().setFrameSize({540, 1000});
  EXPECT_EQ(director().visibleSize(), engine::Size(1080, 2340));
  // ShowAll takes the smaller ratio: 540 / 1080 is 0.5 and 1000 / 2340 is about 0.427. The frame's
  // size changes the scale, not the visible design size.
  EXPECT_FLOAT_EQ(director().view().scale(), 1000.0f / 2340.0f);
}

TEST_F(DirectorTest, ReportsTheBackendsTextureLimit) {
  EXPECT_EQ(director().maxTextureSize(), 2048);
  director().setAnimationInterval(1.0 / 30.0);
  EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 30.0);
}

TEST(View, ShowAllMapsPixelsAndDesignUnitsBothWays) {
  engine::View view;
  view.setFrameSize({1000, 500});
  view.setDesignResolutionSize(400, 400, engine::ResolutionPolicy::ShowAll);
  EXPECT_FLOAT_EQ(view.scale(), 1.25f);
  // The ratios are 2.5 and 1.25, so the 400 by 400 design becomes 500 by 500 pixels, with (1000 -
  // 500) / 2 = 250 left free on each side.
  EXPECT_EQ(view.viewport(), engine::Rect(250, 0, 500, 500));
  const engine::Vec2 pixel = view.designToPixels({0, 0});
  // Design y runs up and pixel y runs down, so the design origin is the viewport's bottom left
  // corner and pixel (750, 0) is the design's top right.
  EXPECT_EQ(pixel, engine::Vec2(250, 500));
  const engine::Vec2 design = view.pixelsToDesign({750, 0});
  EXPECT_EQ(design, engine::Vec2(400, 400));
}

TEST(DirectorWithoutBackend, StepsWithoutDrawingOrSpinning) {
  Director& director = Director::createInstance();
  director.runWithScene(engine::Scene::create());
  director.step(0.1f);
  EXPECT_EQ(director.framesDrawn(), 0);
  EXPECT_FALSE(director.timeToNextStep().has_value());
  // No ScopedDirector owns this instance, so the test must end it itself.
  Director::destroyInstance();
  EXPECT_EQ(Director::instance(), nullptr);
}

}  // namespace

// The solver at the table, on the real scene: the mark shows when the deal
// or the move just made has lost the game and never while a win remains, the
// offer goes back to a winnable table, the solver's move shows as a hint
// does, and a long search never holds up a frame.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/engine/Director.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Random.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"

namespace {

using State = mainScene::SolverState;

// Level 3 deals of the tool's verdicts (pyramid-solve --seed N --level 3).
constexpr uint64_t kLostSeed = 125;
constexpr uint64_t kWinnableSeeds[] = {1, 2, 3};

class TableSolver : public ::testing::Test {
 protected:
  // A fresh start with this seed and level, the start played out.
  void start(uint64_t seed, int level) {
    t_.settings().setBoolForKey("showtutorial", true);
    t_.settings().setIntegerForKey("varLevel", level);
    engine::Random::seed(seed);
    ASSERT_TRUE(t_.create());
    t_.advance(2.0f);
  }
  // Frames go on until the solver has answered (only a broken worker makes
  // this wait long).
  void waitForSolver() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (t_.table()->solverState == State::Thinking && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t_.advance(0.05f);
    }
  }
  [[nodiscard]] bool markShown() const {
    return t_.table()->solverMark && t_.table()->solverMark->isVisible();
  }
  [[nodiscard]] bool offerShown() const {
    return t_.table()->solverOfferButton && t_.table()->solverOfferButton->isVisible();
  }
  // A level 3 table laid by hand: no rebuild, no reshuffle.
  void layLevelThree(const testsupport::TableLayout& layout) {
    t_.lay(layout);
    t_.game().maxStockTurns = 0;
    t_.game().stockTurns = 0;
    t_.game().shufflesUsed = 1;
    t_.table()->msDoMoveElements(0.0f);
  }

  tabletest::TableFixture t_{480, 320};
};

TEST_F(TableSolver, AnUnwinnableDealShowsTheMarkFromTheStart) {
  start(kLostSeed, 3);
  waitForSolver();
  EXPECT_EQ(t_.table()->solverState, State::Lost);
  EXPECT_STREQ(t_.table()->msSolverStateName(), "lost");
  EXPECT_TRUE(markShown());
  // Lost from the deal on: there is nothing to go back to.
  EXPECT_FALSE(offerShown());
}

TEST_F(TableSolver, AWinnableDealShowsNothing) {
  for (const uint64_t seed : kWinnableSeeds) {
    start(seed, 3);
    waitForSolver();
    EXPECT_EQ(t_.table()->solverState, State::Winnable) << "seed " << seed;
    EXPECT_STREQ(t_.table()->msSolverStateName(), "winnable");
    EXPECT_FALSE(markShown()) << "seed " << seed;
    EXPECT_FALSE(offerShown()) << "seed " << seed;
  }
}

TEST_F(TableSolver, TheLosingMoveBringsTheMarkAndTheOfferThatUndoesToAWinnableTable) {
  start(1, 3);
  // 8D covers 5S alone once KC is gone and pairs with it; 8D with 8H instead
  // leaves 5S without a partner.
  layLevelThree({.pyramid = {{0, "5S"}, {1, "8D"}, {2, "KC"}}, .stock = {}, .trash1 = {"8H"}, .trash2 = {}});
  waitForSolver();
  ASSERT_EQ(t_.table()->solverState, State::Winnable);
  EXPECT_FALSE(markShown());

  t_.tapCard(1);
  t_.tap(t_.centre(t_.table()->waste1Rect));
  t_.settle();
  ASSERT_EQ(t_.card("8D").place, PLACE_REMOVED) << "the pair was not made";
  waitForSolver();
  EXPECT_EQ(t_.table()->solverState, State::Lost);
  EXPECT_TRUE(markShown());
  ASSERT_TRUE(offerShown());

  const engine::Rect offer = t_.table()->solverOfferButton->boundingBox();
  t_.tap(t_.centre(offer));
  t_.settle();
  waitForSolver();
  EXPECT_EQ(t_.card("8D").place, PLACE_PYRAMID);
  EXPECT_EQ(t_.card("8H").place, PLACE_TRASH1);
  EXPECT_EQ(t_.table()->solverState, State::Winnable);
  EXPECT_FALSE(markShown());
  EXPECT_FALSE(offerShown());
}

TEST_F(TableSolver, TheMarkSwitchedOffStaysHiddenAndTheSettingIsKept) {
  start(kLostSeed, 3);
  t_.table()->mscOnMenuButtonPressed(mainScene::kSolverMarkOffCode);
  waitForSolver();
  EXPECT_FALSE(markShown());
  EXPECT_STREQ(t_.table()->msSolverStateName(), "off");
  EXPECT_FALSE(t_.settings().getBoolForKey(mainScene::kSolverMarkKey, true));
  t_.table()->mscOnMenuButtonPressed(mainScene::kSolverMarkOnCode);
  EXPECT_TRUE(markShown());
  EXPECT_TRUE(t_.settings().getBoolForKey(mainScene::kSolverMarkKey, false));
}

TEST_F(TableSolver, TheSolversMoveJumpsLikeAHint) {
  start(1, 3);
  layLevelThree({.pyramid = {{0, "5S"}, {1, "8D"}, {2, "KC"}}, .stock = {}, .trash1 = {"8H"}, .trash2 = {}});
  waitForSolver();
  t_.settle();
  // The first move of the line: the lone king.
  t_.fx().pressKey(engine::KeyCode::S);
  EXPECT_GT(t_.spriteOf("KC")->numberOfRunningActions(), 0u);
  EXPECT_EQ(t_.spriteOf("8H")->numberOfRunningActions(), 0u);
  t_.advance(2.5f);
  // After it, the covered card with its only coverer: both jump.
  t_.tapCard(2);
  t_.settle();
  waitForSolver();
  t_.settle();
  t_.table()->mscOnTwoFingerTap(0.0f);
  EXPECT_GT(t_.spriteOf("8D")->numberOfRunningActions(), 0u);
  EXPECT_GT(t_.spriteOf("5S")->numberOfRunningActions(), 0u);
  EXPECT_EQ(t_.spriteOf("8H")->numberOfRunningActions(), 0u);
}

TEST_F(TableSolver, ALongSearchNeverHoldsUpAFrame) {
  // Seed 6404 at level 1 runs the table's search to its memory bound, which
  // takes far longer than a frame.
  start(6404, 1);
  mainScene* table = t_.table();
  engine::Director& director = t_.fx().director();
  int framesWhileSearching = 0;
  for (int frame = 0; frame < 200 && table->solverWorker->busy(); ++frame) {
    const long drawn = director.framesDrawn();
    director.drawFrame();
    t_.advance(0.01f);
    if (director.framesDrawn() > drawn && table->solverWorker->busy()) ++framesWhileSearching;
  }
  EXPECT_GE(framesWhileSearching, 5);
  // A newer table stops it: the answer that comes is the new table's.
  layLevelThree({.pyramid = {{0, "KS"}}, .stock = {}, .trash1 = {}, .trash2 = {}});
  waitForSolver();
  EXPECT_EQ(table->solverState, State::Winnable);
}

}  // namespace

// VictoryAnimation on a headless deck of 52 cards: the random order, the
// checks of its arguments, the reset of the deck and what the choreographies
// do with the cards.
#include "cardsLib/VictoryAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "cardsLib/vkCardsController.h"
#include "platform/engine/Director.h"
#include "platform/engine/Random.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/CardsFixture.h"
#include "vwlib/vkLib.h"

namespace {

using testsupport::CaptureStdout;

// The expected positions below are worked out from this size on a screen of 480 by 320.
constexpr engine::Size kCardSize{40, 56};

class VictoryDance : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table_.sheetsLoaded());
    // The drawn order is static and outlives a test. Emptied, it makes the next vaRunAnimation
    // draw a new one, so a test does not depend on what ran before it. The fixed seed makes that
    // draw repeatable.
    VictoryAnimation::rndIndexes.clear();
    engine::Random::seed(7);
    // Suits outside, ranks inside: the card of a suit and rank lies at suit * 13 + rank - 1. Index
    // 20 is suit 1, rank 8, and the row and column checks below rely on this order.
    for (int suit = 0; suit < 4; ++suit) {
      for (int rank = 1; rank <= 13; ++rank) {
        vkCardsController* card = table_.addCard(suit, rank);
        ASSERT_NE(card, nullptr);
        card->cdSetCardOrientation(1004);
        card->cdSetSize(kCardSize);
        card->cdSetLocalZOrder(10 + rank);
        deck_.push_back(card);
      }
    }
  }
  void TearDown() override {
    VictoryAnimation::rndIndexes.clear();
    engine::Random::reset();
  }

  // Names the choreography directly, where vaRunAnimation takes its number from the random order.
  void run(int number) { VictoryAnimation::vaRunChoreography(number, deck_.data(), kCardSize, deck_.size()); }
  // Big steps: the choreographies only need time to pass.
  void runFor(float seconds) {
    // A quarter is exact in binary, so t gathers no rounding error: 6 seconds are 24 steps and 1.5
    // seconds are 6.
    for (float t = 0; t < seconds; t += 0.25f) table_.fx().director().step(0.25f);
  }
  [[nodiscard]] bool anyMoving() const {
    for (const vkCardsController* card : deck_) {
      if (card->numberOfRunningActions() > 0) return true;
    }
    return false;
  }

  testsupport::CardsFixture table_{480, 320};
  // Holds plain pointers to cards made by table_, which is declared first and so outlives this
  // list.
  std::vector<vkCardsController*> deck_;
};

// The first run finds the list empty, draws 15 numbers and takes one, which leaves 14; the last
// run leaves 0. Fifteen different numbers from 0 to 14 mean that none was repeated or left out.
// The sixteenth run draws again and leaves 14.
TEST_F(VictoryDance, FifteenVictoriesPlayEachChoreographyOnceThenANewOrderIsDrawn) {
  std::set<int> played;
  for (int run = 0; run < VictoryAnimation::kChoreographyCount; ++run) {
    VictoryAnimation::vaRunAnimation(deck_.data(), kCardSize, deck_.size());
    ASSERT_TRUE(VictoryAnimation::vaLastChoreography().has_value());
    played.insert(*VictoryAnimation::vaLastChoreography());
    EXPECT_EQ(VictoryAnimation::rndIndexes.size(), static_cast<size_t>(14 - run));
  }
  EXPECT_EQ(played.size(), 15u);
  EXPECT_EQ(*played.begin(), 0);
  EXPECT_EQ(*played.rbegin(), 14);
  EXPECT_EQ(VictoryAnimation::varDeckSize, 52u);
  VictoryAnimation::vaRunAnimation(deck_.data(), kCardSize, deck_.size());
  EXPECT_EQ(VictoryAnimation::rndIndexes.size(), 14u);
}

TEST_F(VictoryDance, TheOrderIsRandom) {
  std::vector<std::vector<int>> orders;
  for (uint64_t seed : {1, 2}) {
    engine::Random::seed(seed);
    VictoryAnimation::rndIndexes.clear();
    VictoryAnimation::vaRunAnimation(deck_.data(), kCardSize, deck_.size());
    // The number in play has already left the list, so it is put in front of the 14 waiting ones
    // to rebuild the whole draw. Both seeds are fixed, so the comparison cannot fail by chance.
    std::vector<int> order = {*VictoryAnimation::vaLastChoreography()};
    order.insert(order.end(), VictoryAnimation::rndIndexes.begin(), VictoryAnimation::rndIndexes.end());
    orders.push_back(order);
  }
  EXPECT_NE(orders[0], orders[1]);
}

TEST_F(VictoryDance, InvalidArgumentsAreRefusedAndLeaveTheCardsAlone) {
  // Serves as a marker: a reset of the deck would turn this card back. That it stays flipped, and
  // that no order is drawn, shows that the arguments are checked before anything else happens.
  deck_[0]->cdSetFlipped(true);
  const struct {
    vkCardsController** cards;
    engine::Size size;
    const char* error;
  } cases[] = {{nullptr, kCardSize, "Invalid card deck"},
               {deck_.data(), engine::Size(40, 0), "Invalid card size"},
               {deck_.data(), engine::Size(0, 56), "Invalid card size"},
               {deck_.data(), engine::Size(-1, 56), "Invalid card size"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    CaptureStdout out;
    // The message must hold both the reason and the name of the function that refused.
    VictoryAnimation::vaRunAnimation(c.cards, c.size, 52);
    const std::string text = out.finish();
    EXPECT_NE(text.find(c.error), std::string::npos);
    EXPECT_NE(text.find("vaRunAnimation"), std::string::npos);
    EXPECT_TRUE(VictoryAnimation::rndIndexes.empty());
    EXPECT_TRUE(deck_[0]->cdIsFlipped());
    EXPECT_FALSE(anyMoving());
  }
}

TEST_F(VictoryDance, AMissingCardStopsTheRunAndKeepsItsNumber) {
  deck_[20]->cdSetFlipped(true);
  deck_[40]->cdSetFlipped(true);
  // The hole is made in a copy because anyMoving goes through deck_ and follows each pointer in
  // it.
  std::vector<vkCardsController*> holed = deck_;
  holed[30] = nullptr;
  CaptureStdout out;
  VictoryAnimation::vaRunAnimation(holed.data(), kCardSize, holed.size());
  EXPECT_NE(out.finish().find("Invalid card pointer"), std::string::npos);
  // The order was drawn but no number was taken from it, so the choreography is not lost and the
  // next complete deck can play it.
  EXPECT_EQ(VictoryAnimation::rndIndexes.size(), 15u);
  // The cards before the hole were reset, the ones after it not.
  EXPECT_FALSE(deck_[20]->cdIsFlipped());
  EXPECT_TRUE(deck_[40]->cdIsFlipped());
  EXPECT_FALSE(anyMoving());
}

TEST_F(VictoryDance, TheDeckIsResetBeforeTheDance) {
  // Puts one card into a state that a finished game could leave behind. No time passes after the
  // call, so the checks see what the call itself sets.
  deck_[3]->cdSetFlipped(true);
  deck_[3]->cdSetEnabled(false);
  deck_[3]->cdSetSelected(true);
  deck_[3]->setRotation(30);
  deck_[3]->setVisible(false);
  VictoryAnimation::vaRunAnimation(deck_.data(), kCardSize, deck_.size());
  EXPECT_FALSE(deck_[3]->cdIsFlipped());
  EXPECT_TRUE(deck_[3]->varEnabled);
  EXPECT_FALSE(deck_[3]->cdGetSelected());
  EXPECT_TRUE(deck_[3]->isVisible());
  EXPECT_TRUE(anyMoving());
}

TEST_F(VictoryDance, AFullDeckFillsFourRowsOfThirteen) {
  run(14);  // places every card on its grid point at once
  // The column is i % 13 and the row i / 13, with row 0 at the bottom. On 480 by 320 a column is
  // about 36.9 wide and a row 80 high, so card 25 belongs at about (443.1, 80).
  const float c = vkLib::varScreenSize.width / 13;
  const float r = vkLib::varScreenSize.height * 0.25f;
  const struct {
    int card;
    float x;
    float y;
  } cases[] = {{0, 0, 0}, {12, 12 * c, 0}, {13, 0, r}, {25, 12 * c, r}, {26, 0, 2 * r}, {38, 12 * c, 2 * r},
               {39, 0, 3 * r}, {51, 12 * c, 3 * r}};
  for (const auto& e : cases) {
    SCOPED_TRACE(e.card);
    EXPECT_NEAR(deck_[e.card]->position().x, e.x, 0.01);
    EXPECT_NEAR(deck_[e.card]->position().y, e.y, 0.01);
  }
}

TEST_F(VictoryDance, RoundTheCornersTheLastCardsLegsLast54Seconds) {
  run(5);
  // Positions are the lower left corners of the cards, so the middle is (220, 132) and the first
  // corner is (0, 0).
  const engine::Vec2 middle((480 - 40) / 2.0f, (320 - 56) / 2.0f);
  EXPECT_EQ(deck_[51]->position(), middle);
  EXPECT_EQ(deck_[51]->localZOrder(), 51 + 60);
  // Each card's legs last 0.1 s longer than the previous card's: card 0 is
  // at the first corner after 0.3 s, card 51 after 5.4 s.
  for (int i = 0; i < 18; ++i) table_.fx().director().step(1.0f / 60);
  EXPECT_NEAR(deck_[0]->position().x, 0, 0.5);
  EXPECT_NEAR(deck_[0]->position().y, 0, 0.5);
  EXPECT_GT(deck_[51]->position().x, 20);
  // Goes on from step 18 to 324 steps in total, which is 5.4 s: 0.3 + 51 * 0.1 for card 51.
  for (int i = 18; i < 324; ++i) table_.fx().director().step(1.0f / 60);
  EXPECT_NEAR(deck_[51]->position().x, 0, 0.5);
  EXPECT_NEAR(deck_[51]->position().y, 0, 0.5);
  // The next corner is the bottom right one.
  for (int i = 0; i < 324; ++i) table_.fx().director().step(1.0f / 60);
  EXPECT_NEAR(deck_[51]->position().x, 480 - 40, 0.5);
}

TEST_F(VictoryDance, RandomScalesStayFinite) {
  // Over 52 cards rand(5) draws 0 several times; those cards get scale 0.5.
  for (int number : {2, 11}) {
    SCOPED_TRACE(number);
    run(number);
    std::set<float> scales;
    for (const vkCardsController* card : deck_) {
      // Catches both infinity and NaN, either of which would spoil the drawing of a card.
      EXPECT_TRUE(std::isfinite(card->scaleX()));
      scales.insert(card->scaleX());
    }
    // Exact lookups work in a set of floats here because 0.5 and 1.5 have exact binary forms. The
    // set is sorted, so its last element is the largest scale.
    EXPECT_TRUE(scales.count(0.5f));
    EXPECT_TRUE(scales.count(1.5f));
    EXPECT_LE(*scales.rbegin(), 1.5f);
  }
}

TEST_F(VictoryDance, FallingCardsAreDrawnByTheirSize) {
  run(11);
  for (const vkCardsController* card : deck_) {
    // Larger cards lie in front: scale 0.5 gives 45 and scale 1.5 gives 75. Their start at y = 416
    // is above the top edge at 320.
    EXPECT_EQ(card->localZOrder(), static_cast<int>(std::floor(30 * card->scaleX() + 30)));
    EXPECT_FLOAT_EQ(card->position().y, 1.3f * 320);
  }
  // Columns repeat after 13 cards, so card 13 is back at x = 0.
  EXPECT_FLOAT_EQ(deck_[1]->position().x, 480.0f / 13);
  EXPECT_FLOAT_EQ(deck_[13]->position().x, 0.0f);
}

TEST_F(VictoryDance, SuitsGoToTheirCorners) {
  run(4);
  runFor(6);
  EXPECT_FALSE(anyMoving());
  // Indexed by suit: (424, 33.6), (8, 33.6), (8, 286.4) and (440, 264). The last one keeps other
  // margins than the first three, so the targets cannot be had by mirroring one of them.
  const engine::Vec2 targets[4] = {{480 - 1.4f * 40, 0.6f * 56}, {0.2f * 40, 0.6f * 56}, {0.2f * 40, 320 - 0.6f * 56},
                                   {480 - 40, 320 - 56}};
  for (const vkCardsController* card : deck_) {
    EXPECT_NEAR(card->position().x, targets[card->varSuit].x, 0.5);
    EXPECT_NEAR(card->position().y, targets[card->varSuit].y, 0.5);
  }
}

TEST_F(VictoryDance, EveryChoreographyMovesTheCardsAndComesToAnEnd) {
  for (int number = 0; number < VictoryAnimation::kChoreographyCount; ++number) {
    SCOPED_TRACE(number);
    std::vector<engine::Vec2> before;
    // Taken anew for each number, since a choreography starts from wherever the one before it left
    // the cards.
    for (const vkCardsController* card : deck_) before.push_back(card->position());
    run(number);
    EXPECT_TRUE(anyMoving());
    runFor(1.5f);
    int moved = 0;
    for (size_t i = 0; i < deck_.size(); ++i) {
      const engine::Vec2 p = deck_[i]->position();
      // A NaN position compares unequal to everything and would count as moved, so it has to stop
      // the test before the count.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      moved += (p == before[i]) ? 0 : 1;
    }
    // Up to 11 of the 52 cards may be exactly at their old place after 1.5 s.
    EXPECT_GT(moved, 40);
    // Lets the actions run out, so that the next number does not start with movement left from
    // this one.
    runFor(40);
    EXPECT_FALSE(anyMoving());
  }
}

}  // namespace

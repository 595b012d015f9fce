// The hint display: pairs shown in turn with their jumps and level 1 texts,
// the lone king, the stock, redeal, reshuffle and no-moves hints, the hint
// button's blink and the tutorial's repeating hints.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/AudioEngine.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

namespace {

using tabletest::TableFixture;
using testsupport::TableLayout;

// Two pairs on the base row under an ace; a card left in the stock.
TableLayout twoPairs() {
  // Five and eight make 13, and so do six and seven. The ace and the two find no queen or jack, so
  // the engine lists exactly two hints.
  TableLayout layout;
  layout.pyramid = {{0, "AH"}, {21, "5S"}, {22, "8H"}, {23, "6C"}, {24, "7D"}};
  layout.stock = {"2D"};
  return layout;
}

// A lone king and an ace under nothing it pairs with.
TableLayout loneKing() {
  // The king counts 13 by itself and is the single hint: the ace would need a queen and the two a
  // jack.
  TableLayout layout;
  layout.pyramid = {{0, "AH"}, {21, "KS"}, {22, "2C"}};
  return layout;
}

// No pair at all on the table.
TableLayout noPair() {
  // The sums are 5, 6 and 7, never 13, and no two values are equal, so the hint list is empty
  // whatever stock a test adds here, as long as that stock brings no partner.
  TableLayout layout;
  layout.pyramid = {{0, "3S"}, {1, "2C"}, {2, "4D"}};
  return layout;
}

// Each test gets a newly started table, then lays its own cards over the deal before asking for a
// hint.
class TableHints : public testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    // A fatal failure here keeps the test body from running with a null table.
    ASSERT_NE(table_, nullptr);
  }

  // Counts any running action, not just a jump, so a test that shows several hints must let the
  // earlier animations end first.
  [[nodiscard]] bool jumping(const std::string& name) const { return t_.spriteOf(name)->numberOfRunningActions() > 0; }
  [[nodiscard]] std::string label() const { return table_->hintLabel->string(); }

  TableFixture t_;
  mainScene* table_ = nullptr;
};

// The third round checks the wrap: after the last pair the cursor equals the number of hints, and
// the next call starts again at the first.
TEST_F(TableHints, PressesShowTheFirstPairThenTheSecondThenTheFirstAgain) {
  t_.lay(twoPairs());
  ASSERT_EQ(t_.game().hints.size(), 2u);
  const HINTS first = t_.game().hints[0];
  const auto textOf = [](const HINTS& hint) { return mainScene::msAuxHintText(hint.cardA->value, hint.cardB->value); };
  const HINTS second = t_.game().hints[1];

  for (const HINTS& expected : {first, second, first}) {
    vkCardsController* a = table_->msAuxSpriteOf(expected.cardA);
    vkCardsController* b = table_->msAuxSpriteOf(expected.cardB);
    // Taken before the hint starts, as the reference for both the mid-jump check and the landing
    // check.
    const engine::Vec2 whereA = a->position();
    table_->msRunHint(0.0f);
    EXPECT_EQ(label(), textOf(expected));
    EXPECT_EQ(table_->hintLabel->opacity(), 255);
    EXPECT_GT(a->numberOfRunningActions(), 0u);
    EXPECT_GT(b->numberOfRunningActions(), 0u);
    t_.advance(1.0f);
    EXPECT_NE(a->position().y, whereA.y) << "in the air";
    // 3.1 seconds after the press, both the jump and the label's fade must be over, which also
    // leaves the next round a still table.
    t_.advance(2.1f);
    EXPECT_EQ(a->position(), whereA) << "a jump ends where it began";
    EXPECT_EQ(table_->hintLabel->opacity(), 0) << "faded out";
  }
  // If both pairs had the same text, the label checks above could not tell which one was shown.
  EXPECT_NE(textOf(first), textOf(second));
}

TEST_F(TableHints, ALoneKingJumpsAloneAndSaysKEquals13) {
  t_.lay(loneKing());
  ASSERT_EQ(t_.game().hints.size(), 1u);
  table_->msRunHint(0.0f);
  EXPECT_TRUE(jumping("KS"));
  EXPECT_FALSE(jumping("2C"));
  EXPECT_FALSE(jumping("AH"));
  EXPECT_EQ(label(), "K = 13");
  EXPECT_EQ(table_->hintCursor, 1);
}

TEST_F(TableHints, AboveLevelOneTheCardsJumpButTheLabelKeepsItsFadedText) {
  for (const int level : {2, 3}) {
    SCOPED_TRACE(level);
    t_.game().level = level;
    table_->hintLabel->setString("earlier");
    table_->hintLabel->setOpacity(0);
    // The previous level's hint moved the cursor on; back at 0, hints[0] is the pair expected to
    // jump.
    table_->hintCursor = 0;
    t_.lay(twoPairs());
    ASSERT_FALSE(t_.game().hints.empty());
    table_->msRunHint(0.0f);
    EXPECT_GT(table_->msAuxSpriteOf(t_.game().hints[0].cardA)->numberOfRunningActions(), 0u);
    EXPECT_EQ(label(), "earlier");
    EXPECT_EQ(table_->hintLabel->opacity(), 0);
    t_.advance(2.5f);
  }
}

TEST_F(TableHints, TheLevelOneTextsByPair) {
  struct Case {
    int x, y;
    const char* text;
  };
  // The larger value leads in whichever order the two are passed: 6 and 7 give "7 + 6". Matching
  // is exact, so the two spaces before 13 in most sums count. Three and four make 7 and give an
  // empty text.
  for (const Case& c : {Case{5, 5, "5 = 5"}, Case{1, 1, "A(1) = A(1)"}, Case{11, 11, "J(11) = J(11)"},
                        Case{12, 12, "Q(12) = Q(12)"}, Case{6, 7, "7 + 6 =  13"}, Case{5, 8, "8 + 5 =  13"},
                        Case{9, 4, "9 + 4 =  13"}, Case{3, 10, "10 + 3 =  13"}, Case{2, 11, "J(11) + 2 =  13"},
                        Case{12, 1, "Q(12) + A(1) = 13"}, Case{13, 0, "K = 13"}, Case{3, 4, ""}}) {
    EXPECT_EQ(mainScene::msAuxHintText(c.x, c.y), c.text) << c.x << " and " << c.y;
  }
  // The longest of the texts above, at 17 characters.
  EXPECT_EQ(mainScene::getLargerHintString(), "Q(12) + A(1) = 13");
}

TEST_F(TableHints, WithoutPairsTheStockThenTheRedealThenTheReshufflePointTheWay) {
  pmdEngine& game = t_.game();
  TableLayout withStock = noPair();
  // The back of the list is the top of the stock, so the six must jump and not the five.
  withStock.stock = {"5H", "6H"};
  t_.lay(withStock);
  ASSERT_TRUE(game.hints.empty());
  table_->msRunHint(0.0f);
  EXPECT_TRUE(jumping("6H")) << "the top of the stock";
  EXPECT_FALSE(jumping("5H"));
  EXPECT_EQ(label(), vwLocalizedStringS("abramaiscartas", ""));
  EXPECT_EQ(table_->hintCursor, 0);
  t_.advance(2.5f);

  t_.lay(noPair());
  // With the stock empty and 0 of 1 turns used, a redeal is still possible and comes before the
  // reshuffle.
  game.stockTurns = 0;
  game.maxStockTurns = 1;
  table_->msRunHint(0.0f);
  EXPECT_GT(table_->stockPlaceholder->numberOfRunningActions(), 0u);
  EXPECT_EQ(label(), vwLocalizedStringS("redeal", ""));
  t_.advance(2.5f);

  // Now 1 of 1 turns is used, which rules out the redeal and leaves the unused reshuffle as the
  // next way on.
  game.stockTurns = 1;
  game.shufflesUsed = 0;
  ASSERT_TRUE(game.pmdShuffleEnabled());
  table_->msRunHint(0.0f);
  EXPECT_GT(table_->btnStock->numberOfRunningActions(), 0u);
  EXPECT_EQ(label(), vwLocalizedStringS("shuffle", ""));
  EXPECT_EQ(table_->hintLabel->opacity(), 255);
}

TEST_F(TableHints, WithNoMovesLeftTheErrorSoundPlaysAndTheTableSaysSo) {
  pmdEngine& game = t_.game();
  t_.lay(noPair());
  // Turns used up and the one reshuffle spent: together with the empty stock and no pairs, every
  // earlier hint is ruled out.
  game.stockTurns = game.maxStockTurns;
  game.shufflesUsed = 1;
  table_->varSoundEnabled = true;
  // The audio engine is a shared instance, so sounds played before this point would otherwise
  // enter the count.
  engine::AudioEngine::instance().resetCounts();
  table_->msRunHint(0.0f);
  EXPECT_EQ(engine::AudioEngine::instance().playedCount("error.mp3"), 1);
  EXPECT_EQ(label(), vwLocalizedStringS("Semjogadas", ""));
  // A text equal to its key would mean the lookup found no translation.
  EXPECT_NE(label(), "Semjogadas");
  EXPECT_EQ(table_->hintLabel->opacity(), 255);
  EXPECT_EQ(table_->hintCursor, 0);
}

TEST_F(TableHints, ANegativeCursorShowsNothingButStillRearmsTheBlink) {
  t_.lay(twoPairs());
  table_->hintCursor = -1;
  table_->hintLabel->setString("before");
  table_->msRunHint(0.0f);
  EXPECT_EQ(label(), "before");
  EXPECT_EQ(table_->hintCursor, -1);
  // Holds only while help is on, which is how the fixture's table starts.
  EXPECT_TRUE(table_->isScheduled(mainScene::kBlinkKey));
}

TEST_F(TableHints, TheHintButtonBlinksAfterEightIdleSecondsOnlyWhenHelpIsOn) {
  // Help off comes second, on a table that has already blinked, so a timer or action left over
  // from the first pass would show up.
  for (const bool help : {true, false}) {
    SCOPED_TRACE(help ? "help on" : "help off");
    table_->dicaSelec = help;
    table_->msRunHint(0.0f);
    EXPECT_EQ(table_->isScheduled(mainScene::kBlinkKey), help);
    // The layout shows one of the two hint buttons; the blink must run on that one and leave the
    // other still.
    vwButton* visible = table_->btnHintLandscape->isVisible() ? table_->btnHintLandscape : table_->btnHintPortrait;
    vwButton* hidden = visible == table_->btnHintLandscape ? table_->btnHintPortrait : table_->btnHintLandscape;
    // The checks fall on either side of the eight seconds: nothing at 7.9, the blink at 8.1.
    t_.advance(7.9f);
    EXPECT_EQ(visible->numberOfRunningActions(), 0u);
    t_.advance(0.2f);
    EXPECT_EQ(visible->numberOfRunningActions(), help ? 1u : 0u);
    EXPECT_EQ(hidden->numberOfRunningActions(), 0u);
    t_.advance(0.5f);
    EXPECT_TRUE(visible->isVisible()) << "a blink leaves the button shown";
  }
}

TEST_F(TableHints, TheFirstTutorialHintComesAtOnceAndRepeatsEverySixSeconds) {
  t_.lay(twoPairs());
  table_->msRunFirstHint(0.0f);
  EXPECT_EQ(table_->hintCursor, 1);
  EXPECT_TRUE(table_->isScheduled(mainScene::kRunHintKey));
  t_.advance(5.9f);
  EXPECT_EQ(table_->hintCursor, 1);
  // Measured from the first call: 6.1 seconds here brings the second pair, and 12.1 below brings
  // the third hint, where the cursor wraps from 2 to the first pair and ends at 1.
  t_.advance(0.2f);
  EXPECT_EQ(table_->hintCursor, 2);
  t_.advance(6.0f);
  EXPECT_EQ(table_->hintCursor, 1) << "cycled back to the first pair";
}

}  // namespace

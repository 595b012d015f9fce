// Touch play on the table through the event dispatcher: taps on the stock,
// the waste piles and the pyramid, refused taps, drags onto partners and
// elsewhere, kings by drag, swipes on the stock, the double tap that undoes,
// and a whole small game won by touches alone.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/Classes/mainSceneTestSupport.h"

namespace {

using tabletest::TableFixture;
using tabletest::smallGame;
using testsupport::TableLayout;

// A full row under a covered apex: the apex card 3S is covered by 1 and 2.
TableLayout coveredApex() {
  TableLayout layout;
  layout.pyramid = {{0, "3S"}, {1, "DH"}, {2, "2C"}};
  layout.stock = {"4D", "5D"};
  layout.trash1 = {"JC"};
  return layout;
}

class TablePlay : public testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }

  [[nodiscard]] bool inRemoved(const std::string& name) { return t_.card(name).place == PLACE_REMOVED; }

  TableFixture t_;
  mainScene* table_ = nullptr;
};

TEST_F(TablePlay, ATapOnTheEmptyTableChangesNothingAndTwoQuickOnesUndo) {
  t_.lay(smallGame());
  // Beside the apex, where no card ever lies.
  const engine::Vec2 empty(table_->pyramidRects[0].origin.x - 2.0f * table_->varCardSize.width,
                           table_->pyramidRects[0].maxY() - 2.0f);
  t_.tap(t_.centre(table_->stockFanRect));  // the queen goes to waste 1
  t_.settle();
  ASSERT_EQ(t_.card("QD").place, PLACE_TRASH1);

  table_->varLastTouchLocation = empty;
  EXPECT_FALSE(table_->onTouchProcessor());
  EXPECT_EQ(t_.card("QD").place, PLACE_TRASH1);

  t_.tap(empty);
  t_.advance(0.15f);
  t_.tap(empty);
  t_.settle();
  EXPECT_EQ(t_.card("QD").place, PLACE_STOCK);
}

TEST_F(TablePlay, TappingTwoPartnersRemovesThemAndTheSpritesFlyAway) {
  t_.lay(smallGame());
  t_.tapCard(21);
  t_.settle();
  EXPECT_TRUE(t_.card("5S").selected);
  t_.tapCard(22);
  t_.settle();
  EXPECT_TRUE(inRemoved("5S"));
  EXPECT_TRUE(inRemoved("8H"));
  EXPECT_EQ(t_.spriteOf("8H")->position(), table_->removedRect.origin);
  EXPECT_EQ(table_->hintCursor, 0);
}

TEST_F(TablePlay, ARefusedTapLeavesTheCardInPlaceAtItsDrawingOrder) {
  t_.lay(coveredApex());
  vkCardsController* apex = t_.spriteOf("3S");
  const engine::Vec2 place = apex->position();
  // The apex's top edge peeks out above the row in front of it.
  const engine::Rect& rect = table_->pyramidRects[0];
  t_.tap({rect.midX(), rect.maxY() - 2.0f});
  t_.settle();
  EXPECT_FALSE(t_.card("3S").selected);
  EXPECT_EQ(t_.card("3S").place, PLACE_PYRAMID);
  EXPECT_EQ(apex->position(), place);
  EXPECT_EQ(apex->localZOrder(), table_->slotZOrder[0]);
}

TEST_F(TablePlay, DraggingACoveredCardDoesNothing) {
  t_.lay(coveredApex());
  vkCardsController* apex = t_.spriteOf("3S");
  const engine::Rect& rect = table_->pyramidRects[0];
  const engine::Vec2 place = apex->position();
  t_.fx().touchBegan(1, {rect.midX(), rect.maxY() - 2.0f});
  t_.advance(0.2f);
  for (float dy : {-40.0f, -60.0f, -90.0f}) t_.fx().touchMoved(1, {rect.midX() + 80.0f, rect.maxY() + dy});
  EXPECT_EQ(table_->draggedCard, nullptr);
  EXPECT_EQ(apex->position(), place);
  t_.fx().touchEnded(1, {rect.midX() + 80.0f, rect.maxY() - 90.0f});
  t_.settle();
  EXPECT_EQ(t_.card("3S").place, PLACE_PYRAMID);
  EXPECT_EQ(apex->position(), place);
}

TEST_F(TablePlay, ADropOnACardThatDoesNotPairMakesNoMoveAndTheCardFliesBack) {
  t_.lay(smallGame());
  vkCardsController* five = t_.spriteOf("5S");
  const engine::Vec2 place = five->position();
  t_.drag(t_.slotPoint(21), t_.slotPoint(23));  // 5 onto 6
  EXPECT_EQ(table_->draggedCard, five);
  t_.settle();
  EXPECT_EQ(t_.card("5S").place, PLACE_PYRAMID);
  EXPECT_EQ(t_.card("6C").place, PLACE_PYRAMID);
  EXPECT_EQ(five->position(), place);
  EXPECT_FALSE(t_.spriteOf("6C")->cdGetSelected());
}

TEST_F(TablePlay, ADropOnItsPartnerHighlightsItAndRemovesThePair) {
  t_.lay(smallGame());
  const engine::Vec2 partner = t_.slotPoint(24);
  t_.fx().touchBegan(1, t_.slotPoint(23));
  t_.advance(0.2f);
  const engine::Vec2 nudge(t_.slotPoint(23).x + 30.0f, t_.slotPoint(23).y + 30.0f);
  t_.fx().touchMoved(1, nudge);
  t_.fx().touchMoved(1, nudge);
  t_.fx().touchMoved(1, partner);
  vkCardsController* six = t_.spriteOf("6C");
  EXPECT_EQ(table_->draggedCard, six);
  EXPECT_EQ(six->localZOrder(), 50);
  EXPECT_EQ(six->position(), engine::Vec2(partner.x - table_->varCardSize.width / 2.0f, partner.y));
  EXPECT_EQ(table_->dropTarget, t_.spriteOf("7D"));
  EXPECT_TRUE(t_.spriteOf("7D")->cdGetSelected());
  t_.fx().touchEnded(1, partner);
  t_.settle();
  EXPECT_TRUE(inRemoved("6C"));
  EXPECT_TRUE(inRemoved("7D"));
  EXPECT_FALSE(t_.spriteOf("7D")->cdGetSelected());
}

TEST_F(TablePlay, AKingReleasedAnywhereIsRemoved) {
  t_.lay(smallGame());
  const engine::Vec2 far(t_.slotPoint(25).x, t_.slotPoint(25).y + 3.0f * table_->varCardSize.height);
  t_.drag(t_.slotPoint(25), far);
  t_.settle();
  EXPECT_TRUE(inRemoved("KS"));
}

TEST_F(TablePlay, ASwipeOnTheStockDealsAndOneLeavingItDoesNot) {
  t_.lay(smallGame());
  const engine::Rect stock = table_->stockFanRect;
  t_.drag(t_.centre(stock), t_.centre(stock));
  t_.settle();
  EXPECT_EQ(t_.card("QD").place, PLACE_TRASH1);

  t_.lay(smallGame());
  t_.drag(t_.centre(stock), t_.slotPoint(0));
  t_.settle();
  EXPECT_EQ(t_.card("QD").place, PLACE_STOCK);
}

TEST_F(TablePlay, ACoveredCardTappedLeavesNoSelectionOrHighlightBehind) {
  // The three in slot 15 is covered only by its partner, the ten in slot 21;
  // the eight on waste pile 1 pairs with the five.
  TableLayout layout;
  layout.pyramid = {{0, "AS"}, {15, "3H"}, {21, "DS"}, {23, "5C"}};
  layout.trash1 = {"8D"};
  table_->dicaSelec = true;
  const auto looksClean = [this] {
    for (const vkCardsController* card : table_->varDeck)
      if (card->cdGetSelected() || card->varHighlighted) return false;
    return true;
  };
  struct Case {
    const char* first;  // what is tapped before the covered three
    bool paired;        // the three and the ten are gone after the tap
  };
  for (const Case& c : {Case{"nothing", false}, Case{"the five", false}, Case{"the eight", false}, Case{"the ten", true}}) {
    SCOPED_TRACE(c.first);
    t_.lay(layout);
    if (c.first == std::string("the five")) t_.tapCard(23);
    if (c.first == std::string("the eight")) t_.tap(t_.centre(table_->waste1Rect));
    if (c.first == std::string("the ten")) t_.tapCard(21);
    t_.settle();
    t_.tapCard(15);
    t_.settle();
    EXPECT_EQ(inRemoved("3H"), c.paired);
    EXPECT_EQ(inRemoved("DS"), c.paired);
    EXPECT_EQ(t_.game().selectedCard, nullptr);
    EXPECT_TRUE(looksClean());
  }
}

TEST_F(TablePlay, EveryTapOnTheStockTurnsCardsHoweverFewAreLeft) {
  TableLayout layout;
  layout.pyramid = {{0, "KS"}};
  for (const char* name : {"AH", "2H", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "DH", "JH"}) layout.stock.push_back(name);
  t_.lay(layout);
  while (!t_.game().stock.empty()) {
    const size_t before = t_.game().stock.size();
    // Where the player sees the top card.
    const engine::Rect top = table_->msAuxSpriteOf(t_.game().stock.back())->boundingBox();
    t_.tap(t_.centre(top));
    t_.advance(0.8f);
    ASSERT_EQ(t_.game().stock.size(), before > 1 ? before - 2 : 0) << "with " << before << " in the stock";
  }
}

TEST_F(TablePlay, AWholeGameIsWonByTouchesAlone) {
  t_.lay(smallGame());
  t_.tap(t_.centre(table_->stockFanRect));  // QD onto waste 1
  t_.settle();
  t_.tapCard(21);  // 5 + 8
  t_.settle();
  t_.tapCard(22);
  t_.settle();
  t_.drag(t_.slotPoint(23), t_.slotPoint(24));  // 6 + 7 by drag
  t_.settle();
  t_.tapCard(25);  // the king alone
  t_.settle();
  t_.tapCard(26);  // 4 + 9
  t_.settle();
  t_.tapCard(27);
  t_.settle();
  t_.tap(t_.centre(table_->waste1Rect));  // Q + A
  t_.settle();
  t_.tapCard(0);
  t_.advance(0.05f);
  EXPECT_TRUE(table_->engine->pmdCheckForVictory());
  EXPECT_TRUE(table_->isScheduled("msMenuShowVitoria"));
  for (const PyramidSlot& slot : table_->engine->pyramid) EXPECT_EQ(slot.card, nullptr);
  EXPECT_GT(table_->engine->pontos, 0);
}

}  // namespace

namespace {

// The whole fanned stock takes the tap, at every shape and both arrangements:
// the bottom card's edge at the far end, the middle of the fan and the top card.
TEST(StockTap, AnywhereOnTheFannedPileTurnsTheStock) {
  const engine::Size screens[] = {{1024, 768}, {768, 1024}, {1440, 960}, {960, 1440},
                                  {1920, 1080}, {1080, 1920}, {2340, 1080}, {1080, 2340}};
  for (const engine::Size screen : screens) {
    for (const int organizacao : {1, 2}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height)) +
                   " org " + std::to_string(organizacao));
      TableFixture t(static_cast<int>(screen.width), static_cast<int>(screen.height));
      t.settings().setBoolForKey("showtutorial", true);
      mainScene* table = t.createStarted();
      ASSERT_NE(table, nullptr);
      table->organizacao = organizacao;
      table->msDoLayout(0.0f);
      t.settle();
      TableLayout layout;
      layout.pyramid = {{0, "KS"}};
      for (const char* name : {"AH", "2H", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "DH", "JH", "QH", "AC", "2C",
                               "3C", "4C", "5C", "6C", "7C", "8C"})
        layout.stock.push_back(name);
      t.lay(layout);
      const engine::Rect fan = table->stockFanRect;
      const engine::Rect top = table->msAuxSpriteOf(t.game().stock.back())->boundingBox();
      // The corner of the fan farthest from the top card: the bottom card's strip no other card covers.
      engine::Vec2 farEnd;
      float farthest = -1.0f;
      for (const engine::Vec2 corner : {engine::Vec2(fan.minX() + 2.0f, fan.minY() + 2.0f),
                                        engine::Vec2(fan.maxX() - 2.0f, fan.minY() + 2.0f),
                                        engine::Vec2(fan.minX() + 2.0f, fan.maxY() - 2.0f),
                                        engine::Vec2(fan.maxX() - 2.0f, fan.maxY() - 2.0f)}) {
        const float distance = std::hypot(corner.x - top.midX(), corner.y - top.midY());
        if (distance > farthest) {
          farthest = distance;
          farEnd = corner;
        }
      }
      ASSERT_TRUE(table->msAuxSpriteOf(t.game().stock.front())->boundingBox().containsPoint(farEnd));
      for (const engine::Vec2 at : {farEnd, TableFixture::centre(fan), TableFixture::centre(top)}) {
        const size_t before = t.game().stock.size();
        t.tap(at);
        t.settle();
        EXPECT_EQ(t.game().stock.size(), before - 2) << "a tap at " << at.x << ", " << at.y;
      }
    }
  }
}

}  // namespace

// The redraw of the table: every sprite at its card's place with its drawing
// order and looks, the fanned stock, labels, records, the gain and the badge.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/Classes/mainSceneTestSupport.h"
#include "platform/sdl/HeadlessBackend.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"

namespace {

using tabletest::TableFixture;
using testsupport::TableLayout;

// Lays out the whole deck, 28 cards in the pyramid and 24 in the stock, with none on the wastes. A
// code is rank then suit, with D as the rank for ten, so "DS" is the ten of spades and "DD" the
// ten of diamonds.
TableLayout fullStock() {
  TableLayout layout;
  const char* pyramid[] = {"AS", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "DS", "JS", "QS", "KS", "AH",
                           "2H", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "DH", "JH", "QH", "KH", "AC", "2C"};
  for (int slot = 0; slot < 28; ++slot) layout.pyramid[slot] = pyramid[slot];
  // The last entry is the top of the stock, here the king of diamonds.
  layout.stock = {"3C", "4C", "5C", "6C", "7C", "8C", "9C", "DC", "JC", "QC", "KC", "AD",
                  "2D", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "DD", "JD", "QD", "KD"};
  return layout;
}

// Starts a table for tests that set the game's state by hand, call msDoMoveElements and then read
// the sprites and labels.
class TableRedraw : public testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }
  TableFixture t_;
  mainScene* table_ = nullptr;
};

TEST_F(TableRedraw, EveryCardReachesItsPlaceWithItsDrawingOrderAndFace) {
  t_.lay(fullStock());
  const pmdEngine& game = *table_->engine;
  for (int slot = 0; slot < 28; ++slot) {
    const Card* card = game.pyramid[static_cast<size_t>(slot)].card;
    // A card's id is its index in varDeck, which is how the test gets from the game's card to its
    // sprite.
    vkCardsController* sprite = table_->varDeck[static_cast<size_t>(card->id)];
    EXPECT_EQ(sprite->position(), table_->pyramidRects[static_cast<size_t>(slot)].origin) << slot;
    EXPECT_EQ(sprite->localZOrder(), table_->slotZOrder[static_cast<size_t>(slot)]) << slot;
    EXPECT_FALSE(sprite->cdIsFlipped()) << slot;
    EXPECT_EQ(table_->slotPlaceholders[static_cast<size_t>(slot)]->position(),
              table_->pyramidRects[static_cast<size_t>(slot)].origin);
  }
  for (size_t i = 0; i < game.stock.size(); ++i) {
    vkCardsController* sprite = table_->varDeck[static_cast<size_t>(game.stock[i]->id)];
    EXPECT_TRUE(sprite->cdIsFlipped()) << i;
    // Stock cards are drawn from 10 upwards, so the 24 cards take 10 to 33 with the top card in
    // front, and the placeholder at 1 stays beneath them.
    EXPECT_EQ(sprite->localZOrder(), static_cast<int>(i) + 10) << i;
  }
  EXPECT_EQ(table_->stockPlaceholder->localZOrder(), 1);
  EXPECT_EQ(table_->stockPlaceholder->position(), table_->stockRect.origin);
  EXPECT_EQ(table_->waste2Placeholder->position(), table_->waste2Rect.origin);

  // A second redraw with nothing changed animates nothing.
  table_->msDoMoveElements(0.0f);
  // A card already at its place must not be sent there again; otherwise each redraw would restart
  // the movements.
  for (const PyramidSlot& slot : game.pyramid)
    EXPECT_EQ(table_->varDeck[static_cast<size_t>(slot.card->id)]->numberOfRunningActions(), 0u);
}

TEST_F(TableRedraw, TwentyFourStockCardsFanOverTwentyThreeSteps) {
  t_.lay(fullStock());
  const pmdEngine& game = *table_->engine;
  ASSERT_EQ(game.stock.size(), 24u);
  const engine::Vec2 first = table_->varDeck[static_cast<size_t>(game.stock.front()->id)]->position();
  const engine::Vec2 last = table_->varDeck[static_cast<size_t>(game.stock.back()->id)]->position();
  const engine::Vec2 second = table_->varDeck[static_cast<size_t>(game.stock[1]->id)]->position();
  EXPECT_EQ(first, table_->stockRect.origin);
  const float step = first.y - second.y;  // landscape: downwards
  // The fan reaches one pyramid row step (slot 20 to slot 27, the right ends of the last two rows)
  // plus a tenth of a card, shared by 23 gaps. With a card height of 115.2 and a row step of 80.64
  // that is 92.16 / 23, about 4.007.
  const float expectedStep = (0.1f * table_->varCardSize.height + table_->pyramidRects[20].origin.y -
                              table_->pyramidRects[27].origin.y) /
                             23.0f;
  EXPECT_NEAR(step, expectedStep, 1e-3f);
  EXPECT_NEAR(first.y - last.y, 23.0f * expectedStep, 1e-2f);
  EXPECT_EQ(first.x, last.x);
  // The fan opens downwards and an origin is a lower corner, so the fan's origin is that of the
  // last card, and its height is one card plus the distance covered.
  EXPECT_EQ(table_->stockFanRect.origin, last);
  EXPECT_NEAR(table_->stockFanRect.size.height, table_->varCardSize.height + (first.y - last.y), 1e-2f);

  // An empty stock: the fan is the stock itself, the reload picture while a rebuild remains.
  TableLayout empty = fullStock();
  empty.stock.clear();
  // One rebuild allowed and none used, set before lay() so that its redraw already sees it. With
  // stockTurns at 1 further down, none remains and the placeholder turns back.
  table_->engine->maxStockTurns = 1;
  table_->engine->stockTurns = 0;
  t_.lay(empty);
  EXPECT_EQ(table_->stockFanRect, table_->stockRect);
  EXPECT_TRUE(table_->stockPlaceholder->cdIsFlipped());
  table_->engine->stockTurns = 1;
  table_->msDoMoveElements(0.0f);
  EXPECT_FALSE(table_->stockPlaceholder->cdIsFlipped());
}

TEST_F(TableRedraw, CoveredCardsAreGreyedAndPartnersHighlightedOnlyWithHighlighting) {
  TableLayout layout;
  // Slot 0 is covered by slots 1 and 2, and slot 1 by slot 3. The 2 of clubs in slot 2 has nothing
  // on it, so it is free to pair with the jack: 11 + 2 = 13.
  layout.pyramid = {{0, "3S"}, {1, "DH"}, {2, "2C"}, {3, "AH"}};
  layout.trash1 = {"JC"};
  t_.lay(layout);
  table_->engine->pmdTrahs1Click();  // the jack, selected: the 2 is its partner
  table_->engine->pmdFindHints();
  ASSERT_FALSE(table_->engine->clickHints.empty());

  struct Case {
    bool dicaSelec;
    bool apexEnabled;
    bool partnerHighlighted;
  };
  // The same position is redrawn with highlighting on and then off, so the second case also shows
  // that the grey and the highlight are taken away again.
  for (const Case& c : {Case{true, false, true}, Case{false, true, false}}) {
    table_->dicaSelec = c.dicaSelec;
    table_->msDoMoveElements(0.0f);
    EXPECT_EQ(t_.spriteOf("3S")->varEnabled, c.apexEnabled) << c.dicaSelec;
    EXPECT_EQ(t_.spriteOf("2C")->varHighlighted, c.partnerHighlighted) << c.dicaSelec;
    EXPECT_TRUE(t_.spriteOf("JC")->cdGetSelected());
  }
}

TEST_F(TableRedraw, TheGainShowsOnlyWhenThePointsRise) {
  TableLayout layout;
  layout.pyramid = {{21, "5S"}, {22, "8H"}, {23, "KS"}};
  t_.lay(layout);
  EXPECT_EQ(table_->gainLabel->opacity(), 0);
  // A king counts 13 by itself, so a single click removes it and scores with no partner.
  table_->engine->pmdPyramidClick(23);  // the king
  table_->msDoMoveElements(0.0f);
  const int64_t points = table_->engine->pontos;
  ASSERT_GT(points, 0);
  EXPECT_EQ(table_->gainLabel->string(), "+" + std::to_string(points));
  // Read before time advances, so this is the opacity at which the gain appears; after 1.5 seconds
  // it has faded to nothing.
  EXPECT_EQ(table_->gainLabel->opacity(), 180);
  EXPECT_EQ(table_->gamePointsLabel->string(), std::to_string(points));
  t_.advance(1.5f);
  EXPECT_EQ(table_->gainLabel->opacity(), 0);

  table_->engine->pmdUndoRestore();
  table_->msDoMoveElements(0.0f);
  EXPECT_EQ(table_->gainLabel->opacity(), 0);
  // An undo lowers the points without showing a gain, but the remembered value must follow them
  // down, or the next gain would be measured from points no longer held.
  EXPECT_EQ(table_->lastShownGamePoints, table_->engine->pontos);
}

TEST_F(TableRedraw, TheBadgeFollowsTheGameNumberOfTheRun) {
  // The pairs sit on both sides of each threshold: level 1 starts at 5, level 2 at 10, level 3 at
  // 50 and level 4 at 100. The final 3 checks that the badge also goes back down.
  const std::pair<int64_t, int> cases[] = {{1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {49, 2}, {50, 3}, {99, 3},
                                           {100, 4}, {1000, 4}, {3, 0}};
  for (const auto& [partidas, level] : cases) {
    table_->engine->partidas = partidas;
    table_->msDoMoveElements(0.0f);
    EXPECT_EQ(table_->badgeSprite->tag(), level) << partidas;
    EXPECT_EQ(table_->badgeCountLabel->string(), std::to_string(partidas));
  }
}

TEST_F(TableRedraw, RecordsPutTheStarOnTheSideOfTheScreenEdge) {
  table_->maxPartidaPontos = 1234.0;
  // One record per level, with level 1 at index 0, so level 2 shows 60. The records are doubles,
  // yet the label must show no decimals.
  table_->maxPontos = {50.0, 60.0, 70.0};
  table_->engine->level = 2;
  table_->organizacao = 1;
  table_->msDoMoveElements(0.0f);
  EXPECT_EQ(table_->gameRecordLabel->string(), "1234 \u2605");
  EXPECT_EQ(table_->levelRecordLabel->string(), "60 \u2605");
  table_->organizacao = 2;
  table_->msDoMoveElements(0.0f);
  EXPECT_EQ(table_->gameRecordLabel->string(), "\u2605 1234");
}

TEST_F(TableRedraw, ARemovedCardWithTheWrongPlaceIsRepairedAndDisabled) {
  Card& ace = t_.card("AS");
  // The opening deal has the ace in play, so a layout that names just the 2 of spades is used to
  // get it off the table.
  if (ace.place != PLACE_REMOVED) {
    TableLayout layout;
    layout.pyramid = {{0, "2S"}};
    t_.lay(layout);
  }
  ASSERT_EQ(ace.place, PLACE_REMOVED);
  // Sets the card's place at odds with the piles, none of which holds it; the redraw must go by
  // the piles and correct the place.
  ace.place = PLACE_STOCK;
  table_->msDoMoveElements(0.0f);
  EXPECT_EQ(ace.place, PLACE_REMOVED);
  EXPECT_FALSE(t_.spriteOf("AS")->varEnabled);
  t_.settle();
  EXPECT_EQ(t_.spriteOf("AS")->position(), table_->removedRect.origin);
}

}  // namespace

namespace {

// Mid-game looks on a real-size table: a selected card, its highlighted
// partners, a removed pair and the gain. The picture changes with every
// move; with PYRAMID_TABLE_SHOTS set to a folder the frames are kept there,
// drawn at full size (small ones otherwise, to keep the test quick).
TEST(TableRender, AMidGameTableShowsEveryMoveInTheNextFrame) {
  const bool keep = std::getenv("PYRAMID_TABLE_SHOTS") != nullptr;
  const int longSide = keep ? 1920 : 640;
  const int shortSide = keep ? 1080 : 360;
  for (const auto& [width, height] : {std::pair{longSide, shortSide}, std::pair{shortSide, longSide}}) {
    TableFixture t(width, height);
    t.settings().setBoolForKey("showtutorial", true);
    ASSERT_NE(t.createStarted(), nullptr);
    mainScene* table = t.table();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const char* folder = std::getenv("PYRAMID_TABLE_SHOTS");
    auto shot = [&](const std::string& name) {
      engine::Image image = t.fx().screenshot();
      if (folder) sdl::savePng(image, std::string(folder) + "/" + name + "-" + size + ".png");
      return image.rgba;
    };
    const auto dealt = shot("dealt");
    // Select a free base-row card with a partner, if the deal has one.
    const pmdEngine& game = *table->engine;
    int slot = -1;
    // A hint with the same card on both sides needs no partner, so the search takes the first one
    // with two different cards whose first card lies in the pyramid.
    for (const HINTS& hint : game.hints)
      if (hint.cardA != hint.cardB && hint.cardA->place == PLACE_PYRAMID) {
        slot = static_cast<int>(hint.cardA->index);
        break;
      }
    if (slot < 0) GTEST_SKIP() << "the deal has no pyramid pair";
    t.tapCard(slot);
    t.settle();
    const auto selected = shot("selected");
    EXPECT_NE(selected, dealt);
    ASSERT_FALSE(game.clickHints.empty());
    const Card* partner = game.clickHints.front();
    // The partner may lie in the pyramid or on top of either waste, and each place is tapped in
    // its own way.
    if (partner->place == PLACE_PYRAMID)
      t.tapCard(static_cast<int>(partner->index));
    else
      t.tap(t.centre(partner->place == PLACE_TRASH1 ? table->waste1Rect : table->waste2Rect));
    // Stops partway through the removal, while the gain can still be seen; settling first would
    // let it fade before the picture is taken.
    t.advance(0.3f);
    const auto removing = shot("removing");
    EXPECT_NE(removing, selected);
    EXPECT_GT(table->gainLabel->opacity(), 0);
    t.settle();
    shot("removed");
  }
}

}  // namespace

namespace {

// The deck sprite drawn front-most at a point of the table, or null.
const vkCardsController* frontCardAt(const mainScene& table, engine::Vec2 point) {
  // The children come in drawing order, so the last match is the one in front. Cards with a
  // negative index stand for no card of the deck and are passed over, as are hidden ones.
  const vkCardsController* front = nullptr;
  for (const engine::Node* child : table.children()) {  // in drawing order
    const auto* card = dynamic_cast<const vkCardsController*>(child);
    if (!card || !card->isVisible() || card->varCardIndex < 0) continue;
    if (card->boundingBox().containsPoint(point)) front = card;
  }
  return front;
}

// Each pile's top card in the game is the one drawn on top of it on screen.
void expectTopCardsOnTop(const mainScene& table, const std::string& when) {
  // Looks at the centre of the box of each pile's top card and expects that same card in front
  // there. An empty pile has nothing to compare, and a failed assertion leaves just the check of
  // that pile.
  const pmdEngine& game = *table.engine;
  const auto check = [&](const std::vector<Card*>& pile, const char* name) {
    if (pile.empty()) return;
    const vkCardsController* top = table.msAuxSpriteOf(pile.back());
    const engine::Rect box = top->boundingBox();
    const vkCardsController* drawn = frontCardAt(table, {box.midX(), box.midY()});
    ASSERT_NE(drawn, nullptr) << name << " " << when;
    EXPECT_EQ(drawn->varCardIndex, pile.back()->id)
        << name << " " << when << ": card " << drawn->varCardIndex << " is drawn over the top card " << pile.back()->id;
  };
  check(game.trash1, "waste 1");
  check(game.trash2, "waste 2");
  check(game.stock, "the stock");
}

// The parameter is the screen size, so the same play runs on a landscape and on a portrait table.
class PileTops : public testing::TestWithParam<engine::Size> {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }
  TableFixture t_{static_cast<int>(GetParam().width), static_cast<int>(GetParam().height)};
  mainScene* table_ = nullptr;
};

TEST_P(PileTops, TheTopCardOfEachPileIsDrawnOnTopThroughRedrawsAndUndo) {
  TableLayout layout;
  layout.pyramid = {{0, "KS"}, {21, "5S"}, {22, "8H"}};
  layout.stock = {"AD", "2D", "3D", "4D", "5D", "6D", "7D", "8D"};
  layout.trash1 = {"AC", "2C", "3C"};
  layout.trash2 = {"4C", "5C", "8C"};
  t_.lay(layout);
  expectTopCardsOnTop(*table_, "after the first redraw");
  t_.tap(TableFixture::centre(table_->stockFanRect));  // 8D onto waste 1, 7D onto waste 2
  t_.settle();
  // The tap turned two cards, one to each waste: the stock goes from 8 to 6 and waste 1 from 3 to
  // 4, with the 8 of diamonds on top.
  ASSERT_EQ(table_->engine->trash1.size(), 4u);
  expectTopCardsOnTop(*table_, "after a turn");
  t_.tapCard(21);  // 5S with the 8D on waste 1
  t_.settle();
  t_.tap(TableFixture::centre(table_->waste1Rect));
  t_.settle();
  // The 5 and the 8 make 13 and leave together, which uncovers the 3 of clubs; the sprite in front
  // must now be that one.
  ASSERT_EQ(table_->engine->trash1.size(), 3u);
  expectTopCardsOnTop(*table_, "after a pair with waste 1");
  table_->msDoMoveElements(0.0f);  // a redraw with nothing changed
  t_.settle();
  expectTopCardsOnTop(*table_, "after a second redraw");
  // The first undo brings back the pair and the second the turn, after which the stock holds its 8
  // cards again. Cards coming back onto a pile must also be drawn over those already there.
  for (const char* step : {"after one undo", "after two undos"}) {
    table_->msAuxUndoGame(0.0f);
    t_.settle();
    expectTopCardsOnTop(*table_, step);
  }
  EXPECT_EQ(table_->engine->stock.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PileTops, testing::Values(engine::Size(480, 320), engine::Size(320, 480)));

}  // namespace

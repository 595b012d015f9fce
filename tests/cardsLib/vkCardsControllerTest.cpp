// vkCardsController on a headless scene with the baked card sheets: images
// per kind, orientation and size, the two-half turn, selection, halo,
// wobble, the saved drawing order, opacity and the freeing of fronts.
#include "cardsLib/vkCardsController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/Mat4.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/CardsFixture.h"
#include "tests/support/EngineLogCapture.h"

namespace {

using testsupport::CaptureStdout;
using testsupport::CardsFixture;

// The tests drive a vkCardsController through its own calls and read the outcome from its fields:
// which image pointer is current, which frame it shows, its visibility, scale, opacity and drawing
// order. CardSprite gives a test a table with the sheets loaded, and tableCard puts a card on it
// that is given its orientation and then its size. Turns and wobbles run on engine time, so such a
// test starts the action, moves the clock with table_.advance and looks at the card at chosen
// moments. Tests that need an emptied frame cache from the start, or that end the process, stand
// outside the fixture.
constexpr int kLandscape = 1004;
// A card that has been given neither of the two codes holds -1, which is a third state with its
// own choice of back.
constexpr int kPortrait = 1005;

// The test framework builds a new fixture object for each test, so cards and positions do not
// carry over from one test to the next.
class CardSprite : public testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so a missing sheet is reported
  // once and not as a row of null images.
  void SetUp() override { ASSERT_TRUE(table_.sheetsLoaded()); }

  // A card on stage, in landscape, sized like a table card.
  vkCardsController* tableCard(int suit, int value) {
    // EXPECT with an explicit return is used because the ASSERT macros return without a value,
    // which does not compile in a function that returns a pointer.
    vkCardsController* card = table_.addCard(suit, value);
    EXPECT_NE(card, nullptr);
    if (!card) return nullptr;
    // The orientation comes before the size, so the size is applied with the landscape front and
    // back already current.
    card->cdSetCardOrientation(kLandscape);
    card->cdSetSize(engine::Size(60, 84));
    return card;
  }

  // The table is 480 wide and 320 high; tests that place a card choose points inside it.
  CardsFixture table_{480, 320};
};

// The on-screen box of an image (its 3-D turn included).
engine::Rect screenBox(const engine::Node* image) {
  // The content box goes through the full node-to-world transform and comes back as an upright
  // rectangle. A turn about the vertical axis therefore shows as a smaller width, and one about
  // the horizontal axis as a smaller height.
  return engine::transformRect(image->nodeToWorldTransform(),
                               engine::Rect(0, 0, image->contentSize().width, image->contentSize().height));
}

// Compares the frame held by the sprite with the one the cache returns for the name. A null sprite
// counts as not showing it, so a missing image fails the check and does not crash the test.
bool showsFrame(const engine::Sprite* sprite, const std::string& name) {
  return sprite && sprite->spriteFrame() == engine::SpriteFrameCache::instance().spriteFrameByName(name);
}

// Suits 0 to 3 give the letters s, h, c and d; ranks 1 to 10 are written as numbers and 11 to 13
// as j, q and k. Suit 3 with rank 12 gives "dq.png", and "p_dq.png" in portrait. Placeholder kinds
// have a fixed name with no suit letter.
TEST(CardImageNames, FollowTheSuitLetterAndRank) {
  const struct {
    int suit;
    int value;
    const char* landscape;
    const char* portrait;
  } cases[] = {{1, 1, "h1.png", "p_h1.png"},
               {0, 11, "sj.png", "p_sj.png"},
               {3, 13, "dk.png", "p_dk.png"},
               {3, 12, "dq.png", "p_dq.png"},
               {2, 10, "c10.png", "p_c10.png"},
               {0, vkCardsController::CARD_EMPTY, "empty.png", "p_empty.png"},
               {0, vkCardsController::CARD_EMPTY_DECK, "empty_deck.png", "p_empty_deck.png"},
               {0, vkCardsController::CARD_EMPTY_ACE, "empty_ace.png", "p_empty_ace.png"},
               {0, vkCardsController::CARD_EMPTY_TEMP, "empty_temp.png", "p_empty_temp.png"}};
  for (const auto& c : cases) {
    // The landscape name labels a failure, since both checks run for every row of the table.
    SCOPED_TRACE(c.landscape);
    EXPECT_EQ(vkCardsController::cdFrontImageName(c.suit, c.value, false), c.landscape);
    EXPECT_EQ(vkCardsController::cdFrontImageName(c.suit, c.value, true), c.portrait);
  }
}

// Calls Create directly and sets no orientation or size, so the checks see the state that creation
// alone leaves.
TEST_F(CardSprite, CreationShowsTheLandscapeFrontAndHoldsThePortraitBack) {
  vkCardsController* card = vkCardsController::Create(1, 1, engine::Rect(30, 40, 50, 50), 3);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(showsFrame(card->varFrontLandscape, "h1.png"));
  EXPECT_TRUE(showsFrame(card->varFrontPortrait, "p_h1.png"));
  // With no orientation set, front and back disagree on purpose of the check: the current front is
  // the landscape image while the current back is the portrait one.
  EXPECT_EQ(card->varFront, card->varFrontLandscape);
  EXPECT_TRUE(card->varFront->isVisible());
  EXPECT_FALSE(card->varFrontPortrait->isVisible());
  // Orientation -1 picks the portrait back; face up, it is hidden.
  EXPECT_EQ(card->varOrientation, -1);
  EXPECT_EQ(card->varBack, card->varBackPortrait);
  EXPECT_TRUE(showsFrame(card->varBackPortrait, "p_back_3.png"));
  EXPECT_TRUE(showsFrame(card->varBackLandscape, "back_3.png"));
  EXPECT_FALSE(card->varBack->isVisible());
  EXPECT_EQ(card->tag(), vkCardsController::kCardTag);
  // Only the origin of the rectangle shows up here: (30, 40) becomes the position.
  EXPECT_EQ(card->position(), engine::Vec2(30, 40));
  EXPECT_EQ(card->varOpacity, 255);
  for (engine::Sprite* overlay :
       {card->varSelectionLandscape, card->varSelectionPortrait, card->varTipLandscape, card->varTipPortrait}) {
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    // Order 8 keeps selection and halo above the fronts, which are drawn at 4 and 5.
    EXPECT_EQ(overlay->localZOrder(), 8);
  }
  // Every image covers the card's box from its bottom-left corner.
  EXPECT_EQ(card->varFront->anchorPoint(), engine::Vec2(0.5f, 0.0f));
  // The anchor is at half the width, so placing x at half the width puts the left edge at 0: for a
  // width of 60, 30 - 0.5 * 60 = 0.
  EXPECT_FLOAT_EQ(card->varFront->position().x, card->varFront->contentSize().width * 0.5f);
}

// The four kinds differ in what they carry: the empty place and the stock marker have selection
// and halo images, the other two have none, and the stock marker alone has a back.
TEST_F(CardSprite, PlaceholdersGetTheirMarkersAndOpacity100) {
  const struct {
    int kind;
    bool overlays;
    const char* back;
  } cases[] = {{vkCardsController::CARD_EMPTY, true, nullptr},
               {vkCardsController::CARD_EMPTY_DECK, true, "p_empty_deck_reload.png"},
               {vkCardsController::CARD_EMPTY_ACE, false, nullptr},
               {vkCardsController::CARD_EMPTY_TEMP, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Placeholders take any suit.
    vkCardsController* card = vkCardsController::Create(9, c.kind, engine::Rect(0, 0, 50, 50), 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->opacity(), 100);
    EXPECT_EQ(card->varFront->opacity(), 100);
    // Comparing the null test with the flag covers both cases in one line: images present where
    // expected, and pointers left null elsewhere.
    EXPECT_EQ(card->varSelectionLandscape != nullptr, c.overlays);
    EXPECT_EQ(card->varTipPortrait != nullptr, c.overlays);
    if (c.back) {
      EXPECT_TRUE(showsFrame(card->varBack, c.back));
    } else {
      EXPECT_EQ(card->varBack, nullptr);
    }
    // The stock marker keeps its reload image whatever design is asked.
    card->cdSetBackImage(4);
    if (c.back) {
      EXPECT_TRUE(showsFrame(card->varBack, c.back));
    }
    card->setOpacity(255);
    // The argument 0 is not the opacity that results. On a placeholder the call puts back 100
    // after it was raised to 255; on a playing card it leaves the opacity alone, as a later test
    // shows.
    card->setOpacityForCards(0);
    EXPECT_EQ(card->opacity(), 100);
  }
}

// Builds its own table and then empties the frame cache, so the names can be formed but no frame
// is found for them. Create must then return null and log the error, not hand out a card without a
// face.
TEST(CardSpriteFailures, MissingFaceImagesFailTheCreation) {
  CardsFixture table(480, 320);
  engine::SpriteFrameCache::instance().removeSpriteFrames();
  CaptureStdout out;
  EXPECT_EQ(vkCardsController::Create(0, 5, engine::Rect(0, 0, 50, 50), 1), nullptr);
  EXPECT_NE(out.finish().find("ERROR - something wrong with card images"), std::string::npos);
}

// The logs go to standard output; the death statements send it to standard error.
void constructWithLogOnStderr(int suit, int value) {
  // A death test matches its pattern against the standard error of the child process. The
  // redirection happens inside that child, so the output of the test program itself is untouched.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const vkCardsController card(suit, value, engine::Rect(), 1);
}

// Each row breaks one rule at a time: suits 4 and -1 come with a valid rank, ranks 0 and 14 with a
// valid suit, so the message shows which check ended the program.
TEST(CardSpriteDeathTest, InvalidSuitsAndRanksStopTheProgram) {
  // In this style the child process runs the test program afresh up to the death statement, which
  // avoids forking while other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(constructWithLogOnStderr(4, 1), "Error from vkCardsController - Invalid suit");
  EXPECT_DEATH(constructWithLogOnStderr(-1, 1), "Error from vkCardsController - Invalid suit");
  EXPECT_DEATH(constructWithLogOnStderr(0, 0), "Error from vkCardsController - Invalid card");
  EXPECT_DEATH(constructWithLogOnStderr(0, 14), "Error from vkCardsController - Invalid card");
}

TEST_F(CardSprite, BackDesignsOutsideOneToFiveChangeNothing) {
  vkCardsController* card = tableCard(0, 1);
  engine::Sprite* before = card->varBack;
  // 0 and 6 are the nearest values outside the range. The same sprite pointer afterwards shows
  // that the back was not even rebuilt.
  for (int design : {0, 6, -1}) card->cdSetBackImage(design);
  EXPECT_EQ(card->varBack, before);
  EXPECT_EQ(card->varBackDesign, 1);
  card->cdSetBackImage(5);
  // The name has no "p_" because the card lies in landscape, so the new design is picked for the
  // current orientation.
  EXPECT_TRUE(showsFrame(card->varBack, "back_5.png"));
  EXPECT_EQ(card->varBackDesign, 5);
  // The new back fills the card's box.
  EXPECT_NEAR(card->varBack->boundingBox().size.width, 60, 0.01);
  EXPECT_NEAR(card->varBack->boundingBox().size.height, 84, 0.01);
}

TEST_F(CardSprite, OrientationPicksTheVariantsAndTheirDrawingOrder) {
  vkCardsController* card = table_.addCard(2, 7);
  card->cdSetCardOrientation(kPortrait);
  EXPECT_EQ(card->varFront, card->varFrontPortrait);
  EXPECT_EQ(card->varBack, card->varBackPortrait);
  // The current variant is drawn at 5 and the other at 4, so the two fronts have a fixed order as
  // well as opposite visibility.
  EXPECT_EQ(card->varFrontPortrait->localZOrder(), 5);
  EXPECT_EQ(card->varFrontLandscape->localZOrder(), 4);
  EXPECT_FALSE(card->varFrontLandscape->isVisible());
  EXPECT_TRUE(card->varFrontPortrait->isVisible());
  EXPECT_EQ(card->contentSize(), card->varFrontPortrait->boundingBox().size);

  // Selected while in portrait and then turned: the card itself must remember the selection, so
  // that it moves from the portrait overlay to the landscape one.
  card->cdSetSelected(true);
  card->cdSetCardOrientation(kLandscape);
  EXPECT_EQ(card->varFront, card->varFrontLandscape);
  EXPECT_EQ(card->varBack, card->varBackLandscape);
  EXPECT_TRUE(card->varSelectionLandscape->isVisible());
  EXPECT_FALSE(card->varSelectionPortrait->isVisible());
  // Turning a card must not bring up its halo when it was not highlighted.
  EXPECT_FALSE(card->varTipLandscape->isVisible());
  EXPECT_EQ(card->cdGetOrientation(), kLandscape);
}

// Follows one size, 61.7 x 90.2, through the rounding: the card stores 61 x 90, and the front gets
// scales cut to three decimals.
TEST_F(CardSprite, SizeIsStoredWholeAndFrontScalesAreRoundedDownToThousandths) {
  vkCardsController* card = table_.addCard(0, 3);
  card->cdSetCardOrientation(kLandscape);
  // A 100 x 140 front image.
  auto frame = std::make_shared<engine::SpriteFrame>();
  // A plain white image of known size, 4 bytes to a pixel, makes the expected scales independent
  // of the baked sheets.
  frame->texture = engine::TextureCache::instance().addImage(
      engine::Image{100, 140, std::vector<uint8_t>(100 * 140 * 4, 255)}, "test-front-100x140");
  frame->rect = engine::Rect(0, 0, 100, 140);
  frame->originalSize = engine::Size(100, 140);
  // The frame is swapped before cdSetSize, because the scales are worked out from the size of the
  // front's image at that moment.
  card->varFront->setSpriteFrame(frame);

  card->cdSetSize(engine::Size(61.7f, 90.2f));
  EXPECT_EQ(card->varCardSize, engine::Size(61, 90));
  EXPECT_EQ(card->contentSize(), engine::Size(61, 90));
  // 61 / 100 gives exactly 0.61. The height shows the cut: 90 / 140 is 0.64285..., which becomes
  // 0.642 and not 0.643.
  EXPECT_FLOAT_EQ(card->varFront->scaleX(), 0.61f);
  EXPECT_FLOAT_EQ(card->varFront->scaleY(), 0.642f);
  // The front stays centred on the whole-number width: 61 / 2 = 30.5, with the half kept.
  EXPECT_FLOAT_EQ(card->varFront->position().x, 30.5f);
  // The halo reaches 5 % beyond every edge; its x is rounded down in landscape.
  const engine::Rect halo = card->varTipLandscape->boundingBox();
  EXPECT_NEAR(halo.size.width, 61 * 1.1, 0.01);
  // The halo is 90 * 1.1 = 99 high, 9 more than the card; half of that lies below the bottom edge,
  // so it starts at -4.5. Its x is 30.5 rounded down to 30.
  EXPECT_NEAR(halo.minY(), -4.5, 0.01);
  EXPECT_FLOAT_EQ(card->varTipLandscape->position().x, 30.0f);
  // The back must meet 90 within 0.01. The front's cut scale would give 0.642 * 140 = 89.88, which
  // is outside that tolerance.
  EXPECT_NEAR(card->varBack->boundingBox().size.height, 90, 0.01);
}

TEST_F(CardSprite, PlaceholderFrontsFill99PercentOfTheBox) {
  vkCardsController* card = table_.addCard(0, vkCardsController::CARD_EMPTY_ACE);
  card->cdSetCardOrientation(kLandscape);
  card->cdSetSize(engine::Size(80, 100));
  const float cw = std::floor(card->varFront->contentSize().width);
  // The 99 percent is taken before the scale is cut to thousandths. For an image 100 wide: 80 *
  // 0.99 = 79.2, divided by 100 gives 0.792. The card itself keeps the full 80 x 100.
  EXPECT_FLOAT_EQ(card->varFront->scaleX(), std::floor(80 * 0.99 / cw * 1000) / 1000);
  EXPECT_EQ(card->contentSize(), engine::Size(80, 100));
  EXPECT_FLOAT_EQ(card->varFront->position().x, 40.0f);
}

TEST_F(CardSprite, FlippingWithoutAnimationSwapsTheSides) {
  vkCardsController* card = tableCard(1, 5);
  card->setOpacity(200);
  card->cdSetFlipped(true);
  EXPECT_TRUE(card->cdIsFlipped());
  EXPECT_TRUE(card->varBack->isVisible());
  EXPECT_FALSE(card->varFront->isVisible());
  // The opacity was set while the face was showing, so the back must have received it before it
  // came into view.
  EXPECT_EQ(card->varBack->opacity(), 200);
  card->cdSetFlipped(false);
  EXPECT_FALSE(card->varBack->isVisible());
  EXPECT_TRUE(card->varFront->isVisible());
}

// Samples one turn at 0.05, 0.15 and 0.25 seconds: in the first half, in the second half, and
// after the end at 0.2. Right and left turns are measured by width, the upward one by height.
TEST_F(CardSprite, TheTurnShowsTheOldSideThenTheNewSideNarrowingAndWideningOnItsAxis) {
  const struct {
    int direction;
    bool vertical;  // about the vertical axis: the width shrinks
  } cases[] = {{vkCardsController::FLIP_RIGHT, true},
               {vkCardsController::FLIP_LEFT, true},
               {vkCardsController::FLIP_UP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    vkCardsController* card = tableCard(0, 12);
    // Away from the origin, a turn about the wrong axis would also move the image, which the
    // midpoint checks would show.
    card->setPosition(200, 100);
    // The flat box is taken before the turn starts and is the measure for the later samples.
    const engine::Rect full = screenBox(card->varFront);

    card->cdSetFlippedAnim(true, c.direction);
    // The flag changes at once, while the pictures still show the old side; callers that ask
    // during the turn get the side it will end on.
    EXPECT_TRUE(card->cdIsFlipped());
    EXPECT_EQ(card->varFlipDirection, c.direction);
    EXPECT_FALSE(card->varBack->isVisible());
    EXPECT_TRUE(card->varFront->isVisible());

    // Mid first half: the face is seen at an angle (in perspective, so its
    // middle moves a little).
    table_.advance(0.05f);
    const engine::Rect mid = screenBox(card->varFront);
    EXPECT_TRUE(card->varFront->isVisible());
    if (c.vertical) {
      // Half of a quarter turn at even speed would leave cos 45 degrees, about 0.71 of the width,
      // so the limit of 0.85 has room for perspective and timing.
      EXPECT_LT(mid.size.width, full.size.width * 0.85f);
      EXPECT_NEAR(mid.midX(), full.midX(), 4.0f);
    } else {
      EXPECT_LT(mid.size.height, full.size.height * 0.85f);
      EXPECT_NEAR(mid.midY(), full.midY(), 4.0f);
    }

    // Second half: the back comes in at an angle while the face is hidden.
    table_.advance(0.1f);
    EXPECT_FALSE(card->varFront->isVisible());
    EXPECT_TRUE(card->varBack->isVisible());
    const engine::Rect coming = screenBox(card->varBack);
    if (c.vertical) {
      EXPECT_LT(coming.size.width, full.size.width * 0.9f);
    } else {
      EXPECT_LT(coming.size.height, full.size.height * 0.9f);
    }

    // After 0.2 s the back lies flat where the face was.
    table_.advance(0.1f);
    // The back must have no action left, otherwise the box measured next could still change.
    EXPECT_EQ(card->varBack->numberOfRunningActions(), 0u);
    const engine::Rect end = screenBox(card->varBack);
    EXPECT_NEAR(end.size.width, full.size.width, 0.5f);
    EXPECT_NEAR(end.size.height, full.size.height, 0.5f);
    EXPECT_NEAR(end.minX(), full.minX(), 0.5f);
    // Takes the card off the table so that the next direction starts with a new one.
    card->removeFromParent();
  }
}

// The reverse way: the card starts on its back without animation, and 0.25 seconds is longer than
// the whole turn of 0.2.
TEST_F(CardSprite, TurningBackToFaceUpEndsOnTheFace) {
  vkCardsController* card = tableCard(3, 1);
  card->cdSetFlipped(true);
  card->cdSetFlippedAnim(false, vkCardsController::FLIP_LEFT);
  table_.advance(0.25f);
  EXPECT_FALSE(card->cdIsFlipped());
  EXPECT_TRUE(card->varFront->isVisible());
  EXPECT_FALSE(card->varBack->isVisible());
}

// The direction has to be checked before anything changes: the flag, both visibilities and the
// action count are the same as before the call.
TEST_F(CardSprite, AnInvalidDirectionIsLoggedAndLeavesTheCardAsItWas) {
  vkCardsController* card = tableCard(0, 2);
  CaptureStdout out;
  card->cdSetFlippedAnim(true, 1500);
  EXPECT_NE(out.finish().find("Invalid direction in flip animation"), std::string::npos);
  EXPECT_FALSE(card->cdIsFlipped());
  EXPECT_TRUE(card->varFront->isVisible());
  EXPECT_FALSE(card->varBack->isVisible());
  EXPECT_EQ(card->varFront->numberOfRunningActions(), 0u);
}

TEST_F(CardSprite, TurningToTheSideAlreadyShownOnlyReappliesIt) {
  vkCardsController* card = tableCard(0, 2);
  card->cdSetFlipped(true);
  // The card is already on its back, so no turn is started on either image and the back stays in
  // view.
  card->cdSetFlippedAnim(true, vkCardsController::FLIP_RIGHT);
  EXPECT_EQ(card->varBack->numberOfRunningActions(), 0u);
  EXPECT_EQ(card->varFront->numberOfRunningActions(), 0u);
  EXPECT_TRUE(card->varBack->isVisible());
  // A turn cut short by cdSetFlipped leaves no half-turned image behind.
  card->cdSetFlippedAnim(false, vkCardsController::FLIP_UP);
  table_.advance(0.05f);
  // The flag was already false from the moment the animated turn began, so cdSetFlipped must do
  // its work even when the side it is given equals the stored one.
  card->cdSetFlipped(false);
  // The back was being turned when the animation was cut. A transform left on it would distort the
  // back the next time it is shown.
  EXPECT_FALSE(card->varBack->additionalTransform().has_value());
  EXPECT_FALSE(card->varBack->isVisible());
  EXPECT_TRUE(card->varFront->isVisible());
}

TEST_F(CardSprite, SelectionShowsTheOverlayOfTheOrientation) {
  vkCardsController* card = tableCard(1, 9);
  card->cdSetSelected(true);
  EXPECT_TRUE(card->cdGetSelected());
  EXPECT_TRUE(card->varSelectionLandscape->isVisible());
  EXPECT_FALSE(card->varSelectionPortrait->isVisible());
  card->cdSetSelected(false);
  EXPECT_FALSE(card->varSelectionLandscape->isVisible());
}

TEST_F(CardSprite, ADisabledCardIsGreyAndRefusesTheHalo) {
  vkCardsController* card = tableCard(1, 9);
  card->cdSetHighlited(true);
  EXPECT_TRUE(card->varTipLandscape->isVisible());
  // Disabling tints the front but does not clear the halo by itself in this sequence; the next
  // call takes it off.
  card->cdSetEnabled(false);
  EXPECT_EQ(card->varFront->color(), vkCardsController::kDisabledColour);
  // A disabled card refuses to be highlighted but must still accept the removal, or a halo set
  // earlier would stay on it.
  card->cdSetHighlited(false);
  EXPECT_FALSE(card->varHighlighted);
  EXPECT_FALSE(card->varTipLandscape->isVisible());
  card->cdSetHighlited(true);
  EXPECT_FALSE(card->varHighlighted);
  EXPECT_FALSE(card->varTipLandscape->isVisible());
  card->cdSetEnabled(true);
  // White is the neutral tint, which shows the image in its own colours again.
  EXPECT_EQ(card->varFront->color(), (engine::Color3B{255, 255, 255}));

  vkCardsController* marker = tableCard(0, vkCardsController::CARD_EMPTY);
  marker->cdSetHighlited(true);
  // The empty place owns halo images, as creation showed, so the refusal comes from its kind and
  // not from a missing sprite.
  EXPECT_FALSE(marker->varHighlighted);
}

// Follows the wobble through three stages: rocking, actions finished with the anchor still moved,
// and everything restored. A new wobble must be refused in the first two.
TEST_F(CardSprite, WobbleRocksInPlaceAndAnnouncesItsEnd) {
  vkCardsController* card = tableCard(2, 4);
  card->setPosition(100, 50);
  int announced = 0;
  engine::EventListenerCustom* listener = table_.fx().director().eventDispatcher().addCustomEventListener(
      "domoveelements", [&](engine::EventCustom*) { ++announced; });

  card->cdWobble();
  EXPECT_EQ(card->anchorPoint(), engine::Vec2(0.5f, 0.0f));
  // The anchor moves to half the width, so x must grow by 60 / 2 = 30 to keep the card in place:
  // 100 becomes 130.
  EXPECT_FLOAT_EQ(card->position().x, 130.0f);
  table_.advance(0.05f);
  EXPECT_LT(card->rotation(), 0.0f);
  // A second wobble while the first runs does nothing.
  card->cdWobble();
  // The clock is now at 0.125 seconds: the rocking is over, but the restoring step has not run
  // yet.
  table_.advance(0.075f);
  EXPECT_EQ(card->numberOfRunningActions(), 0u);
  // Accepting a wobble here would add another 30 to an x that is already shifted.
  card->cdWobble();  // actions done, anchor still at 0.5
  EXPECT_EQ(card->numberOfRunningActions(), 0u);
  table_.advance(0.02f);
  EXPECT_EQ(card->anchorPoint(), engine::Vec2(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(card->position().x, 100.0f);
  EXPECT_FLOAT_EQ(card->rotation(), 0.0f);
  EXPECT_EQ(card->varWobbleOffset, 0.0f);
  // Three calls were made but one wobble ran, so one event is expected.
  EXPECT_EQ(announced, 1);
  // The listener holds a reference to the local counter, so it has to go before the counter does,
  // while the table lives on.
  table_.fx().director().eventDispatcher().removeEventListener(listener);
}

TEST_F(CardSprite, AMovingCardDoesNotWobble) {
  vkCardsController* card = tableCard(2, 4);
  card->runAction(engine::MoveBy::create(1.0f, engine::Vec2(50, 0)));
  card->cdWobble();
  // The refusal must come before the anchor is moved, otherwise the card would be left shifted by
  // half its width.
  EXPECT_EQ(card->anchorPoint(), engine::Vec2(0.0f, 0.0f));
  EXPECT_EQ(card->varWobbleOffset, 0.0f);
}

TEST_F(CardSprite, TheSavedDrawingOrderLiftsMovingCardsAndComesBackWhenStopped) {
  vkCardsController* card = tableCard(0, 6);
  testsupport::EngineLogCapture log;
  // Saves 30 as the resting order. The lift is added to it while an action runs, 30 + 5 = 35, and
  // stopping goes back to 30.
  card->cdSetLocalZOrder(30);
  card->cdRunAction(engine::MoveBy::create(1.0f, engine::Vec2(10, 0)), 5);
  EXPECT_EQ(card->localZOrder(), 35);
  card->stopAllActions();
  EXPECT_EQ(card->localZOrder(), 30);
  card->cdRunAction(engine::MoveBy::create(1.0f, engine::Vec2(10, 0)), 7);
  // The action was given no tag, yet the stop call still brings back the resting order from 30 + 7
  // = 37.
  card->stopActionByTag(3);
  EXPECT_EQ(card->localZOrder(), 30);
  card->stopAllActionsByTag(3);
  // A null action has to be accepted; the call is still logged.
  card->stopAction(nullptr);
  EXPECT_EQ(log.count("entrou stopActionByTag"), 1);
  EXPECT_EQ(log.count("entrou stopAllActionsByTag"), 1);
  EXPECT_EQ(log.count("entrou stopAction"), 2);  // stopAction and stopActionByTag

  // With an order saved the card keeps its tag.
  card->setLocalZOrder(99);
  card->setTag(12);
  EXPECT_EQ(card->tag(), vkCardsController::kCardTag);
  EXPECT_EQ(card->localZOrder(), 30);
  // Zero stands for no saved order; from here on setTag sets the tag in the usual way.
  card->varSavedZOrder = 0;
  card->setTag(12);
  EXPECT_EQ(card->tag(), 12);
  // The largest 32-bit integer is refused for its value, since no order is saved any more, and the
  // tag stays 12.
  card->setTag(2147483647);
  EXPECT_EQ(card->tag(), 12);
}

TEST_F(CardSprite, OpacityReachesFrontsAndBacksButNotOverlays) {
  vkCardsController* card = tableCard(3, 8);
  card->cdSetOpacity(120);
  EXPECT_EQ(card->varOpacity, 120);
  EXPECT_EQ(card->opacity(), 120);
  // Hidden images must take the opacity too, so that turning or rotating the card later does not
  // show a different one.
  for (engine::Sprite* image : {card->varFrontLandscape, card->varFrontPortrait, card->varBackLandscape,
                                card->varBackPortrait}) {
    EXPECT_EQ(image->opacity(), 120);
  }
  EXPECT_EQ(card->varSelectionLandscape->opacity(), 255);
  // For a playing card this call keeps 120, unlike a placeholder, which goes back to 100.
  card->setOpacityForCards(0);
  EXPECT_EQ(card->opacity(), 120);
}

TEST_F(CardSprite, FreedFrontsComeBackWithTheirScaleSideAndOpacity) {
  vkCardsController* card = tableCard(1, 13);
  card->cdSetOpacity(180);
  card->cdSetFlipped(true);
  // The scale is copied now because cdRemoveFrontCard clears the pointers it is read from.
  const engine::Vec2 scale(card->varFront->scaleX(), card->varFront->scaleY());
  card->cdRemoveFrontCard();
  EXPECT_EQ(card->varFront, nullptr);
  EXPECT_EQ(card->varFrontLandscape, nullptr);
  EXPECT_NE(card->varBack, nullptr);
  EXPECT_EQ(card->varSavedFrontScale, scale);
  // The second call has no front to read a scale from, so it must leave the saved one as it is;
  // the reload below depends on it.
  card->cdRemoveFrontCard();  // nothing left to free

  ASSERT_TRUE(card->cdReloadFrontCard());
  EXPECT_TRUE(showsFrame(card->varFrontLandscape, "hk.png"));
  EXPECT_EQ(card->varFront, card->varFrontLandscape);
  EXPECT_FLOAT_EQ(card->varFront->scaleX(), scale.x);
  EXPECT_FLOAT_EQ(card->varFrontPortrait->scaleY(), scale.y);
  // The card was on its back when the fronts were freed, so the new front has to come back hidden.
  EXPECT_FALSE(card->varFront->isVisible());
  EXPECT_TRUE(card->varBack->isVisible());
  EXPECT_EQ(card->varFront->opacity(), 180);
  EXPECT_EQ(card->varFront->localZOrder(), 5);
}

TEST_F(CardSprite, ReloadingWithoutFaceImagesFails) {
  vkCardsController* card = tableCard(1, 13);
  // The fronts are freed while their sheet is still loaded; removing the sheet afterwards makes
  // the reload the step that fails.
  card->cdRemoveFrontCard();
  engine::SpriteFrameCache::instance().removeSpriteFramesFromFile("cardsClassic1024.plist");
  CaptureStdout out;
  EXPECT_FALSE(card->cdReloadFrontCard());
  EXPECT_NE(out.finish().find("ERROR - something wrong with card images"), std::string::npos);
  // After a failed reload the card is left with no front at all, not with one of the two variants.
  EXPECT_EQ(card->varFront, nullptr);
}

// Checks both the clearing and the aftermath: the image pointers become null, and later calls on
// the same object must cope with that.
TEST_F(CardSprite, RemovalWithCleanUpFreesEveryImage) {
  vkCardsController* card = tableCard(0, 1);
  // Removal gives up the parent's hold on the card. This extra reference keeps the object alive
  // for the checks, and the release at the end balances it.
  card->retain();
  card->removeFromParentAndCleanup(true);
  EXPECT_EQ(card->childrenCount(), 0u);
  EXPECT_EQ(card->varFront, nullptr);
  EXPECT_EQ(card->varBack, nullptr);
  EXPECT_EQ(card->parent(), nullptr);
  // Without images, the state calls do nothing.
  card->cdSetFlipped(true);
  card->cdSetFlippedAnim(true, vkCardsController::FLIP_RIGHT);
  card->cdSetSelected(true);
  card->cdSetCardOrientation(kPortrait);
  // Neither flip call may change the flag when there is no image to show, so the state does not
  // run ahead of the pictures.
  EXPECT_FALSE(card->cdIsFlipped());
  card->release();
}

}  // namespace

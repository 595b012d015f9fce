// vkOutLineButton: a choice tile whose outline frame shows while selected.
#include "cardsLib/vkOutLineButton.h"

#include "tests/support/CaptureStdout.h"
#include "tests/support/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::UiFixture;

// Builds choice tiles and checks that the outline lies over the other images, follows the
// selection and takes the tile's size. Most tests get their tile from tile(), which supplies every
// image and adds the result to the scene. The last test calls vkSCreate directly to separate what
// creation needs from what it can do without: the normal image must exist, while the receiver and
// the outline may be missing.
class OutLineButton : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ui_.sheetsLoaded()); }

  vkOutLineButton* tile() {
    vkOutLineButton* button = vkOutLineButton::vkSCreate(&ui_.receiver, "btn_card_frontclassic.png",
                                                         "btn_card_frontclassic.png", "btn_card_frontclassic.png",
                                                         "btn_card_outline.png");
    // EXPECT rather than ASSERT, because gtest's fatal macros return no value and so can't be used
    // in a function that returns a pointer.
    EXPECT_NE(button, nullptr);
    if (button) ui_.scene()->addChild(button);
    return button;
  }

  UiFixture ui_;
};

TEST_F(OutLineButton, PutsAHiddenOutlineAboveItsImages) {
  vkOutLineButton* button = tile();
  ASSERT_NE(button->varOutline, nullptr);
  EXPECT_EQ(button->children().back(), button->varOutline);
  EXPECT_FALSE(button->varOutline->isVisible());
  EXPECT_FALSE(button->varOutlineVisible);
  EXPECT_EQ(button->varOutline->anchorPoint(), engine::Vec2(0, 0));
  EXPECT_EQ(button->varOutline->position(), engine::Vec2(0, 0));
}

TEST_F(OutLineButton, ShowsOneOutlineWhileSelected) {
  vkOutLineButton* button = tile();
  button->mSetSelected(true);
  // Selecting twice, like deselecting twice below, must leave the state as it is; a toggle would
  // hide the outline here.
  button->mSetSelected(true);
  EXPECT_TRUE(button->varSelected);
  EXPECT_TRUE(button->varOutline->isVisible());
  EXPECT_TRUE(button->varOutlineVisible);
  EXPECT_TRUE(button->varSelectedImage->isVisible());
  button->mSetSelected(false);
  EXPECT_FALSE(button->varOutline->isVisible());
  EXPECT_FALSE(button->varOutlineVisible);
  button->mSetSelected(false);
  EXPECT_FALSE(button->varOutline->isVisible());
}

TEST_F(OutLineButton, StretchesTheOutlineWithTheTile) {
  vkOutLineButton* button = tile();
  // The repeated 120 by 180 shows that scaling does not build up over calls. The step to 60 by 70
  // halves the width but not the height, so each axis needs its own scale.
  for (const engine::Size size : {engine::Size(120, 180), engine::Size(120, 180), engine::Size(60, 70)}) {
    button->mSetSize(size);
    EXPECT_FLOAT_EQ(button->varOutline->boundingBox().size.width, size.width);
    EXPECT_FLOAT_EQ(button->varOutline->boundingBox().size.height, size.height);
    EXPECT_FLOAT_EQ(button->varNormalImage->boundingBox().size.width, size.width);
    EXPECT_EQ(button->contentSize(), size);
  }
}

TEST_F(OutLineButton, LogsANullReceiverAndFailsWithoutItsImage) {
  {
    testsupport::CaptureStdout out;
    // The two null image names are accepted; only the null receiver is logged.
    EXPECT_NE(vkOutLineButton::vkSCreate(nullptr, "btn_card_back1.png", nullptr, nullptr, "btn_card_outline.png"),
              nullptr);
    EXPECT_NE(out.finish().find("Invalid input, delegate must be NON NULL VALUE"), std::string::npos);
  }
  testsupport::CaptureStdout out;
  EXPECT_EQ(vkOutLineButton::vkSCreate(&ui_.receiver, "no_such_tile.png", nullptr, nullptr, "btn_card_outline.png"),
            nullptr);
  EXPECT_NE(out.finish().find("Error on Button init"), std::string::npos);
  // A missing outline leaves a working tile.
  vkOutLineButton* bare = vkOutLineButton::vkSCreate(&ui_.receiver, "btn_card_back1.png", nullptr, "btn_card_back2.png",
                                                     "no_such_outline.png");
  ASSERT_NE(bare, nullptr);
  bare->mSetSelected(true);
  bare->mSetSize(engine::Size(50, 50));
  EXPECT_TRUE(bare->varSelected);
  // varOutlineVisible tells whether an outline is showing, not whether the tile is selected, so
  // the two differ when there is no outline.
  EXPECT_FALSE(bare->varOutlineVisible);
}

}  // namespace

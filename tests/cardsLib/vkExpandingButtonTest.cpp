// vkExpandingButton: a page tab whose selected face grows into place when the
// tab becomes selected, and which shows that face while a selected tab is pressed.
#include "cardsLib/vkExpandingButton.h"

#include "tests/support/CaptureStdout.h"
#include "tests/support/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::UiFixture;

// Drives one tab in a scene through selection, touches, resizing and creation with missing
// arguments, checking which of its images shows, at what scale, and what the receiver is told.
// SetUp sizes the tab before it reads the selected image's scales, so sx_ and sy_ stand for the
// fully grown face and the tests express the growth as fractions of them. The tests step time with
// advance to look at the start, the middle and the end of the growth.
class ExpandingButton : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.sheetsLoaded());
    tab_ = vkExpandingButton::vkSCreate(&ui_.receiver, "bas_btn_green_regular.png", "bas_btn_green_selected.png");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use tab_
    // without checking it.
    ASSERT_NE(tab_, nullptr);
    tab_->mSetSize(size_);
    tab_->setPosition(100, 100);
    tab_->setTag(3);
    ui_.scene()->addChild(tab_);
    // Image scales that fill the tab.
    sx_ = tab_->varSelectedImage->scaleX();
    sy_ = tab_->varSelectedImage->scaleY();
  }
  // For the tab at (100, 100) with size 200 by 180 this is (200, 190); the 100s must match
  // setPosition in SetUp.
  engine::Vec2 middle() const { return {100 + size_.width * 0.5f, 100 + size_.height * 0.5f}; }
  // Comparing these pointers tells whether two sprites share the same frame object, not merely
  // similar art.
  [[nodiscard]] const std::shared_ptr<engine::SpriteFrame>& frameOf(const engine::Sprite* sprite) const {
    return sprite->spriteFrame();
  }

  UiFixture ui_;
  const engine::Size size_{200, 180};
  vkExpandingButton* tab_ = nullptr;
  float sx_ = 1.0f;
  float sy_ = 1.0f;
};

TEST_F(ExpandingButton, MakesItsPressedImageFromTheNormalArt) {
  EXPECT_EQ(tab_->varSavedClickedImage, tab_->varClickedImage);
  EXPECT_EQ(frameOf(tab_->varClickedImage), frameOf(tab_->varNormalImage));
  ASSERT_NE(tab_->varExpandImage, nullptr);
  EXPECT_EQ(frameOf(tab_->varExpandImage), frameOf(tab_->varSelectedImage));
  EXPECT_FALSE(tab_->varExpandImage->isVisible());
  // The hidden image already has the tab's size, so a press can show it without a jump.
  EXPECT_FLOAT_EQ(tab_->varExpandImage->boundingBox().size.width, size_.width);
  EXPECT_FLOAT_EQ(tab_->varExpandImage->boundingBox().size.height, size_.height);
}

TEST_F(ExpandingButton, GrowsItsSelectedFaceFromAboveTheCentre) {
  tab_->mSetSelected(true);
  engine::Sprite* face = tab_->varSelectedImage;
  EXPECT_TRUE(face->isVisible());
  // No time has passed yet, so these are the starting scales; width and height start at different
  // fractions.
  EXPECT_FLOAT_EQ(face->scaleX(), 0.48f * sx_);
  EXPECT_FLOAT_EQ(face->scaleY(), 0.43f * sy_);
  EXPECT_EQ(face->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  // 90 is half the height of 180, so the face starts at y = 117 and settles at 90.
  EXPECT_FLOAT_EQ(face->position().y, 90.0f * 1.3f);
  ui_.advance(0.1f);
  EXPECT_GT(face->scaleX(), 0.48f * sx_);
  EXPECT_LT(face->scaleX(), sx_);
  // This makes 0.25 seconds since the selection, by which time the growth must be complete.
  ui_.advance(0.15f);
  EXPECT_FLOAT_EQ(face->scaleX(), sx_);
  EXPECT_FLOAT_EQ(face->scaleY(), sy_);
  EXPECT_EQ(face->position(), engine::Vec2(100, 90));
  EXPECT_EQ(face->numberOfRunningActions(), 0u);
}

TEST_F(ExpandingButton, DoesNotAnimateASelectedTabAgain) {
  tab_->mSetSelected(true);
  ui_.advance(0.3f);
  tab_->mSetSelected(true);
  // A restarted animation would leave an action running and put the scale back to 0.48 of sx_.
  EXPECT_EQ(tab_->varSelectedImage->numberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(tab_->varSelectedImage->scaleX(), sx_);
}

TEST_F(ExpandingButton, DoesNotRestartARunningAnimation) {
  tab_->mSetSelected(true);
  ui_.advance(0.1f);
  const float halfway = tab_->varSelectedImage->scaleX();
  // No time passes between these two calls, so the scale must still be the one read at 0.1
  // seconds.
  tab_->mSetSelected(false);
  tab_->mSetSelected(true);
  EXPECT_FLOAT_EQ(tab_->varSelectedImage->scaleX(), halfway);
  // Exactly one action: a second one would compete with the first over the same scale.
  EXPECT_EQ(tab_->varSelectedImage->numberOfRunningActions(), 1u);
  ui_.advance(0.15f);
  EXPECT_FLOAT_EQ(tab_->varSelectedImage->scaleX(), sx_);
}

TEST_F(ExpandingButton, PressedShowsTheNormalArtUnselectedAndTheSelectedArtSelected) {
  ui_.fx().touchBegan(1, middle());
  EXPECT_TRUE(tab_->varSavedClickedImage->isVisible());
  EXPECT_FALSE(tab_->varExpandImage->isVisible());
  ui_.fx().touchEnded(1, middle());

  tab_->mSetSelected(true);
  ui_.advance(0.3f);
  ui_.fx().touchBegan(1, middle());
  // On a selected tab the press swaps in the expand image, and the release must bring the selected
  // image back.
  EXPECT_TRUE(tab_->varExpandImage->isVisible());
  EXPECT_FALSE(tab_->varSelectedImage->isVisible());
  EXPECT_FALSE(tab_->varSavedClickedImage->isVisible());
  ui_.fx().touchEnded(1, middle());
  EXPECT_TRUE(tab_->varSelectedImage->isVisible());
  EXPECT_FALSE(tab_->varExpandImage->isVisible());

  tab_->mSetSelected(false);
  // The pressed image must be the normal art again, or pressing the unselected tab would show the
  // selected face.
  EXPECT_EQ(tab_->varClickedImage, tab_->varSavedClickedImage);
  EXPECT_TRUE(tab_->varNormalImage->isVisible());
  // The 3 is the tag from SetUp. Two touches give four calls; the mSetSelected calls in between
  // add none.
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 3", "ended 3", "began 3", "ended 3"}));
}

TEST_F(ExpandingButton, SizingAgainKeepsEveryImageAtTheTabsSize) {
  tab_->mSetSelected(true);
  ui_.advance(0.3f);
  const engine::Size larger(260, 230);
  tab_->mSetSize(larger);
  // Repeating the same size catches a scale worked out from an already scaled image, which would
  // drift on each call.
  tab_->mSetSize(larger);
  for (const engine::Sprite* image : {static_cast<const engine::Sprite*>(tab_->varNormalImage),
                                      static_cast<const engine::Sprite*>(tab_->varSavedClickedImage),
                                      static_cast<const engine::Sprite*>(tab_->varExpandImage)}) {
    EXPECT_FLOAT_EQ(image->boundingBox().size.width, larger.width);
    EXPECT_FLOAT_EQ(image->boundingBox().size.height, larger.height);
  }
}

TEST_F(ExpandingButton, LogsANullReceiverAndFailsWithoutItsImage) {
  {
    testsupport::CaptureStdout out;
    // A null receiver is only logged and the tab is still made, whereas a null normal image below
    // yields no tab.
    EXPECT_NE(vkExpandingButton::vkSCreate(nullptr, "bas_btn_red_regular.png", "bas_btn_red_selected.png"), nullptr);
    EXPECT_NE(out.finish().find("Invalid input, delegate must be NON NULL VALUE"), std::string::npos);
  }
  testsupport::CaptureStdout out;
  EXPECT_EQ(vkExpandingButton::vkSCreate(&ui_.receiver, nullptr, "bas_btn_red_selected.png"), nullptr);
  EXPECT_NE(out.finish().find("Error on Button init"), std::string::npos);
  // Without a selected image the tab works and never animates.
  vkExpandingButton* plain = vkExpandingButton::vkSCreate(&ui_.receiver, "bas_btn_red_regular.png", nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->varExpandImage, nullptr);
  plain->mSetSelected(true);
  plain->mSetSize(engine::Size(10, 10));
  // With no selected image the request to select is ignored, so varSelected stays false.
  EXPECT_FALSE(plain->varSelected);
}

}  // namespace

// vwButton on a headless 1920 x 1080 scene with the baked dialog sheets:
// creation, the pressed look, which touches it claims, captions, the
// selected state and the shared font size of a group.
#include "vwlib/vwButton.h"

#include "tests/support/CaptureStdout.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Node.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::CaptureStdout;
using testsupport::UiFixture;

constexpr const char* kBold = "fonts/Lato-Bold.ttf";

// GoogleTest builds a new fixture for each test, so each starts with its own UiFixture. Tests
// drive touches through it and read the outcome from the button's fields and from the receiver,
// which logs calls as text made of the event and the button's tag, such as "began 7".
class Button : public testing::Test {
 protected:
  // The buttons are made from frame names, and an unknown normal image yields no button, so
  // nothing below makes sense without the sheets.
  void SetUp() override { ASSERT_TRUE(ui_.sheetsLoaded()); }

  // A button at (x, y) on the scene, tagged.
  vwButton* place(vwButton* button, float x, float y, int tag) {
    // Not fatal, because the method returns a value; a null button is reported here and handed
    // back to the caller.
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    button->setTag(tag);
    button->setPosition(x, y);
    ui_.scene()->addChild(button);
    return button;
  }
  vwButton* plain(float x, float y, int tag) {
    // Having a pressed image, such a button gets no shadow and logs no warning. It has no selected
    // image either, which the selection test relies on.
    return place(vwButton::vkSCreate(&ui_.receiver, "base_btn.png", "base_btn_clicado.png", nullptr), x, y, tag);
  }
  // The middle of a button placed with anchor (0, 0).
  static engine::Vec2 middle(const vwButton* button) {
    // The box is in the parent's coordinates. It serves as a touch position because the buttons
    // sit directly on the scene or under a holder left at the origin.
    const engine::Rect r = button->boundingBox();
    return {r.midX(), r.midY()};
  }

  UiFixture ui_;
};

TEST_F(Button, StacksItsImagesUnderTheCaptionAndTakesTheNormalImagesSize) {
  vwButton* button = vwButton::vkSCreate(&ui_.receiver, "btn_checkbox_disable.png", "btn_checkbox_enable.png",
                                         "btn_green.png");
  ASSERT_NE(button, nullptr);
  button->mSetLabelTTF("Go", kBold, {1, 2, 3});
  const auto& children = button->children();
  // The order is pressed, selected, normal, then the caption, whose z order of 10 keeps it above
  // the images. Four children also means that no shadow was added.
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[0], button->varClickedImage);
  EXPECT_EQ(children[1], button->varSelectedImage);
  EXPECT_EQ(children[2], button->varNormalImage);
  EXPECT_EQ(children[3], button->varLabel);
  EXPECT_EQ(button->varLabel->localZOrder(), 10);
  EXPECT_EQ(button->varShadowImage, nullptr);
  EXPECT_TRUE(button->varNormalImage->isVisible());
  EXPECT_FALSE(button->varClickedImage->isVisible());
  EXPECT_FALSE(button->varSelectedImage->isVisible());
  EXPECT_EQ(button->contentSize(), button->varNormalImage->contentSize());
  // This is the size a caption starts with, before mSetSize has fitted it to a box.
  EXPECT_EQ(button->varLabel->renderingFontSize(), 40.0f);
  EXPECT_EQ(button->varLabelColor, (engine::Color3B{1, 2, 3}));
}

TEST_F(Button, WithoutAPressedImageMakesABlackShadowAndWarns) {
  CaptureStdout out;
  vwButton* button = vwButton::vkSCreate(&ui_.receiver, "base_btn.png", nullptr, nullptr);
  // The captured text is taken before the checks, so that their own failure messages are not
  // swallowed by the capture.
  const std::string log = out.finish();
  ASSERT_NE(button, nullptr);
  EXPECT_NE(log.find("WARNING"), std::string::npos);
  EXPECT_NE(log.find("No clicked image defined"), std::string::npos);
  EXPECT_NE(log.find("File:vwButton\n"), std::string::npos);
  ASSERT_NE(button->varShadowImage, nullptr);
  EXPECT_EQ(button->children().front(), button->varShadowImage);
  EXPECT_EQ(button->varShadowImage->color(), (engine::Color3B{0, 0, 0}));
  EXPECT_EQ(button->varShadowImage->opacity(), 150);
  // An anchor moved by -0.02 and 0.02 shifts the image right and down by two hundredths of its
  // size: at 600 x 150 that is 12 to the right and 3 down.
  EXPECT_EQ(button->varShadowImage->anchorPoint(), engine::Vec2(-0.02f, 0.02f));
}

TEST_F(Button, IsStillMadeWithoutAReceiverButNotWithoutItsImage) {
  {
    CaptureStdout out;
    vwButton* button = vwButton::vkSCreate(nullptr, "base_btn.png", "base_btn_clicado.png", nullptr);
    EXPECT_NE(button, nullptr);
    // The missing receiver is logged as invalid, yet the button is returned and has to work
    // without one.
    EXPECT_NE(out.finish().find("Invalid input, delegate must be NON NULL VALUE"), std::string::npos);
    // Nobody to report to: a tap must not crash.
    place(button, 0, 0, 1);
    ui_.tap(middle(button));
  }
  // The cast gives the list a single element type; a bare nullptr beside a string literal would
  // not compile here. A null name and an unknown frame must fail in the same way.
  for (const char* normal : {static_cast<const char*>(nullptr), "no_such_image.png"}) {
    CaptureStdout out;
    EXPECT_EQ(vwButton::vkSCreate(&ui_.receiver, normal, "base_btn_clicado.png", nullptr), nullptr);
    const std::string log = out.finish();
    EXPECT_NE(log.find("ERROR"), std::string::npos);
    EXPECT_NE(log.find("Error on Button init"), std::string::npos);
  }
}

TEST_F(Button, ShowsThePressedImageAndFadesTheCaptionWhilePressed) {
  vwButton* button = plain(100, 100, 7);
  button->mSetLabelTTF("Go", kBold, {255, 255, 255});
  ui_.fx().touchBegan(1, middle(button));
  EXPECT_FALSE(button->varNormalImage->isVisible());
  EXPECT_TRUE(button->varClickedImage->isVisible());
  EXPECT_EQ(button->varLabel->opacity(), 152);
  // The first argument is the touch id, which must match the one that began the press.
  ui_.fx().touchEnded(1, middle(button));
  EXPECT_TRUE(button->varNormalImage->isVisible());
  EXPECT_FALSE(button->varClickedImage->isVisible());
  EXPECT_EQ(button->varLabel->opacity(), 255);
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 7", "ended 7"}));
}

TEST_F(Button, WithoutAPressedImageMovesOntoItsShadowAndBack) {
  vwButton* button = place(vwButton::vkSCreate(&ui_.receiver, "base_btn.png", nullptr, nullptr), 100, 100, 7);
  button->mSetLabelTTF("Go", kBold, {255, 255, 255});
  // With this flag the caption stays at 255 while pressed, where the test above sees it drop to
  // 152.
  button->varKeepLabelOpacity = true;
  ui_.fx().touchBegan(1, middle(button));
  // The normal image takes the anchor of the shadow and so lands exactly on it, which gives the
  // pressed look without a second image.
  EXPECT_EQ(button->varNormalImage->anchorPoint(), engine::Vec2(-0.02f, 0.02f));
  EXPECT_TRUE(button->varNormalImage->isVisible());
  EXPECT_EQ(button->varLabel->opacity(), 255);
  ui_.fx().touchEnded(1, middle(button));
  EXPECT_EQ(button->varNormalImage->anchorPoint(), engine::Vec2(0, 0));
  // The shadow stays where it is, pressed or not.
  EXPECT_EQ(button->varShadowImage->anchorPoint(), engine::Vec2(-0.02f, 0.02f));
  EXPECT_TRUE(button->varShadowImage->isVisible());
}

TEST_F(Button, ReportsTheEndOfAPressWhereverTheFingerIsLifted) {
  vwButton* button = plain(100, 100, 7);
  ui_.fx().touchBegan(1, middle(button));
  ui_.fx().touchMoved(1, {1800, 1000});
  // The lift is far outside the box. Once a button has claimed the start of a touch it gets the
  // rest of it, so the receiver can pair "began" with "ended".
  ui_.fx().touchEnded(1, {1900, 1070});
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 7", "moved 7", "ended 7"}));
}

TEST_F(Button, ClaimsOnlyTouchesInsideItsBox) {
  vwButton* button = plain(100, 100, 7);
  const engine::Rect box = button->boundingBox();
  // The two misses lie one unit left of the box and one unit above it; how a touch exactly on the
  // edge is treated is left open.
  ui_.tap({box.minX() - 1, box.midY()});
  ui_.tap({box.midX(), box.maxY() + 1});
  EXPECT_TRUE(ui_.receiver.calls.empty());
  ui_.tap({box.minX() + 1, box.minY() + 1});
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 7", "ended 7"}));
}

TEST_F(Button, LetsTouchesFallThroughWhenHiddenDisabledOrUnderAHiddenParent) {
  enum class Why { Hidden, Disabled, HiddenParent };
  for (const Why why : {Why::Hidden, Why::Disabled, Why::HiddenParent}) {
    SCOPED_TRACE(static_cast<int>(why));
    // The rounds share one scene. Buttons left from the round before would still claim the tap,
    // and old calls would spoil the comparison.
    ui_.scene()->removeAllChildren();
    ui_.receiver.calls.clear();
    vwButton* below = plain(100, 100, 1);
    engine::Node* holder = engine::Node::create();
    ui_.scene()->addChild(holder);
    // Created directly, because plain would add it to the scene, while this one must hang under
    // the holder so that hiding the holder can affect it.
    vwButton* above = vwButton::vkSCreate(&ui_.receiver, "base_btn.png", "base_btn_clicado.png", nullptr);
    above->setTag(2);
    above->setPosition(100, 100);
    holder->addChild(above);
    if (why == Why::Hidden) above->setVisible(false);
    if (why == Why::Disabled) above->mSetEnabled(false);
    if (why == Why::HiddenParent) holder->setVisible(false);

    ui_.tap(middle(below));
    // The upper button covers the lower one exactly, so calls with tag 1 show that the touch
    // passed through instead of being swallowed.
    EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 1", "ended 1"}));
    if (why == Why::Disabled) {
      EXPECT_TRUE(above->isVisible());
      // A disabled button stays on screen, dimmed; only its touches are given up.
      EXPECT_EQ(above->opacity(), 155);
      EXPECT_TRUE(above->varNormalImage->isVisible());
    }
  }
}

TEST_F(Button, DrawsDimmerWhenDisabled) {
  vwButton* button = place(vwButton::vkSCreate(&ui_.receiver, "btn_green.png", nullptr, nullptr), 400, 400, 1);
  const engine::Vec2 at = middle(button);
  // Takes a new screenshot on each call, so the same pixel can be compared before and after a
  // change.
  const auto greenAt = [&]() {
    const engine::Image shot = ui_.fx().screenshot();
    const int x = static_cast<int>(at.x);
    // Scene y grows upwards while the rows of the image run from the top: in a picture 1080 high,
    // y 400 is row 679.
    const int y = shot.height - 1 - static_cast<int>(at.y);
    // Four bytes per pixel, and the offset of 1 picks the green one.
    return shot.rgba[(static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4 + 1];
  };
  const int enabled = greenAt();
  button->mSetEnabled(false);
  const int disabled = greenAt();
  EXPECT_GT(enabled, 60);
  // Opacity 155 of 255 is about 0.61 of full strength, so the limit of 0.75 leaves some room for
  // what lies behind the button.
  EXPECT_LT(disabled, enabled * 0.75);
  button->mSetEnabled(true);
  EXPECT_EQ(greenAt(), enabled);
}

TEST_F(Button, KeepsItsScaleAfterAPressThatEndsOrIsCancelled) {
  vwButton* button = plain(100, 100, 7);
  // The two axes differ on purpose: a button that kept a single scale, or went back to 1, would
  // fail below.
  button->setScale(2.0f, 3.0f);
  button->varPressScale = 0.9f;
  ui_.fx().touchBegan(1, middle(button));
  // The press multiplies the present scale rather than replacing it: 2 x 0.9 is 1.8 and 3 x 0.9 is
  // 2.7.
  EXPECT_FLOAT_EQ(button->scaleX(), 1.8f);
  EXPECT_FLOAT_EQ(button->scaleY(), 2.7f);
  ui_.fx().touchEnded(1, {0, 0});
  // Compared exactly, since scaling back by dividing through 0.9 could leave a rounding error that
  // builds up over many presses.
  EXPECT_EQ(button->scaleX(), 2.0f);
  EXPECT_EQ(button->scaleY(), 3.0f);

  ui_.fx().touchBegan(2, middle(button));
  // A cancelled touch has to undo the pressed look just as an ended one does, but it is reported
  // under its own name.
  ui_.fx().touchCancelled(2, middle(button));
  EXPECT_EQ(button->scaleX(), 2.0f);
  EXPECT_EQ(button->scaleY(), 3.0f);
  EXPECT_TRUE(button->varNormalImage->isVisible());
  EXPECT_EQ(ui_.receiver.calls.back(), "cancelled 7");
}

TEST_F(Button, DisabledDuringAPressReportsNoEnd) {
  vwButton* button = plain(100, 100, 7);
  ui_.fx().touchBegan(1, middle(button));
  button->mSetEnabled(false);
  ui_.fx().touchMoved(1, middle(button));
  ui_.fx().touchEnded(1, middle(button));
  // Neither the move nor the end is passed on, so a receiver must not count on an "ended" for each
  // "began" when it disables buttons during a press.
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 7"}));
}

TEST_F(Button, SelectsWithItsSelectedImageOrItsCaptionColour) {
  vwButton* bare = plain(100, 100, 1);
  bare->mSetSelected(true);
  // With neither a selected image nor a caption there is no way to show the state, so the request
  // is ignored and the flag stays false.
  EXPECT_FALSE(bare->varSelected);

  vwButton* captioned = plain(100, 300, 2);
  captioned->mSetLabelTTF("Go", kBold, {10, 20, 30});
  captioned->mSetSelected(true);
  EXPECT_TRUE(captioned->varSelected);
  EXPECT_EQ(captioned->varLabel->color(), (engine::Color3B{255, 255, 0}));
  captioned->mSetSelected(false);
  // The colour comes back from the one given to mSetLabelTTF, so the yellow of the selection must
  // not overwrite what the button remembers.
  EXPECT_EQ(captioned->varLabel->color(), (engine::Color3B{10, 20, 30}));

  vwButton* box = place(vwButton::vkSCreate(&ui_.receiver, "btn_checkbox_disable.png", "btn_checkbox_enable.png",
                                            "btn_checkbox_enable.png"),
                        100, 500, 3);
  box->mSetSelected(true);
  EXPECT_FALSE(box->varNormalImage->isVisible());
  EXPECT_TRUE(box->varSelectedImage->isVisible());
  // A press shows the pressed image over nothing else, and the end brings the selected one back.
  ui_.fx().touchBegan(1, middle(box));
  EXPECT_FALSE(box->varSelectedImage->isVisible());
  EXPECT_TRUE(box->varClickedImage->isVisible());
  ui_.fx().touchEnded(1, middle(box));
  EXPECT_TRUE(box->varSelectedImage->isVisible());
  EXPECT_FALSE(box->varClickedImage->isVisible());
  // The normal image must stay hidden here: ending a press restores the look of the current state,
  // not simply the normal image.
  EXPECT_FALSE(box->varNormalImage->isVisible());
  EXPECT_TRUE(box->varSelected);  // a press never toggles
  box->mSetSelected(false);
  EXPECT_TRUE(box->varNormalImage->isVisible());
  EXPECT_FALSE(box->varSelectedImage->isVisible());
}

TEST_F(Button, RefusesASecondCaptionAndANullFont) {
  vwButton* button = plain(100, 100, 1);
  {
    CaptureStdout out;
    button->mSetLabelTTF("first", nullptr, {});
    EXPECT_NE(out.finish().find("ERROR: INVALID FONT"), std::string::npos);
    EXPECT_EQ(button->varLabel, nullptr);
    // Minus one stands for having no caption. The refused font leaves nothing behind, so the next
    // call can still create one.
    EXPECT_EQ(button->mGetFontSize(), -1.0f);
  }
  button->mSetLabelTTF("first", kBold, {});
  CaptureStdout out;
  button->mSetLabelTTF("second", kBold, {});
  EXPECT_NE(out.finish().find("ERROR: LABEL ALREADY CREATED"), std::string::npos);
  EXPECT_EQ(button->varLabel->string(), "first");
  EXPECT_EQ(button->mGetFontSize(), 40.0f);
  // Pressed image, normal image and one caption: the refused second caption was not added as a
  // child.
  EXPECT_EQ(button->children().size(), 3u);
}

TEST_F(Button, KeepsPaddingsAndCorrectionOutsideZeroToOne) {
  vwButton* button = plain(100, 100, 1);
  // Pairs a setter with the field it writes and the message it logs, so that one loop can put
  // three setters through the same checks.
  struct Case {
    void (vwButton::*set)(float);
    float vwButton::*field;
    const char* message;
  };
  for (const Case& c : {Case{&vwButton::mSetFontWPadding, &vwButton::varFontWPadding, "Invalid font W padding"},
                        Case{&vwButton::mSetFontHPadding, &vwButton::varFontHPadding, "Invalid font H padding"},
                        Case{&vwButton::mSerHPosCorrection, &vwButton::varHPosCorrection,
                             "Invalid font H position correction"}}) {
    SCOPED_TRACE(c.message);
    // The value is noted first because a refused number must leave the field as it was, not clamp
    // it to the nearest bound.
    const float before = button->*c.field;
    for (const float bad : {1.5f, -0.01f}) {
      CaptureStdout out;
      (button->*c.set)(bad);
      EXPECT_NE(out.finish().find(c.message), std::string::npos);
      EXPECT_EQ(button->*c.field, before);
    }
    // Both ends of the range are valid; 0.35 stands for the values between.
    for (const float good : {0.0f, 1.0f, 0.35f}) {
      (button->*c.set)(good);
      EXPECT_EQ(button->*c.field, good);
    }
  }
}

TEST_F(Button, SizeStretchesTheImagesAndFitsTheCaptionInItsBox) {
  vwButton* button = place(vwButton::vkSCreate(&ui_.receiver, "base_btn.png", nullptr, "btn_green.png"), 0, 0, 1);
  button->mSetLabelTTF("Restart this game", kBold, {255, 255, 255});
  // The paddings are set before mSetSize because that call uses them to work out the caption's
  // box: 600 x 0.6 is 360 and 150 x 0.5 is 75.
  button->mSetFontWPadding(0.6f);
  button->mSetFontHPadding(0.5f);
  const engine::Size size(600, 150);
  button->mSetSize(size);
  EXPECT_EQ(button->contentSize(), size);
  // This button has no pressed image, so the shadow is stretched in its place.
  for (const engine::Sprite* image : {button->varNormalImage, button->varShadowImage, button->varSelectedImage}) {
    EXPECT_FLOAT_EQ(image->boundingBox().size.width, 600.0f);
    EXPECT_FLOAT_EQ(image->boundingBox().size.height, 150.0f);
  }
  const float fitted = button->mGetFontSize();
  EXPECT_LT(fitted, 200.0f);
  EXPECT_GT(fitted, 10.0f);
  // The caption's box is the padded button, centred in it.
  const engine::Rect caption = button->varLabel->boundingBox();
  EXPECT_FLOAT_EQ(caption.size.width, 360.0f);
  EXPECT_FLOAT_EQ(caption.size.height, 75.0f);
  EXPECT_FLOAT_EQ(caption.midX(), 300.0f);
  EXPECT_FLOAT_EQ(caption.midY(), 75.0f);
  // Sizing again to the same size changes nothing.
  button->mSetSize(size);
  // Exact equality guards against a fit that starts from the last result and drifts a little on
  // each call.
  EXPECT_EQ(button->mGetFontSize(), fitted);
  EXPECT_FLOAT_EQ(button->varNormalImage->boundingBox().size.width, 600.0f);
}

TEST_F(Button, CorrectionScalesTheCaptionsVerticalOffset) {
  vwButton* button = plain(0, 0, 1);
  button->mSetLabelTTF("Go", kBold, {255, 255, 255});
  button->mSerHPosCorrection(0.5f);
  button->mSetSize(engine::Size(400, 200));
  const engine::Rect caption = button->varLabel->boundingBox();
  // Centring would put the bottom of the caption at half the spare height; a correction of 0.5
  // halves that. For a caption 100 high the bottom lies at 25 instead of 50.
  EXPECT_FLOAT_EQ(caption.minY(), (200.0f - caption.size.height) * 0.25f);
}

TEST_F(Button, ReplacesImagesKeepingTheirVisibility) {
  vwButton* button = place(vwButton::vkSCreate(&ui_.receiver, "base_btn.png", "base_btn_clicado.png",
                                               "btn_green.png"),
                           0, 0, 1);
  button->mSetSelected(true);
  // A null name means that this image stays as it is, so the pressed one is untouched while the
  // other two change.
  button->mSetImages("btn_checkbox_disable.png", nullptr, "btn_orange.png");
  EXPECT_FALSE(button->varNormalImage->isVisible());
  EXPECT_TRUE(button->varSelectedImage->isVisible());
  // Compares the frames themselves, which shows that the new image is in place and not just that
  // some selected image is visible.
  EXPECT_EQ(button->varSelectedImage->spriteFrame(),
            engine::Sprite::createWithSpriteFrameName("btn_orange.png")->spriteFrame());
  EXPECT_EQ(button->contentSize(), button->varNormalImage->contentSize());
  // Still three children: the old images have left the button and were not merely covered.
  EXPECT_EQ(button->childrenCount(), 3u);
  // An unknown frame keeps the image there is.
  engine::Sprite* pressed = button->varClickedImage;
  button->mSetImages(nullptr, "no_such_image.png", nullptr);
  EXPECT_EQ(button->varClickedImage, pressed);
}

TEST_F(Button, TintsItsImagesButNotTheShadow) {
  vwButton* button = place(vwButton::vkSCreate(&ui_.receiver, "base_btn.png", nullptr, "btn_green.png"), 0, 0, 1);
  button->setColor({200, 100, 50});
  EXPECT_EQ(button->varNormalImage->color(), (engine::Color3B{200, 100, 50}));
  EXPECT_EQ(button->varSelectedImage->color(), (engine::Color3B{200, 100, 50}));
  // A tinted shadow would no longer look like one, so the colour skips it, while the opacity set
  // below reaches it too.
  EXPECT_EQ(button->varShadowImage->color(), (engine::Color3B{0, 0, 0}));
  button->mSetOpacity(90);
  for (const engine::Sprite* image : {button->varNormalImage, button->varShadowImage, button->varSelectedImage}) {
    EXPECT_EQ(image->opacity(), 90);
  }
}

TEST_F(Button, RectComesFromPositionSizeAndAnchor) {
  vwButton* button = plain(0, 0, 1);
  button->mSetSize(engine::Size(200, 100));
  button->setAnchorPoint({0.5f, 0.25f});
  button->setPosition(500, 400);
  // The anchor is a share of the size: 500 - 0.5 x 200 is 400 and 400 - 0.25 x 100 is 375.
  EXPECT_EQ(button->rect(), engine::Rect(400, 375, 200, 100));
}

TEST_F(Button, RemovedWithCleanupTakesNoMoreTouches) {
  vwButton* below = plain(100, 100, 1);
  // The reference keeps the button alive after it leaves the scene, so its fields can still be
  // read and it can be added again.
  const engine::RefPtr<vwButton> above(plain(100, 100, 2));
  above->removeFromParentAndCleanup(true);
  // Cleanup empties the button for good: images and children are gone, and the pointers are null
  // rather than left dangling.
  EXPECT_EQ(above->varNormalImage, nullptr);
  EXPECT_EQ(above->childrenCount(), 0u);
  // Put back, it draws nothing and hears nothing; the one below gets the tap.
  ui_.scene()->addChild(above.get());
  ui_.tap(middle(below));
  EXPECT_EQ(ui_.receiver.calls, (std::vector<std::string>{"began 1", "ended 1"}));
}

TEST_F(Button, DrawsABitmapCaptionFittedToItsBox) {
  // A one-glyph font: "0" is 10 x 16 with an advance of 12.
  testsupport::TempDir dir;
  engine::Image atlas{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
  ASSERT_TRUE(sdl::savePng(atlas, dir.file("digits.png")));
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before the button loads it.
  std::ofstream(dir.file("digits.fnt")) << "pyramid-bitmap-font 1\ntexture digits.png\nline-height 20\nbase 16\n"
                                           "glyph 48 0 0 10 16 0 2 12\n";
  vwButton* button = plain(0, 0, 1);
  // The size comes first because the bitmap caption is fitted when it is created.
  button->mSetSize(engine::Size(240, 100));
  vwButton::vkSCSetBmName(dir.file("digits.fnt").c_str());
  // A null name is ignored and the font set before stays in force.
  vwButton::vkSCSetBmName(nullptr);
  EXPECT_EQ(vwButton::varFontBmName, dir.file("digits.fnt"));
  // Two glyphs of advance 12 make the text 24 wide. The width alone would allow 192 / 24 = 8, but
  // the height allows 80 / 20 = 4, and the smaller wins so that the text is not distorted.
  button->mSetBMLabel("00");
  ASSERT_NE(button->varBMLabel, nullptr);
  EXPECT_EQ(button->varBMLabel->localZOrder(), 20);
  // 24 x 20 into 192 x 80: the height limits the scale to 4.
  EXPECT_FLOAT_EQ(button->varBMLabel->scale(), 4.0f);
  EXPECT_EQ(button->varBMLabel->position(), engine::Vec2(120, 50));
  // One caption only, of either kind.
  button->mSetBMLabel("0");
  EXPECT_EQ(button->varBMLabel->string(), "00");
  CaptureStdout out;
  button->mSetLabelTTF("Go", kBold, {});
  EXPECT_NE(out.finish().find("ERROR: LABEL ALREADY CREATED"), std::string::npos);
  // The font name is shared by all buttons and would otherwise outlive the temporary folder it
  // points into.
  vwButton::varFontBmName.clear();
}

// --- group font size ------------------------------------------------------------

class ButtonGroup : public Button {
 protected:
  // Group sizes are static, so without this reset a small size from one test would carry over to
  // the next one using the same group number.
  void TearDown() override { vwButton::smGroupResetFontSizeAllGroups(); }

  vwButton* captioned(const std::string& text, int32_t group, float y) {
    // Creation fits the caption into 350 x 60, which is 500 x 0.7 by 120 x 0.5, and the group's
    // shared size falls accordingly.
    return place(vwButton::vkSCreateWithTTFIImage(&ui_.receiver, text, kBold, 1, group, engine::Size(500, 120),
                                                  "btn_blue.png", "btn_blue.png", 0.7f, 0.5f),
                 0, y, 1);
  }
};

TEST_F(ButtonGroup, ReadsTwoHundredWhenUnsetOrWithoutGroup) {
  vwButton* loose = plain(0, 0, 1);
  EXPECT_EQ(loose->mGroupGetMaxFontSize(), 200.0f);
  loose->mSetGroup(0);
  loose->mSetGroup(-4);
  // Group numbers start at 1; zero and negative ones are ignored, and zero is what a button
  // without a group holds.
  EXPECT_EQ(loose->varGroup, 0);
  EXPECT_FALSE(vwButton::svarGroupList.contains(loose));
  loose->mSetGroup(9001);
  EXPECT_EQ(loose->varGroup, 9001);
  EXPECT_EQ(loose->mGroupGetMaxFontSize(), 200.0f);
  // Joining a second group is ignored.
  loose->mSetGroup(9002);
  EXPECT_EQ(loose->varGroup, 9001);
}

TEST_F(ButtonGroup, SizeOnlyFallsAndResetsToTwoHundred) {
  vwButton* member = plain(0, 0, 1);
  member->mSetLabelTTF("Go", kBold, {});
  member->mSetGroup(9001);
  member->mGroupSetMaxFontSize(60.0f);
  member->mGroupSetMaxFontSize(80.0f);
  // The 80 came after the 60 and had no effect: the shared size is the smallest reported, so that
  // the tightest caption still fits.
  EXPECT_EQ(member->mGroupGetMaxFontSize(), 60.0f);
  member->mGroupSetMaxFontSize(60.0f);
  member->mGroupSetMaxFontSize(45.0f);
  EXPECT_EQ(member->mGroupGetMaxFontSize(), 45.0f);
  vwButton::smGroupResetFontSize(9001);
  EXPECT_EQ(member->mGroupGetMaxFontSize(), 200.0f);
  member->mGroupSetMaxFontSize(30.0f);
  vwButton::smGroupResetFontSize(9005);  // a group without members gets an entry
  EXPECT_EQ(vwButton::svarGroupListFontSize.at(9005), 200.0f);
  // Resets the groups that have an entry, so the 30 set just before is forgotten.
  vwButton::smGroupResetFontSizeAllGroups();
  EXPECT_EQ(member->mGroupGetMaxFontSize(), 200.0f);

  // Without a caption a member cannot lower the size.
  vwButton* bare = plain(0, 200, 2);
  bare->mSetGroup(9001);
  bare->mGroupSetMaxFontSize(10.0f);
  // The 10 is ignored, since a button without text has nothing that needs to fit.
  EXPECT_EQ(bare->mGroupGetMaxFontSize(), 200.0f);
}

TEST_F(ButtonGroup, KeepsItsSizeWhileMembersRemain) {
  engine::RefPtr<vwButton> first(captioned("One", 9001, 0));
  engine::RefPtr<vwButton> second(captioned("Two", 9001, 200));
  const float shared = first->mGroupGetMaxFontSize();
  ASSERT_LT(shared, 200.0f);
  // Kept for its address alone, to search the group list after the button is gone; it must not be
  // dereferenced.
  const vwButton* gone = first.get();
  first->removeFromParent();
  // The scene, this reference and the autorelease pool each hold the button. The destructor, which
  // takes it off the list, runs only when the last of them lets go.
  first = nullptr;
  ui_.advance(0.0f);  // the autorelease pool lets go of it
  EXPECT_FALSE(vwButton::svarGroupList.contains(const_cast<vwButton*>(gone)));
  EXPECT_EQ(second->mGroupGetMaxFontSize(), shared);
  second->mGroupRemoveFromGroup();
  EXPECT_EQ(second->varGroup, 0);
  // The size returns to 200 with the last member. While the second button was still in the group,
  // the first one leaving did not change it.
  EXPECT_EQ(vwButton::svarGroupListFontSize.at(9001), 200.0f);
}

TEST_F(ButtonGroup, LastMemberDestroyedResetsTheSize) {
  {
    engine::RefPtr<vwButton> only(captioned("Alone", 9003, 0));
    ASSERT_LT(vwButton::svarGroupListFontSize.at(9003), 200.0f);
    // The closing brace then drops the local reference, which has to happen before the pool is
    // drained below for the button to be destroyed.
    only->removeFromParent();
  }
  ui_.advance(0.0f);
  EXPECT_EQ(vwButton::svarGroupListFontSize.at(9003), 200.0f);
}

TEST_F(ButtonGroup, UpdateGivesEveryCaptionTheLongestOnesFitCentred) {
  vwButton* shortOne = captioned("OK", 9001, 0);
  vwButton* longOne = captioned("Reiniciar a partida atual", 9001, 200);
  vwButton* middleOne = captioned("Novo jogo", 9001, 400);
  vwButton* other = captioned("Other group", 9002, 600);
  // Noted before the update, to show later that updating group 9001 leaves group 9002 alone.
  const float otherSize = other->mGetFontSize();
  const float longest = longOne->mGetFontSize();
  EXPECT_LT(longest, middleOne->mGetFontSize());
  // The shared size already equals the longest caption's fit, but the other captions keep their
  // own size until the update is called.
  EXPECT_EQ(shortOne->mGroupGetMaxFontSize(), longest);

  vwButton::smGroupUpdateFontSize(9001);
  for (vwButton* button : {shortOne, longOne, middleOne}) {
    SCOPED_TRACE(button->varLabel->string());
    EXPECT_EQ(button->mGetFontSize(), longest);
    const engine::Rect caption = button->varLabel->boundingBox();
    // Empty dimensions mean that the caption no longer has a fixed box and measures as wide as its
    // text, so its position alone must centre it: 250 and 60 in a button of 500 x 120.
    EXPECT_EQ(button->varLabel->dimensions(), engine::Size());
    EXPECT_NEAR(caption.midX(), 250.0f, 0.01f);
    EXPECT_NEAR(caption.midY(), 60.0f, 0.01f);
    // The shared size must still respect the padded box, 350 wide and 60 high, with a hundredth
    // allowed for float rounding.
    EXPECT_LE(caption.size.width, 500.0f * 0.7f + 0.01f);
    EXPECT_LE(caption.size.height, 120.0f * 0.5f + 0.01f);
  }
  EXPECT_EQ(other->mGetFontSize(), otherSize);
}

}  // namespace

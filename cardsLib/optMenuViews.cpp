// optMenu: the option views drawn in one row each: on/off check boxes, pairs
// of switches, two-way and three-way image choices, and the ready-made views
// built on them. Each registers the record that touches and reset work from.
#include "cardsLib/optMenu.h"

#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "optMenu";
constexpr float kCaptionWidth = 0.98f;
constexpr float kCaptionHeight = 0.33f;

// Dual switches: size in row heights, places in row widths.
constexpr float kSwitchWidth = 0.8f;
constexpr float kSwitchHeight = 0.4f;
// In a row 500 wide the first switch starts at 150, the second caption at 280 and the second
// switch at 395.
constexpr float kFirstSwitchX = 0.3f;
constexpr float kSecondCaptionX = 0.56f;
constexpr float kSecondSwitchX = 0.79f;

std::string text(const char* key, const char* fallback) { return vwLocalizedString(key, fallback); }

// The caption box of a row of image buttons: the usual share of the row, but
// never reaching into the buttons (the margin at the row's left is kept
// before them too), so a long word shrinks instead of hiding under a button.
engine::Size captionBeside(float w, float h, float buttonsWidth, float firstButtonX, float margin) {
  // With a row of 500 by 50, two buttons 100 wide together, the first at 380, and a margin of 20,
  // the limits are 490 - 100 = 390 and 380 - 40 = 340, so the caption gets 340.
  const float width = std::min(kCaptionWidth * w - buttonsWidth, firstButtonX - 2.0f * margin);
  // In a very narrow row the width could come out negative, so it stops at zero.
  return {std::max(width, 0.0f), kCaptionHeight * h};
}

}  // namespace

// Fills one row with a caption and a check box twice as wide as high, ending at the right edge.
// Selected is the state shown now, defaultOn the one that reset returns to.
int optMenu::mnAddOnOffViewToLeftMenuIndex(int page, const std::string& caption, int32_t tag, int32_t onCode,
                                           int32_t offCode, bool selected, bool defaultOn) {
  const int row = mnAddViewToLeftMenuIndex(page);
  engine::Node* layer = rowOf(page, row);
  if (!layer) return -1;
  const engine::Size size = layer->contentSize();
  const float w = size.width, h = size.height;
  addRowCaption(layer, caption, engine::Size(kCaptionWidth * w - 2.0f * h, kCaptionHeight * h), h * 0.5f);
  vwButton* box = addRowButton(layer, "che_off.png", "che_on.png", tag, engine::Size(2.0f * h, h),
                               engine::Vec2(rowRightEdge(w) - 2.0f * h, 0.0f));
  if (!box) return -1;
  box->mSetSelected(selected);
  // The record is added after the button is known to exist, because reset uses the stored pointer
  // without a null test.
  varOnOffOptions.push_back({box, onCode, offCode, defaultOn});
  return row;
}

// Puts two independent switches into one row. Each gets its own record, so touches and reset treat
// them like two separate on/off views.
int optMenu::mnAddDualOnOffViewToLeftMenuIndex(int page, const std::string& text1, int32_t tag1, int32_t onCode1,
                                               int32_t offCode1, bool selected1, bool defaultOn1,
                                               const std::string& text2, int32_t tag2, int32_t onCode2,
                                               int32_t offCode2, bool selected2, bool defaultOn2) {
  const int row = mnAddViewToLeftMenuIndex(page);
  engine::Node* layer = rowOf(page, row);
  if (!layer) return -1;
  const engine::Size size = layer->contentSize();
  const float w = size.width, h = size.height;
  const engine::Size switchSize(kSwitchWidth * h, kSwitchHeight * h);
  // Each caption ends a margin before its switch.
  const float margin = rowMargin();
  const engine::Size firstBox = captionBeside(w, h, kSwitchWidth * h, kFirstSwitchX * w, margin);
  // The second caption does not start at the row's margin, so one margin is added to offset one of
  // the two that captionBeside takes off. At width 500 and margin 20 this gives 115 + 20 - 40 =
  // 95: the caption runs from 280 to 375, a margin before the switch at 395.
  const engine::Size secondBox =
      captionBeside(w, h, kSwitchWidth * h, (kSecondSwitchX - kSecondCaptionX) * w + margin, margin);

  addRowCaption(layer, text1, firstBox, h * 0.5f);
  vwButton* first = addRowButton(layer, "switch_off.png", "switch_on.png", tag1, switchSize, {});
  if (engine::Node* second = addRowCaption(layer, text2, secondBox, h * 0.5f)) {
    // addRowCaption puts the label at the row's left margin, so it is moved here. Its width is
    // read after that call, which may have changed the font size. Later refits keep the new left
    // edge because they start from the current position.
    second->setPositionX(kSecondCaptionX * w + second->contentSize().width * 0.5f);
  }
  vwButton* secondSwitch = addRowButton(layer, "switch_off.png", "switch_on.png", tag2, switchSize, {});
  // Both switches must exist before either is registered, so a failure adds no record for half a
  // row.
  if (!first || !secondSwitch) return -1;
  // The buttons were created at the origin with a lower left anchor. Anchoring them at the middle
  // of their left side centres them in the row's height.
  first->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  first->setPosition(kFirstSwitchX * w, 0.5f * h);
  secondSwitch->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  secondSwitch->setPosition(kSecondSwitchX * w, 0.5f * h);
  first->mSetSelected(selected1);
  secondSwitch->mSetSelected(selected2);
  varOnOffOptions.push_back({first, onCode1, offCode1, defaultOn1});
  varOnOffOptions.push_back({secondSwitch, onCode2, offCode2, defaultOn2});
  return row;
}

// Shows two square image buttons at the right edge, one of them selected. The arguments current
// and defaultChoice are button positions counted from 1, while the tags are what a press or reset
// sends.
int optMenu::mnAddBinaryOptViewToLeftMenuIndex(int page, const std::string& caption, const char* normal1,
                                               const char* selected1, const char* normal2, const char* selected2,
                                               int32_t tag1, int32_t tag2, int32_t current, int32_t defaultChoice) {
  const int row = mnAddViewToLeftMenuIndex(page);
  engine::Node* layer = rowOf(page, row);
  if (!layer) return -1;
  const auto oneOrTwo = [](int32_t v) { return v == 1 || v == 2; };
  // A current value of 3 is accepted as another way to name the second button, and the default is
  // not checked then. mnAddVirarConfViewToLeftMenuIndex relies on this when it passes 3.
  if (current != 3 && !(oneOrTwo(current) && oneOrTwo(defaultChoice))) {
    logInvalidInput("mnAddBinaryOptViewToLeftMenuIndex", __LINE__);
    return -1;
  }
  const engine::Size size = layer->contentSize();
  const float w = size.width, h = size.height;
  const float right = rowRightEdge(w);
  addRowCaption(layer, caption, captionBeside(w, h, 2.0f * h, right - 2.0f * h, rowMargin()), h * 0.5f);
  // With a right edge of 480 and a row height of 50, the buttons start at 380 and 430 and touch
  // each other.
  vwButton* first = addRowButton(layer, normal1, selected1, tag1, engine::Size(h, h), {right - 2.0f * h, 0.0f});
  vwButton* second = addRowButton(layer, normal2, selected2, tag2, engine::Size(h, h), {right - h, 0.0f});
  if (!first || !second) return -1;
  (current == 1 ? first : second)->mSetSelected(true);
  varBinaryOptions.push_back({first, second, defaultChoice});
  return row;
}

// Works like the two-way view with three buttons. The default is not checked here; reset takes a
// value other than 1 or 2 as the third button.
int optMenu::mnAddTernaryOptViewToLeftMenuIndex(int page, const std::string& caption, const char* normal1,
                                                const char* selected1, const char* normal2, const char* selected2,
                                                const char* normal3, const char* selected3, int32_t tag1, int32_t tag2,
                                                int32_t tag3, int32_t current, int32_t defaultChoice) {
  const int row = mnAddViewToLeftMenuIndex(page);
  engine::Node* layer = rowOf(page, row);
  if (!layer) return -1;
  if (current < 1) {
    logInvalidInput("mnAddTernaryOptViewToLeftMenuIndex", __LINE__);
    return -1;
  }
  const engine::Size size = layer->contentSize();
  const float w = size.width, h = size.height;
  const float right = rowRightEdge(w);
  addRowCaption(layer, caption, captionBeside(w, h, 3.0f * h, right - 3.0f * h, rowMargin()), h * 0.5f);
  vwButton* first = addRowButton(layer, normal1, selected1, tag1, engine::Size(h, h), {right - 3.0f * h, 0.0f});
  vwButton* second = addRowButton(layer, normal2, selected2, tag2, engine::Size(h, h), {right - 2.0f * h, 0.0f});
  vwButton* third = addRowButton(layer, normal3, selected3, tag3, engine::Size(h, h), {right - h, 0.0f});
  if (!first || !second || !third) return -1;
  // A current value above 3 selects no button, and the row then starts without a choice until one
  // is pressed or reset picks the default.
  if (current == 1) first->mSetSelected(true);
  if (current == 2) second->mSetSelected(true);
  if (current == 3) third->mSetSelected(true);
  varTernaryOptions.push_back({first, second, third, defaultChoice});
  return row;
}

// --- ready-made views ------------------------------------------------------------------

int optMenu::mnAddOrientationViewToLeftMenuIndex(int page, int32_t orientation) {
  // An orientation outside the known range is logged and shown as the third button, the automatic
  // one, so the view is still built.
  int32_t current = 3;
  if (orientation >= kOrientationFree && orientation <= kOrientationLandscape) {
    // Turns the code into a button position in reverse order: 17002 gives 1, 17001 gives 2 and
    // 17000 gives 3. The formula has to change together with the codes or the order of the buttons
    // below.
    current = 17003 - orientation;
  } else {
    vwUtil::vkuLogWarningL("mnAddOrientationViewToLeftMenuIndex", kSourceFile, __LINE__,
                           vwUtil::vkuFormat("Input Inválido").c_str());
  }
  return mnAddTernaryOptViewToLeftMenuIndex(page, text("optTELA", "optTELA"), "btn_horizontal_off.png",
                                            "btn_horizontal_on.png", "btn_vertical_off.png", "btn_vertical_on.png",
                                            "btn_automatic_off.png", "btn_automatic_on.png", kOrientationLandscape,
                                            kOrientationPortrait, kOrientationFree, current, 3);
}

// The level is used directly as the button position: 1 easy, 2 medium, 3 hard. Reset goes back to
// easy.
int optMenu::mnAddLevelViewToLeftMenuIndex(int page, int32_t level) {
  return mnAddTernaryOptViewToLeftMenuIndex(page, text("optNIVEL", "optNIVEL"), "btn_easy_off.png", "btn_easy_on.png",
                                            "btn_medium_off.png", "btn_medium_on.png", "btn_hard_off.png",
                                            "btn_hard_on.png", kLevel1Code, kLevel2Code, kLevel3Code, level, 1);
}

// Here position 2 is the hard button, so a level of 2 selects hard and not medium. A 3 ends up on
// hard too.
int optMenu::mnAddTwoLevelViewToLeftMenuIndex(int page, int32_t level) {
  return mnAddBinaryOptViewToLeftMenuIndex(page, text("optNIVEL", "optNIVEL"), "btn_easy_off.png", "btn_easy_on.png",
                                           "btn_hard_off.png", "btn_hard_on.png", kTwoLevelEasyCode, kTwoLevelHardCode,
                                           level, 1);
}

// An arrangement of 1 selects the right-handed button, which is second in the row; other values
// select the left-handed one. Reset returns to right-handed.
int optMenu::mnAddPlayerViewToLeftMenuIndex(int page, int32_t arrangement) {
  return mnAddBinaryOptViewToLeftMenuIndex(page, text("optJOGADOR", "optJOGADOR"), "btn_lhanded_off.png",
                                           "btn_lhanded_on.png", "btn_rhanded_off.png", "btn_rhanded_on.png",
                                           kLeftHandedCode, kRightHandedCode, arrangement == 1 ? 2 : 1, 2);
}

// n is 1 or 3 here, and 3 lands on the second button through the exception in the two-way view.
// The buttons send the same codes as easy and hard in the three-level view.
int optMenu::mnAddVirarConfViewToLeftMenuIndex(int page, int32_t n) {
  return mnAddBinaryOptViewToLeftMenuIndex(page, text("virar", "VIRAR"), "btn_turn_one_off.png", "btn_turn_one_on.png",
                                           "btn_turn_three_off.png", "btn_turn_three_on.png", kLevel1Code, kLevel3Code,
                                           n, 1);
}

// Mode 1 selects automatic and 2 manual; reset goes back to automatic.
int optMenu::mnAddMoveModeViewToLeftMenuIndex(int page, int32_t mode) {
  return mnAddBinaryOptViewToLeftMenuIndex(page, text("optMOVE", "optMOVE"), "btn_moviment_automatic_off.png",
                                           "btn_moviment_automatic_on.png", "btn_moviment_manual_off.png",
                                           "btn_moviment_manual_on.png", kMoveAutomaticCode, kMoveManualCode, mode, 1);
}

// Reset switches sound off, whatever state the view was opened with.
int optMenu::mnAddSoundViewToLeftMenuIndex(int page, bool on) {
  return mnAddOnOffViewToLeftMenuIndex(page, text("optSOM", "optSOM"), kSoundTag, kSoundOnCode, kSoundOffCode, on,
                                       false);
}

// Help is the opposite of sound: its default is on.
int optMenu::mnAddHelpViewToLeftMenuIndex(int page, bool on) {
  return mnAddOnOffViewToLeftMenuIndex(page, text("optAUXILIO", "optAUXILIO"), kHelpTag, kHelpOnCode, kHelpOffCode, on,
                                       true);
}

// The parameters name hint first, but the sound switch is drawn on the left and hint on the right.
// The defaults match the single views: sound off, help on.
int optMenu::mnAddHintAndSoundViewToLeftMenuIndex(int page, bool hint, bool sound) {
  return mnAddDualOnOffViewToLeftMenuIndex(page, text("optSOM", "optSOM"), kSoundOnCode, kSoundOnCode, kSoundOffCode,
                                           sound, false, text("optAUXILIO", "optAUXILIO"), kHelpTag, kHelpOnCode,
                                           kHelpOffCode, hint, true);
}

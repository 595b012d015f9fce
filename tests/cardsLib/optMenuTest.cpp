// The options menu's frame on a headless scene with the baked sheets: the
// panel's size and place on every screen shape, the safe-area filler,
// rotation, the tabs and their pages, the back and outside codes, the reset
// confirmation, the new-configuration warning and the click sound.
#include "cardsLib/optMenu.h"

#include "tests/support/CaptureStdout.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/AudioEngine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Language.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::worldBox;
using testsupport::middleOf;
using testsupport::expectRect;
using testsupport::pixelAt;
using testsupport::inside;
using testsupport::UiFixture;

// The dialogs the menu holds as children.
std::vector<GenericDialog*> dialogsOf(const optMenu* menu) {
  // Searches the real children instead of trusting varDialog, so a dialog that was replaced but
  // not removed is still counted.
  std::vector<GenericDialog*> dialogs;
  for (engine::Node* child : menu->children()) {
    if (auto* dialog = dynamic_cast<GenericDialog*>(child)) dialogs.push_back(dialog);
  }
  return dialogs;
}

// The text shown by a dialog's caption (the one label on its panel that is no button caption).
std::string captionOf(const GenericDialog* dialog) {
  // Looks at direct children and not deeper. A caption inside a button is a child of that button
  // and is not met here. Without a label the result is an empty string.
  for (engine::Node* child : dialog->varMenuBack->children()) {
    if (auto* label = dynamic_cast<vwLabel*>(child)) return label->string();
  }
  return {};
}

// The dialog's button with that tag on its panel.
vwButton* dialogButton(const GenericDialog* dialog, int tag) {
  for (engine::Node* child : dialog->varMenuBack->children()) {
    auto* button = dynamic_cast<vwButton*>(child);
    // The tag alone is not enough: a button without a label is passed over. With no match the
    // result is null.
    if (button && button->tag() == tag && button->varLabel) return button;
  }
  return nullptr;
}

// The tags are the codes the buttons stand for, 555000 for back and 555024 for reset. A missing
// tag, or a child of another type, gives null.
vwButton* titleButton(const optMenu* menu, int tag) {
  return dynamic_cast<vwButton*>(menu->varTitleBar->childByTag(tag));
}

class OptionsMenu : public testing::Test {
 protected:
  // The default of 1920 by 1080 gives a panel of 1080 by 1080 that starts at x = 840. Tests with
  // fixed tap positions count on these numbers.
  explicit OptionsMenu(int width = 1920, int height = 1080) : ui_(width, height) {}
  void SetUp() override { ASSERT_TRUE(ui_.sheetsLoaded()); }

  optMenu* open(vwMenuBaseSelector* selector) {
    optMenu* menu = optMenu::create(selector);
    // A function that returns a value cannot use ASSERT, so a failed creation is recorded here and
    // null is handed on to the caller.
    EXPECT_NE(menu, nullptr);
    if (menu) ui_.scene()->addChild(menu, 100);
    ui_.advance(0.1f);
    return menu;
  }
  optMenu* open() { return open(&ui_.receiver); }

  void soundSetting(bool on) {
    engine::Settings* settings = engine::Settings::instance();
    // The setting has two steps: varKeySound holds the name of another key, and the flag itself is
    // stored under that name. Setting just one of them would not describe a stored choice.
    settings->setStringForKey("varKeySound", "flagSoundEnabled");
    settings->setBoolForKey("flagSoundEnabled", on);
  }
  // A running total, so a press that should be silent is checked by the number staying the same.
  [[nodiscard]] static int clicks() { return engine::AudioEngine::instance().playedCount("menuclick.mp3"); }

  UiFixture ui_;
};

// --- geometry ------------------------------------------------------------------------

struct Shape {
  float width, height;
};

TEST_F(OptionsMenu, PanelIsASquareOfTheShorterSideAgainstTheRightEdgeOnEveryShape) {
  for (const Shape shape : {Shape{1024, 768}, Shape{1440, 960}, Shape{1920, 1080}, Shape{2160, 1080}, Shape{768, 1024},
                            Shape{1080, 1920}, Shape{1080, 2160}}) {
    const std::string what = std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
    ui_.fx().setVisibleSize(shape.width, shape.height);
    // The menu is not added to a scene here, so this pointer is what keeps it alive during the
    // checks and lets it go before the next shape.
    const engine::RefPtr<optMenu> menu(optMenu::create(&ui_.receiver));
    ASSERT_NE(menu, nullptr) << what;
    // On 1920 by 1080 the panel starts at (840, 0). On 1080 by 1920 it fills the width and starts
    // at (0, 420), centred in the height.
    const float s = std::min(shape.width, shape.height);
    EXPECT_EQ(menu->mnGetMenuBackSize(), engine::Size(s, s)) << what;
    expectRect(menu->varMenuBack->boundingBox(), {shape.width - s, (shape.height - s) * 0.5f, s, s}, what);
    EXPECT_EQ(menu->varMenuBack->localZOrder(), 1000) << what;
    EXPECT_EQ(menu->varSafeAreaFiller, nullptr) << what;
    EXPECT_EQ(menu->varOutsideCode, 555000) << what;
    EXPECT_EQ(menu->varDefaultTable, -1) << what;

    // Parts are measured from the panel's own corner. With s = 1080 the bar covers y 972 to 1080,
    // and the column below it is 216 wide and 972 high.
    expectRect(menu->varTitleBar->boundingBox(), {0, 0.9f * s, s, 0.1f * s}, what + " title bar");
    expectRect(menu->varLeftColumn->boundingBox(), {0, 0, 0.2f * s, 0.9f * s}, what + " left column");
    vwButton* back = titleButton(menu.get(), 555000);
    vwButton* reset = titleButton(menu.get(), 555024);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(reset, nullptr);
    // The title art is 3:1, scaled to the bar's height; both buttons take its size.
    expectRect(back->boundingBox(), {0, 0, 0.3f * s, 0.1f * s}, what + " back");
    expectRect(reset->boundingBox(), {0.7f * s, 0, 0.3f * s, 0.1f * s}, what + " reset");

    expectRect(menu->varContentRect, {0.2f * s, 0, 0.8f * s, 0.9f * s}, what + " content");
    // Tab 0 is at the top. Four heights of 0.225 fill the 0.9 below the title bar; with s = 1080
    // the tabs start at y = 729, 486, 243 and 0.
    for (int i = 0; i < 4; ++i) {
      expectRect(menu->varTabRects[i], {0, (0.675f - 0.225f * i) * s, 0.2f * s, 0.225f * s}, what + " tab");
    }
    // Five heights of 0.18 fill the same 0.9. The rows start at x = 0 because they are relative to
    // the content area, not to the panel.
    for (int i = 0; i < 5; ++i) {
      expectRect(menu->varRowRects[i], {0, (0.72f - 0.18f * i) * s, 0.8f * s, 0.18f * s}, what + " row");
    }
  }
}

TEST_F(OptionsMenu, ShadowLineLiesOnTopUnderTheTitleBar) {
  optMenu* menu = open();
  menu->mnAddConfigMenu();
  // The last child is drawn over its siblings. The page is added first so that the test shows the
  // line staying last after a page has joined the panel.
  const engine::Node* top = menu->varMenuBack->children().back();
  ASSERT_NE(top, nullptr);
  // With the anchor at half its height the line is centred on the bar's lower edge, y = 972, and
  // runs from x = 216 to the panel's right edge.
  EXPECT_EQ(top->anchorPoint(), engine::Vec2(0, 0.5f));
  EXPECT_EQ(top->position(), engine::Vec2(0.2f * 1080, 0.9f * 1080));
  EXPECT_NEAR(top->boundingBox().size.width, 0.8f * 1080, 0.01f);
}

TEST_F(OptionsMenu, FillerCoversTheStripTheSafeAreaLeavesAtTheRight) {
  optMenu* menu = open();
  // Set by hand to leave 40 units free at the right. It must precede the two calls below, which
  // place the panel and the filler by it: the panel moves from x = 840 to 800.
  vkLib::varScreenSafeArea = engine::Rect(0, 0, 1880, 1080);
  menu->mnSetMenuBackPosition();
  menu->fillSafeArea();
  expectRect(menu->varMenuBack->boundingBox(), {1880 - 1080, 0, 1080, 1080});
  ASSERT_NE(menu->varSafeAreaFiller, nullptr);
  expectRect(menu->varSafeAreaFiller->boundingBox(), {1880, 0, 40, 1080});
  EXPECT_EQ(menu->varSafeAreaFiller->localZOrder(), 1001);
  EXPECT_EQ(menu->varSafeAreaFiller->color4B(), (engine::Color4B{87, 87, 87, 255}));

  // Refilling replaces the strip rather than adding another; a full safe area needs none.
  menu->fillSafeArea();
  int fillers = 0;
  for (engine::Node* child : menu->children()) fillers += child->localZOrder() == 1001 ? 1 : 0;
  EXPECT_EQ(fillers, 1);
  vkLib::varScreenSafeArea = engine::Rect(0, 0, 1920, 1080);
  menu->fillSafeArea();
  EXPECT_EQ(menu->varSafeAreaFiller, nullptr);
  // Checks the children too, since clearing the pointer alone would leave the old strip on the
  // screen.
  for (engine::Node* child : menu->children()) EXPECT_NE(child->localZOrder(), 1001);
}

TEST_F(OptionsMenu, RotationScalesThePanelToTheNewShorterSideAndPlacesItAgain) {
  optMenu* menu = open();
  ui_.fx().setVisibleSize(768, 1024);
  // The new size has no effect on the open menu until this event arrives, so the pair has to come
  // in this order.
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  // The 1080 panel shrinks to 768, a scale of about 0.71, and is centred in the height with 128
  // below it.
  expectRect(menu->varMenuBack->boundingBox(), {0, (1024 - 768) * 0.5f, 768, 768});
  EXPECT_EQ(menu->contentSize(), engine::Size(768, 1024));
  // Everything on the panel follows its scale: the reset button still ends at its right edge.
  expectRect(worldBox(titleButton(menu, 555024)), {0.7f * 768, 128 + 0.9f * 768, 0.3f * 768, 0.1f * 768});

  // Rotating a second time shows that the scale is found from the panel's real size and does not
  // pile up: the panel returns to exactly 1080.
  ui_.fx().setVisibleSize(2160, 1080);
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  expectRect(menu->varMenuBack->boundingBox(), {2160 - 1080, 0, 1080, 1080});
}

TEST_F(OptionsMenu, CreationFailsWithoutAScreen) {
  // No panel size can be derived from an empty screen, so create returns null and callers have to
  // be ready for it.
  ui_.fx().setVisibleSize(0, 0);
  EXPECT_EQ(optMenu::create(&ui_.receiver), nullptr);
}

// --- tabs and pages ---------------------------------------------------------------------

TEST_F(OptionsMenu, TabsTakeThePagesInOrderAndAFifthIsRefused) {
  // An adding call returns the tab it took, which the caller needs for filling that page. Both it
  // and the search for a free tab give -1 once the four are taken.
  optMenu* menu = open();
  EXPECT_EQ(menu->mnGetEmptyLeftMenuIndex(), 0);
  EXPECT_EQ(menu->mnAddConfigMenu(), 0);
  EXPECT_EQ(menu->mnAddVisualConfigMenu(), 1);
  EXPECT_EQ(menu->mnAddHelpConfigMenu(), 2);
  EXPECT_EQ(menu->mnGetEmptyLeftMenuIndex(), 3);
  EXPECT_EQ(menu->mnAddStatConfigMenu(), 3);
  EXPECT_EQ(menu->mnGetEmptyLeftMenuIndex(), -1);
  // Counted before the refused call, to show that it leaves no stray button or page layer behind.
  const std::size_t columnChildren = menu->varLeftColumn->childrenCount();
  const std::size_t panelChildren = menu->varMenuBack->childrenCount();
  EXPECT_EQ(menu->mnAddConfigMenu(), -1);
  EXPECT_EQ(menu->varLeftColumn->childrenCount(), columnChildren);
  EXPECT_EQ(menu->varMenuBack->childrenCount(), panelChildren);

  for (int i = 0; i < 4; ++i) {
    const optMenu::OptionPage& page = menu->varPages[i];
    ASSERT_NE(page.tabButton, nullptr);
    ASSERT_NE(page.pageLayer, nullptr);
    EXPECT_EQ(page.tabButton->parent(), menu->varLeftColumn);
    EXPECT_EQ(page.tabButton->localZOrder(), 10);
    expectRect(page.tabButton->boundingBox(), menu->varTabRects[i]);
    expectRect(page.pageLayer->boundingBox(), menu->varContentRect);
    EXPECT_EQ(page.pageLayer->color4B(), (engine::Color4B{87, 87, 87, 255}));
    // The first page added is the one shown; later ones join hidden, with their tabs not selected.
    EXPECT_EQ(page.pageLayer->isVisible(), i == 0) << i;
    EXPECT_EQ(page.tabButton->varSelected, i == 0) << i;
    // The icon spans the tab's width at its centre.
    const engine::Node* icon = page.tabButton->children().back();
    // A tab is 216 by 243 on this screen, which puts its centre at (108, 121.5).
    EXPECT_NEAR(icon->boundingBox().size.width, 0.2f * 1080, 0.01f);
    EXPECT_EQ(icon->position(), engine::Vec2(0.1f * 1080, 0.1125f * 1080));
  }
  EXPECT_EQ(menu->mnGetButtonForIndex(4), nullptr);
}

TEST_F(OptionsMenu, PressingATabShowsOnlyItsPageSendsNothingAndClicksWhenSoundIsOn) {
  optMenu* menu = open();
  menu->mnAddConfigMenu();
  menu->mnAddVisualConfigMenu();
  menu->mnAddHelpConfigMenu();
  // The setting is changed after the menu was built, and again between the two presses, so the
  // menu has to read it at the time of a press.
  soundSetting(true);

  ui_.tap(middleOf(menu->varPages[2].tabButton));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu->varPages[i].pageLayer->isVisible(), i == 2) << i;
    EXPECT_EQ(menu->varPages[i].tabButton->varSelected, i == 2) << i;
  }
  EXPECT_EQ(clicks(), 1);
  // Changing pages stays inside the menu; the receiver hears nothing of it.
  EXPECT_TRUE(ui_.receiver.codes().empty());

  soundSetting(false);
  ui_.tap(middleOf(menu->varPages[0].tabButton));
  EXPECT_TRUE(menu->varPages[0].pageLayer->isVisible());
  EXPECT_FALSE(menu->varPages[2].pageLayer->isVisible());
  EXPECT_EQ(clicks(), 1);
}

// --- codes ---------------------------------------------------------------------------

TEST_F(OptionsMenu, BackButtonAndATapOutsideThePanelBothSendTheBackCode) {
  // The panel covers x from 840 to 1920. Three taps follow and two of them send a code; the one at
  // (1380, 300) lands on the panel and must stay silent.
  optMenu* menu = open();
  ui_.tap(middleOf(titleButton(menu, 555000)));
  ui_.tap({100, 540});                // left of the panel
  ui_.tap({1920 - 1080 + 540, 300});  // on the panel, on no button
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{555000, 555000}));
}

// A receiver that closes the menu on the back code, as the table does.
class ClosingReceiver : public vwMenuBaseSelector {
 public:
  void onMenuButtonPressed(int code) override {
    codes.push_back(code);
    if (code == 555000 && menu) {
      // This runs while the menu is still handling its own button, so the menu goes away in the
      // middle of the call that sent the code.
      menu->removeFromParentAndCleanup(true);
      // After the removal the pointer must not be used again. Null also makes a second back code
      // harmless, as the condition above then fails.
      menu = nullptr;
    }
  }
  optMenu* menu = nullptr;
  std::vector<int> codes;
};

TEST_F(OptionsMenu, TheReceiverMayRemoveTheMenuOnTheBackCode) {
  ClosingReceiver receiver;
  receiver.menu = open(&receiver);
  // A page with a switch on it gives the removal more to take down than an empty panel would.
  receiver.menu->mnAddConfigMenu();
  receiver.menu->mnAddSoundViewToLeftMenuIndex(0, true);
  ui_.tap(middleOf(titleButton(receiver.menu, 555000)));
  EXPECT_EQ(receiver.codes, (std::vector<int>{555000}));
  EXPECT_EQ(receiver.menu, nullptr);
  // Runs further frames, so that anything still scheduled for the removed menu would show up here.
  ui_.advance(0.2f);
  ui_.tap({100, 540});  // nothing is left to hear it
  EXPECT_EQ(receiver.codes.size(), 1u);
}

TEST_F(OptionsMenu, ResetOpensOneConfirmationAndASecondPressWhileItIsOpenSends555024) {
  optMenu* menu = open();
  soundSetting(true);
  vwButton* reset = titleButton(menu, 555024);
  // Two fingers on the reset button, lifted one after the other.
  const engine::Vec2 at = middleOf(reset);
  // Both touches begin before a dialog exists, so the second release still reaches the reset
  // button after the first has opened the confirmation.
  ui_.fx().touchBegan(1, at);
  ui_.fx().touchBegan(2, at);
  ui_.fx().touchEnded(1, at);
  ui_.fx().touchEnded(2, at);
  EXPECT_EQ(dialogsOf(menu).size(), 1u);
  ASSERT_NE(menu->varDialog, nullptr);
  EXPECT_EQ(captionOf(menu->varDialog), vwLocalizedStringS("optCONFIRMAROPERACAO", "optCONFIRMAROPERACAO"));
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{555024}));
  // The second press sends its code without a click sound and without a second dialog.
  EXPECT_EQ(clicks(), 1);
}

TEST_F(OptionsMenu, ConfirmingResetClosesTheDialogThenSends555001Once) {
  optMenu* menu = open();
  ui_.tap(middleOf(titleButton(menu, 555024)));
  ASSERT_NE(menu->varDialog, nullptr);
  ui_.advance(0.1f);
  ui_.tap(middleOf(dialogButton(menu->varDialog, 555001)));
  // Both views must agree: the pointer is cleared and the dialog has left the children.
  EXPECT_EQ(menu->varDialog, nullptr);
  EXPECT_TRUE(dialogsOf(menu).empty());
  // Opening the confirmation sends nothing by itself, so the confirmed code is the sole entry.
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{555001}));
}

TEST_F(OptionsMenu, CancellingResetClosesTheDialogThenSends665000) {
  optMenu* menu = open();
  ui_.tap(middleOf(titleButton(menu, 555024)));
  ui_.advance(0.1f);
  ui_.tap(middleOf(dialogButton(menu->varDialog, 665000)));
  EXPECT_EQ(menu->varDialog, nullptr);
  EXPECT_TRUE(dialogsOf(menu).empty());
  // With the dialog gone the reset button opens a new one.
  ui_.tap(middleOf(titleButton(menu, 555024)));
  EXPECT_NE(menu->varDialog, nullptr);
  // One code for the cancelled dialog; reopening it adds none.
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{665000}));
}

TEST_F(OptionsMenu, NewConfigWarningReplacesAnOpenDialogAndItsOkCloses) {
  optMenu* menu = open();
  ui_.tap(middleOf(titleButton(menu, 555024)));
  menu->showNewConfigWarning();
  // The confirmation opened by the reset button is gone, and the one dialog left is the one
  // varDialog points to. Without an argument the warning shows its localised text, with one it
  // shows that text.
  ASSERT_EQ(dialogsOf(menu).size(), 1u);
  EXPECT_EQ(dialogsOf(menu).front(), menu->varDialog);
  EXPECT_EQ(captionOf(menu->varDialog), vwLocalizedStringS("optNOVACONFIG", "optNOVACONFIG"));
  menu->showNewConfigWarning("Second");
  ASSERT_EQ(dialogsOf(menu).size(), 1u);
  EXPECT_EQ(captionOf(menu->varDialog), "Second");
  // It lies above the panel at once, not only after the menu's z fix.
  EXPECT_GT(menu->varDialog->localZOrder(), 1001);

  ui_.advance(0.1f);
  ui_.tap(middleOf(dialogButton(menu->varDialog, 665000)));
  EXPECT_EQ(menu->varDialog, nullptr);
  EXPECT_TRUE(dialogsOf(menu).empty());
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{665000}));
}

TEST_F(OptionsMenu, OtherCodesFromADialogPassThroughAndKeepIt) {
  optMenu* menu = open();
  menu->showNewConfigWarning("x");
  // Calls the handler directly, as a dialog would, with a code that has no meaning to the menu. It
  // is handed on unchanged, and the dialog is closed just for the codes that answer it.
  menu->onMenuButtonPressed(42);
  EXPECT_NE(menu->varDialog, nullptr);
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{42}));
}

// Silence is the default: a click needs both the stored key name and a true flag under it.
TEST_F(OptionsMenu, ClickSoundFollowsTheStoredSoundKey) {
  optMenu* menu = open();
  menu->auxPlaySound();  // no key stored yet
  EXPECT_EQ(clicks(), 0);
  soundSetting(false);
  menu->auxPlaySound();
  EXPECT_EQ(clicks(), 0);
  soundSetting(true);
  menu->auxPlaySound();
  EXPECT_EQ(clicks(), 1);
}

TEST_F(OptionsMenu, WithoutASelectorItWarnsAndStillWorksOnScreen) {
  // The capture has to begin before the menu is made, because the warning is printed during
  // creation.
  testsupport::CaptureStdout out;
  optMenu* menu = open(nullptr);
  const std::string log = out.finish();
  EXPECT_NE(log.find("Invalid inSelector, have you forgot something?"), std::string::npos);
  ASSERT_NE(menu, nullptr);
  menu->mnAddConfigMenu();
  // The switch starts off, so one tap turns it on. The reset further down turns it off again and
  // selects the second button of the pair, which undoes both taps.
  menu->mnAddSoundViewToLeftMenuIndex(0, false);
  menu->mnAddPlayerViewToLeftMenuIndex(0, 1);
  ui_.tap(middleOf(menu->varOnOffOptions[0].button));
  EXPECT_TRUE(menu->varOnOffOptions[0].button->varSelected);
  ui_.tap(middleOf(menu->varBinaryOptions[0].first));
  EXPECT_TRUE(menu->varBinaryOptions[0].first->varSelected);
  // Both taps would send the back code; with no receiver they must pass without effect, and the
  // menu stays usable for the reset.
  ui_.tap(middleOf(titleButton(menu, 555000)));
  ui_.tap({100, 540});
  menu->mnResetConfiguration();
  EXPECT_FALSE(menu->varOnOffOptions[0].button->varSelected);
  EXPECT_TRUE(menu->varBinaryOptions[0].second->varSelected);
}

TEST_F(OptionsMenu, NullPartsOfAReleaseAreLoggedAndNothingIsSent) {
  optMenu* menu = open();
  testsupport::CaptureStdout out;
  // One call has to log all three messages, so finding the sender missing must not end the checks
  // of the touch and the event.
  menu->vkWBTouchEnded(nullptr, nullptr, nullptr);
  const std::string log = out.finish();
  for (const char* text : {"pSender is NULL!", "pTouch is NULL!", "pEvent is NULL!"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(ui_.receiver.codes().empty());
}

// --- pictures ----------------------------------------------------------------------------

// Where pictures go: PYRAMID_SHOT_DIR, else a directory removed after the test.
class Pictures {
 public:
  Pictures() {
    const char* dir = std::getenv("PYRAMID_SHOT_DIR");
    // A variable that is set but empty counts as not set.
    wanted_ = dir && *dir;
    dir_ = wanted_ ? dir : temp_.path();
  }
  [[nodiscard]] std::string path(const std::string& name) const { return dir_ + "/" + name + ".png"; }
  // Pictures asked for: every page at the game's own tier. Otherwise one
  // frame per screen at the quick tier, for the checks.
  [[nodiscard]] bool wanted() const { return wanted_; }

 private:
  // Lives as long as this object, so pictures nobody asked for disappear when the drawing function
  // returns.
  testsupport::TempDir temp_;
  std::string dir_;
  bool wanted_ = false;
};

// The sheet tier the game picks for a screen whose texture limit is 4096.
int tierFor(float width, float height) {
  const float larger = std::max(width, height);
  // Both limits belong to the lower tier: a larger side of 1920 gives 2048 and one of 2160 gives
  // 4096, while 720 still gives 1024.
  return larger > 1920 ? 4096 : larger > 720 ? 2048 : 1024;
}

// The options menu filled as the table fills it.
optMenu* tableMenu(testsupport::UiFixture& ui) {
  optMenu* menu = optMenu::create(&ui.receiver);
  if (!menu) return nullptr;
  // The returned index tells the calls below which page to fill. Five views follow, as many as the
  // page has rows.
  const int config = menu->mnAddConfigMenu();
  menu->mnAddHelpViewToLeftMenuIndex(config, true);
  menu->mnAddSoundViewToLeftMenuIndex(config, true);
  menu->mnAddPlayerViewToLeftMenuIndex(config, 1);
  menu->mnAddLevelViewToLeftMenuIndex(config, 2);
  menu->mnAddOrientationViewToLeftMenuIndex(config, 17000);
  const optMenu::ColourList colours = {{"Green", {45, 144, 46}},
                                       {"Light Green", {59, 192, 61}},
                                       {"Blue", {74, 120, 173}},
                                       {"Maroon", {230, 88, 148}},
                                       {"Black", {20, 20, 20}}};
  // The inner call adds the tab and passes its index on. Together with the help page this takes
  // three tabs; the fourth stays empty, and the pixel check below samples that place.
  menu->mnAddVisualToLeftMenuIndex(menu->mnAddVisualConfigMenu(), true, 1, true, 2, true, colours, 0, 0);
  menu->mnAddHelpComponentsToLeftMenuIndex(menu->mnAddHelpConfigMenu());
  ui.scene()->addChild(menu, 100);
  return menu;
}

bool near(engine::Color4B a, engine::Color4B b) {
  // Allows a difference of 2 in each colour channel, so 71 matches 73 but not 74. Alpha is not
  // compared.
  return std::abs(a.r - b.r) < 3 && std::abs(a.g - b.g) < 3 && std::abs(a.b - b.b) < 3;
}

// Every caption of the pages lies inside its row or section and clear of the
// square choice buttons and switches beside it.
void expectCaptionsInTheirBoxes(const optMenu* menu, const std::string& what) {
  // Captions can sit on the page itself or on a row or section of it, so both levels are gathered.
  // A tab without a page is skipped.
  std::vector<const engine::Node*> boxes;
  for (const optMenu::OptionPage& page : menu->varPages) {
    if (!page.pageLayer) continue;
    boxes.push_back(page.pageLayer);
    for (const engine::Node* child : page.pageLayer->children()) boxes.push_back(child);
  }
  for (const engine::Node* box : boxes) {
    for (const engine::Node* child : box->children()) {
      const auto* caption = dynamic_cast<const vwLabel*>(child);
      if (!caption) continue;
      // World boxes put the text and its surroundings into one coordinate system whatever the
      // panel's scale is.
      const engine::Rect text = worldBox(caption);
      EXPECT_TRUE(inside(text, worldBox(box))) << what << ": " << caption->string();
      for (const engine::Node* other : box->children()) {
        const auto* button = dynamic_cast<const vwButton*>(other);
        // The check box art is clear on its left; only its right part is drawn.
        if (!button || (button->contentSize().width > 1.5f * button->contentSize().height)) continue;
        EXPECT_FALSE(text.intersectsRect(worldBox(button))) << what << ": " << caption->string();
      }
    }
  }
}

void drawEveryShape(const std::string& language) {
  // Has to come before the first text is looked up, because the texts stay in the language of that
  // lookup.
  engine::Language::setCommandLineLanguage(language);
  Pictures pictures;
  for (const Shape shape : {Shape{1024, 768}, Shape{1440, 960}, Shape{1920, 1080}, Shape{2160, 1080}}) {
    for (const bool portrait : {false, true}) {
      const float w = portrait ? shape.height : shape.width;
      const float h = portrait ? shape.width : shape.height;
      const std::string what = language + "-" + std::to_string(int(w)) + "x" + std::to_string(int(h));
      SCOPED_TRACE(what);
      const int tier = pictures.wanted() ? tierFor(w, h) : 1024;
      // A new fixture for each of the eight screens, so that no menu or setting is carried from
      // one to the next.
      testsupport::UiFixture ui(int(w), int(h), tier);
      ASSERT_TRUE(ui.sheetsLoaded());
      // Texts load once a process, in the language of the first lookup.
      if (vwLocalizedStringS("optSOM", "optSOM") != (language == "pt" ? "Som" : "Sound")) {
        // The skip returns from this function at once, so the language has to be put back before
        // it.
        engine::Language::setCommandLineLanguage("");
        GTEST_SKIP() << "texts were loaded in another language before this test; run it alone";
      }
      auto& frames = engine::SpriteFrameCache::instance();
      const std::string sheet = "menuImages" + std::to_string(tier) + ".plist";
      // The sheet's name is itself looked up as a localised text, so the art can differ by
      // language. Frames already cached from the sheet are dropped first, so that the names lead
      // to the ones loaded here.
      frames.removeSpriteFramesFromFile(sheet);
      ASSERT_TRUE(frames.addSpriteFramesWithFile(vwLocalizedString(sheet.c_str(), sheet.c_str())));

      optMenu* menu = tableMenu(ui);
      ASSERT_NE(menu, nullptr);
      // Pictures wait for the first tab to finish growing; the checks need no animation.
      ui.advance(pictures.wanted() ? 0.5f : 0.0f);
      // Runs before any picture is judged and in both modes, so overlong captions are found in a
      // quick run too.
      expectCaptionsInTheirBoxes(menu, what);

      const float s = std::min(w, h);
      const engine::Rect panel = worldBox(menu->varMenuBack);
      expectRect(panel, {w - s, (h - s) * 0.5f, s, s}, what);
      const engine::Image page0 = ui.fx().screenshot();
      // The empty fourth tab place shows the column; left of or above the panel the table is dimmed.
      EXPECT_TRUE(near(pixelAt(page0, {panel.minX() + 0.1f * s, panel.minY() + 0.1f * s}), {71, 71, 71, 255}));
      // Halfway between the panel and the edge of the screen: (420, 540) on 1920 by 1080, and
      // (540, 1710) on 1080 by 1920, where the panel ends at y = 1500.
      const engine::Vec2 outside = portrait ? engine::Vec2(w * 0.5f, panel.maxY() + (h - s) * 0.25f)
                                            : engine::Vec2(panel.minX() * 0.5f, h * 0.5f);
      EXPECT_FALSE(near(pixelAt(page0, outside), {69, 69, 69, 255}));
      EXPECT_TRUE(sdl::savePng(page0, pictures.path("options-" + what + "-config")));
      // The quick run ends here for this screen, after the first page; the other pages and the
      // dialogs are drawn when pictures were asked for.
      if (!pictures.wanted()) continue;

      for (int page : {1, 2}) {
        ui.tap(middleOf(menu->varPages[static_cast<size_t>(page)].tabButton));
        ui.advance(0.5f);
        EXPECT_TRUE(menu->varPages[static_cast<size_t>(page)].pageLayer->isVisible());
        EXPECT_TRUE(sdl::savePng(ui.fx().screenshot(),
                                 pictures.path("options-" + what + (page == 1 ? "-visual" : "-support"))));
      }
      ui.tap(middleOf(titleButton(menu, 555024)));
      ui.advance(0.5f);
      ASSERT_NE(menu->varDialog, nullptr);
      EXPECT_TRUE(sdl::savePng(ui.fx().screenshot(), pictures.path("options-" + what + "-reset")));
      // Takes the place of the confirmation that is still open, so the next picture shows one
      // dialog.
      menu->showNewConfigWarning();
      ui.advance(0.5f);
      EXPECT_TRUE(sdl::savePng(ui.fx().screenshot(), pictures.path("options-" + what + "-warning")));
    }
  }
  // The language is shared by the whole process, so it is cleared for the tests that follow.
  engine::Language::setCommandLineLanguage("");
}

TEST(OptionsMenuPictures, EnglishMenuOnEveryShapeAndOrientation) { drawEveryShape("en"); }

// Run after the English test in the same process, this one skips itself, since the texts are then
// already loaded in English. It needs a process of its own to draw anything.
TEST(OptionsMenuPictures, PortugueseMenuOnEveryShapeAndOrientation) { drawEveryShape("pt"); }

}  // namespace

// optMenu: creation and the panel's fixed parts, its size and place, the
// safe-area filler, rotation, the dialogs it opens and the click sound.
// Pages and rows are in optMenuPages.cpp, touches and reset in
// optMenuTouch.cpp, the views in optMenuViews*.cpp.
#include "cardsLib/optMenu.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/AudioEngine.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"

#include <algorithm>

namespace {

// Builds the options panel from fractions of its side, keeps it against the safe area's right edge
// and hands command codes on to the selector. The panel has to exist and be placed before the
// filler is made, since the filler is measured from the panel's box. Tab, row and content
// rectangles are computed once in the panel's unscaled units; a rotation scales and moves the
// panel instead of laying it out again. Views are held as plain pointers to children, so they are
// cleared before the children are removed.
constexpr const char* kSourceFile = "optMenu";

constexpr engine::Color4B kPanelColor{69, 69, 69, 255};
constexpr engine::Color4B kStripColor{87, 87, 87, 255};  // title bar and safe-area filler
constexpr engine::Color4B kColumnColor{71, 71, 71, 255};
constexpr int kPanelZ = 1000;
constexpr int kFillerZ = 1001;
constexpr int kShadowZ = 1000;  // above the pages

// Fractions of the panel's side.
constexpr float kTitleBarHeight = 0.1f;
constexpr float kColumnWidth = 0.2f;
// Tabs and rows both fill the 0.9 below the title bar: four tabs of 0.225 and five rows of 0.18.
// The first of each starts one height below 0.9, so these values have to change together with
// kTitleBarHeight.
constexpr float kTabHeight = 0.225f;
constexpr float kFirstTabY = 0.675f;
constexpr float kRowHeight = 0.18f;
constexpr float kFirstRowY = 0.72f;

}  // namespace

optMenu* optMenu::create(vwMenuBaseSelector* selector) {
  // The RefPtr releases a half-built menu when initialisation fails. On success, retain adds the
  // reference that outlives the RefPtr and is passed to the autorelease pool.
  auto menu = engine::RefPtr<optMenu>::adopt(new optMenu());
  if (!menu->initOptMenu(selector)) return nullptr;
  menu->retain();
  return engine::autoreleased(menu.get());
}

bool optMenu::initOptMenu(vwMenuBaseSelector* selector) {
  // A missing selector is logged but does not stop the creation here; send then drops the codes.
  if (!selector) {
    vwUtil::vkuLogWarningL("initOptMenu", kSourceFile, __LINE__,
                           vwUtil::vkuFormat("Invalid inSelector, have you forgot something?").c_str());
  }
  if (!initMenu(selector)) return false;
  varOutsideCode = kBackCode;
  varDefaultTable = -1;

  const float side = mnGetMenuBackSize().width;
  if (side <= 0.0f) return false;

  engine::LayerColor* panel = engine::LayerColor::create(kPanelColor, side, side);
  if (!panel) return false;
  panel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  addChild(panel, kPanelZ);
  // Has to be set before the next two calls, which return without doing anything while it is null.
  varMenuBack = panel;
  mnSetMenuBackPosition();
  fillSafeArea();

  const float titleHeight = kTitleBarHeight * side;
  varTitleBar = engine::LayerColor::create(kStripColor, side, titleHeight);
  varLeftColumn = engine::LayerColor::create(kColumnColor, kColumnWidth * side, (1.0f - kTitleBarHeight) * side);
  if (!varTitleBar || !varLeftColumn) return false;
  varTitleBar->setPosition(0.0f, (1.0f - kTitleBarHeight) * side);
  panel->addChild(varTitleBar);
  varLeftColumn->setPosition(0.0f, 0.0f);
  panel->addChild(varLeftColumn);

  engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("tit_options.png");
  if (!title || title->contentSize().height <= 0.0f) return false;
  // One factor for both directions keeps the image's proportions: with a side of 1000 the bar is
  // 100 high, and an image 50 high is scaled by 2.
  title->setScale(titleHeight / title->contentSize().height);
  title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  title->setPosition(side * 0.5f, titleHeight * 0.5f);
  varTitleBar->addChild(title);

  const engine::Size titleBox = title->boundingBox().size;
  vwButton* back = vwButton::vkSCreate(this, "btn_back.png", "btn_back.png", "btn_back.png");
  vwButton* reset = vwButton::vkSCreate(this, "btn_reset.png", "btn_reset.png", "btn_reset.png");
  if (!back || !reset) return false;
  back->setTag(kBackCode);
  back->mSetSize(titleBox);
  back->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  back->setPosition(0.0f, 0.0f);
  varTitleBar->addChild(back);
  reset->setTag(kResetCode);
  reset->mSetSize(titleBox);
  reset->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // Placed after mSetSize, because the button's final width is needed to put its right edge on the
  // panel's.
  reset->setPosition(side - reset->boundingBox().size.width, 0.0f);
  varTitleBar->addChild(reset);

  varContentRect =
      engine::Rect(kColumnWidth * side, 0.0f, (1.0f - kColumnWidth) * side, (1.0f - kTitleBarHeight) * side);
  const float tabWidth = kColumnWidth * side;
  const float tabHeight = kTabHeight * side;
  // Index 0 is the top tab. With a side of 1000 the lower edges are at 675, 450, 225 and 0.
  for (int i = 0; i < kPageCount; ++i) {
    varTabRects[static_cast<size_t>(i)] =
        engine::Rect(0.0f, kFirstTabY * side - static_cast<float>(i) * tabHeight, tabWidth, tabHeight);
  }
  const float rowHeight = kRowHeight * side;
  // Measured inside a page and not in the panel, hence x = 0. With a side of 1000 the rows start
  // at 720, 540, 360, 180 and 0.
  for (int i = 0; i < kRowsPerPage; ++i) {
    varRowRects[static_cast<size_t>(i)] =
        engine::Rect(0.0f, kFirstRowY * side - static_cast<float>(i) * rowHeight, varContentRect.size.width, rowHeight);
  }

  engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName("linhaSombra.png");
  if (!shadow || shadow->contentSize().width <= 0.0f) return false;
  // Stretches the shadow from the tab column to the panel's right edge, just under the title bar.
  shadow->setScale((side - tabWidth) / shadow->contentSize().width);
  shadow->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  shadow->setPosition(tabWidth, side - titleHeight);
  panel->addChild(shadow, kShadowZ);
  return true;
}

// --- size and place -----------------------------------------------------------------

engine::Size optMenu::mnGetMenuBackSize() const {
  // The smaller side makes the square fit in either orientation.
  const float side = std::min(vkLib::varScreenSize.width, vkLib::varScreenSize.height);
  return {side, side};
}

void optMenu::mnSetMenuBackPosition() {
  if (!varMenuBack) return;
  // The bounding box includes the scale set on rotation. On a 1920 x 1080 screen whose safe area
  // ends at 1860, a panel of 1080 is placed at x = 780, y = 0.
  const engine::Size box = varMenuBack->boundingBox().size;
  varMenuBack->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  varMenuBack->setPosition(vkLib::varScreenSafeArea.maxX() - box.width,
                           (vkLib::varScreenSize.height - box.height) * 0.5f);
}

void optMenu::fillSafeArea() {
  // An earlier filler is removed first, so the method can be called again after each rotation,
  // also when the new orientation leaves no strip to cover.
  if (varSafeAreaFiller) {
    varSafeAreaFiller->removeFromParentAndCleanup(true);
    varSafeAreaFiller = nullptr;
  }
  if (!varMenuBack) return;
  const float strip = vkLib::varScreenSize.width - vkLib::varScreenSafeArea.maxX();
  if (strip <= 0.0f) return;
  const engine::Rect panel = varMenuBack->boundingBox();
  varSafeAreaFiller = engine::LayerColor::create(kStripColor, strip, panel.size.height);
  if (!varSafeAreaFiller) return;
  varSafeAreaFiller->setPosition(panel.maxX(), panel.origin.y);
  addChild(varSafeAreaFiller, kFillerZ);
}

void optMenu::gmAdjustOnRotate() {
  vwMenuBase::gmAdjustOnRotate();
  if (!varMenuBack) return;
  const engine::Size side = mnGetMenuBackSize();
  // contentSize is the size before scaling, so the factor is always counted from the panel as
  // built and repeated rotations do not add up. A panel built at 1000 for a side of 900 gets 0.9.
  const engine::Size own = varMenuBack->contentSize();
  if (own.width > 0.0f && own.height > 0.0f) {
    varMenuBack->setScale(side.width / own.width, side.height / own.height);
  }
  // Position and filler both read the scaled box, so they follow setScale, in this order.
  mnSetMenuBackPosition();
  fillSafeArea();
}

// --- dialogs and sound ------------------------------------------------------------

void optMenu::showNewConfigWarning() { showNewConfigWarning(vwLocalizedStringS("optNOVACONFIG", "optNOVACONFIG")); }

void optMenu::showNewConfigWarning(const std::string& text) {
  // One dialog at most is open: the old one goes before the new one is made, and if that fails
  // none is left.
  if (varDialog) {
    varDialog->removeFromParentAndCleanup(true);
    varDialog = nullptr;
  }
  GenericDialog* dialog = GenericDialog::createWarning(this, text, kDialogDismissedCode);
  if (!dialog) return;
  dialog->setPosition(0.0f, 0.0f);
  // At the height the dialog takes by itself a moment later, so it is on top from the start.
  addChild(dialog, vwMenuBase::kMenuZOrder);
  varDialog = dialog;
}

void optMenu::onMenuButtonPressed(int code) {
  // The dialog is closed before the code is sent, so a selector that answers by opening another
  // dialog does not have the new one removed. Other codes pass through and leave the dialog open.
  if ((code == kDialogDismissedCode || code == kResetConfirmedCode) && varDialog) {
    varDialog->removeFromParentAndCleanup(true);
    varDialog = nullptr;
  }
  send(code);
}

void optMenu::auxPlaySound() {
  const engine::Settings* settings = engine::Settings::instance();
  if (!settings) return;
  // Two lookups: the text stored under "varKeySound" is itself the name of the key that holds the
  // on/off flag. Without a name, or without a stored flag, there is no sound.
  const std::string soundKey = settings->getStringForKey("varKeySound");
  if (soundKey.empty() || !settings->getBoolForKey(soundKey, false)) return;
  engine::AudioEngine::instance().playEffect("menuclick.mp3", false, 1.0f, 0.0f, 1.0f);
}

void optMenu::send(int32_t code) {
  if (varSelector) varSelector->onMenuButtonPressed(code);
}

// --- leaving ----------------------------------------------------------------------

void optMenu::forgetViews() {
  // Drops the pointers without releasing anything, as the views belong to the node tree.
  varPages = {};
  varTitleBar = nullptr;
  varSafeAreaFiller = nullptr;
  varLeftColumn = nullptr;
  varOnOffOptions.clear();
  varBinaryOptions.clear();
  varTernaryOptions.clear();
  varSelectedFront = nullptr;
  varFrontButtons.clear();
  varSelectedBack = nullptr;
  varBackButtons.clear();
  varSelectedTable = nullptr;
  varTableButtons.clear();
  varDialog = nullptr;
}

void optMenu::removeFromParentAndCleanup(bool cleanup) {
  // The base removes every child; nothing may point at them afterwards.
  forgetViews();
  vwMenuBase::removeFromParentAndCleanup(cleanup);
}

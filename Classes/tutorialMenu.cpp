/*
 * Builds a panel holding three page sprites of which one is visible at a time, and swaps the next
 * button for the ok button on the last page. initTutorial() sizes and attaches the panel first,
 * then loads the sprite sheet, makes the pages and fits the buttons into the height the first page
 * leaves free. Touches arrive in vkWBTouchEnded(), which either turns the page or closes. No page
 * index is kept: the sprites' visibility is the state that turnPage() reads. Closing stores the
 * seen flag, schedules the removal and then tells the selector.
 */
#include "Classes/tutorialMenu.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "tutorialMenu";
constexpr const char* kRounded = "fonts/Arial Rounded Bold.ttf";
constexpr const char* kButtonImage = "tutorial_next.png";
constexpr const char* kSeenKey = "showtutorial";

constexpr engine::Color4B kPanelColor{60, 60, 60, 200};
constexpr float kPanelShare = 0.9375f;  // of the screen's smaller side
constexpr float kPanelAspect = 0.7f;    // height / width
constexpr int kPageDepth = 10;
constexpr int kButtonDepth = 10;

struct SheetChoice {
  const char* logLine;
  const char* sheet;
};

// Both limits of a tier must hold, so a large screen on a card with a small texture limit drops to
// a smaller sheet: limit 2048 with a screen of 2000 gives tutorial2048.plist. The two upper screen
// bounds are exclusive and the last is inclusive, so 1440 still takes the 2048 sheet, while 480
// takes the 1024 one.
[[nodiscard]] SheetChoice sheetChoiceFor(int maxTextureSize, float screenMaxRes) {
  if (maxTextureSize > 4095 && screenMaxRes > 1440.0f) {
    return {"HI DEFINITION CARD IN USE: %.0f x %.0f", "tutorial4096.plist"};
  }
  if (maxTextureSize > 2047 && screenMaxRes > 720.0f) {
    return {"MED DEFINITION CARD IN USE: %.0f x %.0f", "tutorial2048.plist"};
  }
  if (maxTextureSize > 1023 && screenMaxRes >= 480.0f) {
    return {"LO DEFINITION CARD IN USE: %.0f x %.0f", "tutorial1024.plist"};
  }
  return {"VERY LO DEFINITION CARD IN USE: %.0f x %.0f", "tutorial512.plist"};
}

// The page picture, or an empty sprite (logged) so the pages still turn.
engine::Sprite* makePage(const char* key) {
  const std::string frame = vwLocalizedStringS(key, key);
  if (engine::Sprite* page = engine::Sprite::createWithSpriteFrameName(frame)) return page;
  vwUtil::vkuLogWarningL("makePage", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Missing tutorial page %s", frame.c_str()).c_str());
  return engine::Sprite::create();
}

}  // namespace

std::string tutorialMenu::tutorialSheetFor(int maxTextureSize, float screenMaxRes) {
  return sheetChoiceFor(maxTextureSize, screenMaxRes).sheet;
}

tutorialMenu* tutorialMenu::create(vwMenuBaseSelector* selector) {
  auto* menu = new tutorialMenu();
  if (!menu->initTutorial(selector)) {
    // Not yet autoreleased at this point, so a failed menu is deleted directly.
    delete menu;
    return nullptr;
  }
  return engine::autoreleased(menu);
}

void tutorialMenu::loadTutorialSheet() {
  const engine::Director* director = engine::Director::instance();
  // Without a director the limit counts as 0, which fails each tier and ends at tutorial512.plist.
  const int maxTextureSize = director ? director->maxTextureSize() : 0;
  engine::log("MAX TEXTURE SIZE:%d", maxTextureSize);
  const SheetChoice choice = sheetChoiceFor(maxTextureSize, vkLib::varScreenMaxRes);
  engine::log(choice.logLine, vkLib::varScreenSize.width, vkLib::varScreenSize.height);
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile(choice.sheet);
}

bool tutorialMenu::initTutorial(vwMenuBaseSelector* selector) {
  if (!initMenu(selector)) return false;

  const engine::Size screen = vkLib::varScreenSize;
  // Taking the smaller side lets the panel fit both orientations, so a rotation only has to centre
  // it again. A 1920 x 1080 screen gives a width of 1012.5 and a height of 708.75.
  const float width = std::min(kPanelShare * screen.width, kPanelShare * screen.height);
  varPanelSize = engine::Size(width, kPanelAspect * width);
  engine::LayerColor* panel = engine::LayerColor::create(kPanelColor, varPanelSize.width, varPanelSize.height);
  // The menu still counts as made, but its page and button pointers stay null, so the methods that
  // run later have to test them.
  if (!panel) return true;
  panel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  addChild(panel);
  varMenuBack = panel;
  centrePanel();

  // The order matters: addPages() looks frames up by name and needs the sheet loaded, and
  // addButtons() reads the height of the first page.
  loadTutorialSheet();
  addPages();
  addButtons();
  return true;
}

void tutorialMenu::centrePanel() {
  if (!varMenuBack) return;
  varMenuBack->setPosition((vkLib::varScreenSize.width - varPanelSize.width) * 0.5f,
                           (vkLib::varScreenSize.height - varPanelSize.height) * 0.5f);
}

void tutorialMenu::addPages() {
  const char* const keys[] = {"FILE_TUTO01", "FILE_TUTO02", "FILE_TUTO03"};
  // The keys are indexed by the size of varPages, so both arrays must keep the same length.
  for (size_t i = 0; i < varPages.size(); ++i) varPages[i] = makePage(keys[i]);

  const float firstWidth = varPages[0]->contentSize().width;
  // The first page sets one scale for the three pages: a picture 2025 wide on a panel of 1012.5
  // gives 0.5. A first page of zero width keeps scale 1 and avoids the division.
  const float scale = firstWidth > 0.0f ? varPanelSize.width / firstWidth : 1.0f;
  for (size_t i = 0; i < varPages.size(); ++i) {
    engine::Sprite* page = varPages[i];
    page->setScale(scale);
    // The page's top edge meets the panel's top. The scale is set beforehand because the half
    // height subtracted here must be the scaled one.
    page->setPosition(varPanelSize.width * 0.5f, varPanelSize.height - page->boundingBox().size.height * 0.5f);
    page->setVisible(i == 0);
    varMenuBack->addChild(page, kPageDepth);
  }
}

void tutorialMenu::addButtons() {
  // The strip under the picture.
  const float stripHeight = std::max(0.0f, varPanelSize.height - varPages[0]->boundingBox().size.height);
  const engine::Size area(varPanelSize.width, stripHeight);

  // Both buttons sit at the same bottom-centre spot, so just one of them may be visible at a time;
  // this one starts hidden.
  varOkButton = vwButton::vkSCreateWithTTFIImage(this, vwLocalizedStringS("ok", "ok"), kRounded, kButtonCode,
                                                 kButtonGroup, area, kButtonImage, kButtonImage, 0.8f, 0.5f);
  if (varOkButton) {
    varOkButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    varOkButton->setPosition(varPanelSize.width * 0.5f, 0.0f);
    varOkButton->setVisible(false);
    varMenuBack->addChild(varOkButton, kButtonDepth);
  }

  varNextButton =
      vwButton::vkSCreateWithTTFIImage(this, vwLocalizedStringS("PROXIMO", "PROXIMO"), kRounded, kButtonCode,
                                       kButtonGroup, area, kButtonImage, kButtonImage, 0.8f, 0.5f);
  if (varNextButton) {
    varNextButton->mSetGroup(kButtonGroup);
    varNextButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    if (area.width > 0.0f && area.height > 0.0f) varNextButton->mSetSize(area);
    varNextButton->setPosition(varPanelSize.width * 0.5f, 0.0f);
    varMenuBack->addChild(varNextButton, kButtonDepth);
  }
  if (!varOkButton || !varNextButton) {
    vwUtil::vkuLogErrorL("addButtons", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Cannot make the tutorial buttons").c_str());
  }
}

// A null page counts as not shown.
bool tutorialMenu::isPageShown(size_t page) const { return varPages[page] && varPages[page]->isVisible(); }

void tutorialMenu::vkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  if (!button) return;
  // The buttons share one code and one group, so the pointer is what tells them apart.
  if (button == varNextButton) {
    turnPage();
  } else {
    close();
  }
}

void tutorialMenu::turnPage() {
  // The first press finds page 1 hidden and shows it; the second finds it visible and moves on to
  // page 2. The next button has to be hidden there, because page 1 is then hidden again and
  // another call would go back to it.
  if (!isPageShown(1)) {
    showPage(1);
  } else if (!isPageShown(2)) {
    if (varNextButton) varNextButton->setVisible(false);
    if (varOkButton) varOkButton->setVisible(true);
    showPage(2);
  }
}

void tutorialMenu::showPage(size_t shown) {
  for (size_t i = 0; i < varPages.size(); ++i) {
    if (varPages[i]) varPages[i]->setVisible(i == shown);
  }
}

void tutorialMenu::close() {
  if (engine::Settings* settings = engine::Settings::instance()) {
    settings->setBoolForKey(kSeenKey, true);
    settings->flush();
  }
  // Scheduled before the selector is told, so the removal is already pending when the receiver
  // runs.
  scheduleOnce([this](float dt) { dbEndTouch(dt); }, kRemoveDelay, "dbEndTouch");
  // The receiver may drop its reference on the code; finish first.
  const engine::RefPtr<tutorialMenu> keepAlive(this);
  if (varSelector) varSelector->onMenuButtonPressed(kClosedCode);
}

void tutorialMenu::dbEndTouch(float) { removeFromParentAndCleanup(true); }

void tutorialMenu::gmAdjustOnRotate() {
  vwMenuBase::gmAdjustOnRotate();
  centrePanel();
}

void tutorialMenu::forgetChildren() {
  varOkButton = nullptr;
  varNextButton = nullptr;
  varPages = {};
}

void tutorialMenu::removeFromParentAndCleanup(bool cleanup) {
  // The pointers are cleared before the base takes the menu down, so a later call finds null
  // instead of a child that may be gone.
  forgetChildren();
  vwMenuBase::removeFromParentAndCleanup(cleanup);
}

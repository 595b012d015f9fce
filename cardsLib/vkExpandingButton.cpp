/*
 * Builds a tab that keeps two pictures for its pressed state and points varClickedImage at one or
 * the other as the tab is deselected or selected. The factory creates the object, runs the init
 * step and returns an autoreleased button. Init remembers the base's pressed image and adds a
 * hidden selected one as a child. A fresh selection also grows the selected image to the scale it
 * has at that moment, so the tab should have its size before it is selected.
 */
#include "cardsLib/vkExpandingButton.h"

#include "vwlib/vwUtil.h"

#include "platform/engine/MoveTo.h"
#include "platform/engine/ScaleTo.h"
#include "platform/engine/Spawn.h"

namespace {

constexpr const char* kSourceFile = "vkExpandingButton";

}  // namespace

vkExpandingButton* vkExpandingButton::vkSCreate(vwButtonSelector* selector, const char* normal,
                                                const char* selected) {
  if (!selector) {
    vwUtil::vkuLogErrorL("vkSCreate", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Invalid input, delegate must be NON NULL VALUE").c_str());
  }
  auto* button = new vkExpandingButton();
  if (!button->initExpandingButton(selector, normal, selected)) {
    vwUtil::vkuLogErrorL("vkSCreate", kSourceFile, __LINE__, vwUtil::vkuFormat("Error on Button init").c_str());
    delete button;
    return nullptr;
  }
  return engine::autoreleased(button);
}

bool vkExpandingButton::initExpandingButton(vwButtonSelector* selector, const char* normal, const char* selected) {
  if (!initButton(selector, normal, normal, selected, true)) return false;
  // mSetSelected overwrites varClickedImage, so the base's own pressed image is kept here to be
  // put back on deselection.
  varSavedClickedImage = varClickedImage;
  // Without it the tab still works; it only shows its normal art while pressed.
  varExpandImage = selected ? engine::Sprite::createWithSpriteFrameName(selected) : nullptr;
  if (varExpandImage) {
    varExpandImage->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    varExpandImage->setPosition(0.0f, 0.0f);
    addChild(varExpandImage);
    varExpandImage->setVisible(false);
  }
  return true;
}

void vkExpandingButton::mSetSize(engine::Size size) {
  vwButton::mSetSize(size);
  // From their own sizes, so that sizing twice gives the same result. The
  // base stretched only the pressed image in use (one of these two).
  for (engine::Sprite* image : {varExpandImage, varSavedClickedImage}) {
    if (!image) continue;
    const engine::Size own = image->contentSize();
    // An image 50 wide in a tab 100 wide gets scale 2; a zero side is skipped to avoid dividing by
    // it.
    if (own.width > 0.0f) image->setScaleX(size.width / own.width);
    if (own.height > 0.0f) image->setScaleY(size.height / own.height);
  }
}

void vkExpandingButton::mSetSelected(bool selected) {
  if (!selected) {
    varClickedImage = varSavedClickedImage;
    vwButton::mSetSelected(false);
    return;
  }
  const bool wasSelected = varSelected;
  // Pressing a selected tab shows the selected art, not the normal one.
  if (varExpandImage) varClickedImage = varExpandImage;
  vwButton::mSetSelected(true);
  // Reading the scale in mid-growth would make a half-grown size the new target, so a running
  // animation is left to finish.
  if (wasSelected || !varSelectedImage || varSelectedImage->numberOfRunningActions() > 0) return;

  const float sx = varSelectedImage->scaleX();
  const float sy = varSelectedImage->scaleY();
  const engine::Size box = contentSize();
  const engine::Vec2 centre(box.width * 0.5f, box.height * 0.5f);
  varSelectedImage->setScale(kStartScaleX * sx, kStartScaleY * sy);
  varSelectedImage->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // In a box 60 high the centre is at 30 and the image starts at 39.
  varSelectedImage->setPosition(centre.x, centre.y * kStartHeightFactor);
  varSelectedImage->runAction(engine::Spawn::create(
      {engine::ScaleTo::create(kGrowSeconds, sx, sy), engine::MoveTo::create(kGrowSeconds, centre)}));
}

void vkExpandingButton::removeFromParentAndCleanup(bool cleanup) {
  if (cleanup) {
    // Removed with the other children.
    varExpandImage = nullptr;
    varSavedClickedImage = nullptr;
  }
  vwButton::removeFromParentAndCleanup(cleanup);
}

/*
 * Adds an outline sprite to the base button and keeps it in step with the button's size and
 * selection. The factory creates the object, runs the init step and returns an autoreleased
 * button, or deletes it when init fails. The outline is optional: with no frame name, or when its
 * sprite cannot be made, varOutline stays null and the sizing and selecting code stops after the
 * base's part.
 */
#include "cardsLib/vkOutLineButton.h"

#include "vwlib/vwUtil.h"

namespace {

constexpr const char* kSourceFile = "vkOutLineButton";

}  // namespace

vkOutLineButton* vkOutLineButton::vkSCreate(vwButtonSelector* selector, const char* normal, const char* clicked,
                                            const char* selected, const char* outline) {
  if (!selector) {
    vwUtil::vkuLogErrorL("vkSCreate", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Invalid input, delegate must be NON NULL VALUE").c_str());
  }
  auto* button = new vkOutLineButton();
  if (!button->initOutLineButton(selector, normal, clicked, selected, outline)) {
    vwUtil::vkuLogErrorL("vkSCreate", kSourceFile, __LINE__, vwUtil::vkuFormat("Error on Button init").c_str());
    delete button;
    return nullptr;
  }
  return engine::autoreleased(button);
}

bool vkOutLineButton::initOutLineButton(vwButtonSelector* selector, const char* normal, const char* clicked,
                                        const char* selected, const char* outline) {
  if (!initButton(selector, normal, clicked, selected, true)) return false;
  varOutline = outline ? engine::Sprite::createWithSpriteFrameName(outline) : nullptr;
  if (varOutline) {
    varOutline->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    varOutline->setPosition(0.0f, 0.0f);
    addChild(varOutline);
    // Hidden at first; mSetSelected shows it.
    varOutline->setVisible(false);
  }
  return true;
}

void vkOutLineButton::mSetSize(engine::Size size) {
  vwButton::mSetSize(size);
  if (!varOutline) return;
  const engine::Size box = varOutline->boundingBox().size;
  const engine::Size own = varOutline->contentSize();
  // The scale comes from the unscaled size, so repeated sizing does not add up: an outline 80 wide
  // in a tile 120 wide gets 1.5, and a second call finds the box already 120 and leaves it.
  if (box.width != size.width && own.width > 0.0f) varOutline->setScaleX(size.width / own.width);
  if (box.height != size.height && own.height > 0.0f) varOutline->setScaleY(size.height / own.height);
}

void vkOutLineButton::mSetSelected(bool selected) {
  vwButton::mSetSelected(selected);
  if (!varOutline) return;
  if (selected && !varOutline->isVisible()) {
    varOutline->setVisible(true);
  } else if (!selected && varOutline->isVisible()) {
    varOutline->setVisible(false);
  }
  varOutlineVisible = varOutline->isVisible();
}

void vkOutLineButton::removeFromParentAndCleanup(bool cleanup) {
  // Cleared before the base call, so later sizing or selecting finds no outline to touch.
  if (cleanup) varOutline = nullptr;  // removed with the other children
  vwButton::removeFromParentAndCleanup(cleanup);
}

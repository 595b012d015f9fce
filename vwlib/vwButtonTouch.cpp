// vwButton: touches, the pressed look, the selected and enabled states.
#include "vwlib/vwButton.h"

#include "platform/engine/Touch.h"

namespace {

constexpr uint8_t kPressedCaptionOpacity = 152;
constexpr uint8_t kDisabledOpacity = 155;
// Must equal kShadowAnchor in vwButton.cpp, or the pressed image would miss its shadow.
constexpr engine::Vec2 kPressedAnchor{-0.02f, 0.02f};

}  // namespace

bool vwButton::vkTouchBegan(engine::Touch* touch, engine::Event* event) {
  // Returning false declines the touch, so a disabled or hidden button does not swallow it.
  if (!varEnabled || !isVisibleWithAncestors()) return false;
  // In node space the box starts at (0, 0) whatever the button's position or scale.
  const engine::Vec2 at = convertTouchToNodeSpace(touch);
  const engine::Rect inside(0.0f, 0.0f, contentSize().width, contentSize().height);
  if (!inside.containsPoint(at)) return false;

  // Called before the scale is saved below, so a scale the receiver sets here is the one restored
  // later.
  if (varSelector) varSelector->vkWBTouchBegan(touch, event, this);
  // Hidden so that the pressed look shows; mResetButtonState brings it back.
  if (varSelectedImage && varSelected) varSelectedImage->setVisible(false);
  if (varClickedImage) {
    if (varNormalImage) varNormalImage->setVisible(false);
    varClickedImage->setVisible(true);
  } else if (varNormalImage) {
    // Onto its shadow.
    varNormalImage->setAnchorPoint(kPressedAnchor);
  }
  if (varLabel && !varKeepLabelOpacity) varLabel->setOpacity(kPressedCaptionOpacity);

  // Saved before scaling so the release restores exact values: 0.5 with a press scale of 1.2 shows
  // 0.6, then returns to 0.5.
  varSavedScaleX = scaleX();
  varSavedScaleY = scaleY();
  if (varScaleOnPress) setScale(varSavedScaleX * varPressScale, varSavedScaleY * varPressScale);
  return true;
}

void vwButton::vkTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (varEnabled && varSelector) varSelector->vkWBTouchMoved(touch, event, this);
}

// Reported wherever the touch ends: receivers that need a tap test the place themselves.
void vwButton::vkTouchEnded(engine::Touch* touch, engine::Event* event) {
  // Runs before the enabled test, so a button disabled during the press still gets its scale back.
  restoreSavedScale();
  if (!varEnabled) return;
  mResetButtonState();
  // Reported last, so a state the receiver sets, for instance through mSetSelected, is not
  // overwritten by the reset above.
  if (varSelector) varSelector->vkWBTouchEnded(touch, event, this);
}

void vwButton::vkTouchCancelled(engine::Touch* touch, engine::Event* event) {
  // A cancelled press must not leave the button at its pressed scale.
  restoreSavedScale();
  if (!varEnabled) return;
  mResetButtonState();
  if (varSelector) varSelector->vkWBTouchCancelled(touch, event, this);
}

void vwButton::restoreSavedScale() {
  setScaleX(varSavedScaleX);
  setScaleY(varSavedScaleY);
}

void vwButton::mResetButtonState() {
  if (!varEnabled) return;
  if (varSelected && varSelectedImage) {
    if (varClickedImage) {
      if (varNormalImage) varNormalImage->setVisible(false);
      varClickedImage->setVisible(false);
    }
    varSelectedImage->setVisible(true);
  } else {
    if (varClickedImage) {
      if (varNormalImage) varNormalImage->setVisible(true);
      varClickedImage->setVisible(false);
    } else if (varNormalImage) {
      // Moves the normal image off its shadow, back to where placeImage put it.
      varNormalImage->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    }
    if (varSelectedImage) varSelectedImage->setVisible(false);
  }
  if (varLabel) varLabel->setOpacity(255);
}

void vwButton::mSetSelected(bool selected) {
  // With neither a selected image nor a TTF caption the call has no effect, and varSelected keeps
  // its value.
  if (!varSelectedImage && !varLabel) return;
  if (selected) {
    if (varSelectedImage) {
      if (varNormalImage) varNormalImage->setVisible(false);
      if (varClickedImage) varClickedImage->setVisible(false);
      varSelectedImage->setVisible(true);
    } else {
      // The test at the top guarantees a caption here, since there is no selected image.
      varLabel->setColor(varSelectedLabelColor);
    }
  } else {
    if (varSelectedImage) {
      varSelectedImage->setVisible(false);
      if (varNormalImage) varNormalImage->setVisible(true);
      if (varClickedImage) varClickedImage->setVisible(false);
    } else {
      varLabel->setColor(varLabelColor);
    }
  }
  varSelected = selected;
}

void vwButton::mSetEnabled(bool enabled) {
  varEnabled = enabled;
  // Set on the node and passed down to the images by cascading. The listener stays registered;
  // vkTouchBegan turns touches away by varEnabled.
  setOpacity(enabled ? 255 : kDisabledOpacity);
}

// A page tab of the options menu: a button whose selected image grows into
// place with a short animation when the tab becomes selected, and which shows
// the selected art while a selected tab is pressed. Callers size and select
// it through this type (the base's versions are hidden).
#pragma once

#include "vwlib/vwButton.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Sprite.h"

class vkExpandingButton : public vwButton {
 public:
  // The selected face starts at this part of its size, a little above the centre.
  static constexpr float kStartScaleX = 0.48f;
  static constexpr float kStartScaleY = 0.43f;
  static constexpr float kStartHeightFactor = 1.3f;
  static constexpr float kGrowSeconds = 0.2f;

  // From sprite-frame names. Autoreleased, or null when the normal image cannot be made.
  static vkExpandingButton* vkSCreate(vwButtonSelector* selector, const char* normal, const char* selected);

  bool initExpandingButton(vwButtonSelector* selector, const char* normal, const char* selected);

  // The base's size, then the second selected image stretched to it.
  void mSetSize(engine::Size size);
  // Selecting an unselected tab grows its selected image into place.
  void mSetSelected(bool selected);
  void removeFromParentAndCleanup(bool cleanup) override;

  engine::Sprite* varExpandImage = nullptr;        // the selected art shown while a selected tab is pressed
  engine::Sprite* varSavedClickedImage = nullptr;  // the pressed image made at creation
};

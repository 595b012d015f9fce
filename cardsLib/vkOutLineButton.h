// A choice tile of the options menu (card faces, backs, table colours): a
// button that shows an outline frame over its image while it is selected.
// Callers size and select it through this type (the base's versions are hidden).
#pragma once

#include "vwlib/vwButton.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Sprite.h"

class vkOutLineButton : public vwButton {
 public:
  // From sprite-frame names. Autoreleased, or null when the normal image cannot be made.
  static vkOutLineButton* vkSCreate(vwButtonSelector* selector, const char* normal, const char* clicked,
                                    const char* selected, const char* outline);

  bool initOutLineButton(vwButtonSelector* selector, const char* normal, const char* clicked, const char* selected,
                         const char* outline);

  // The base's size, then the outline stretched to it.
  void mSetSize(engine::Size size);
  // The base's state, then the outline shown while selected.
  void mSetSelected(bool selected);
  void removeFromParentAndCleanup(bool cleanup) override;

  engine::Sprite* varOutline = nullptr;  // a child above the images
  bool varOutlineVisible = false;
};

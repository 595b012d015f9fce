// The base of every modal screen over the table (options, dialogs, victory,
// loss, tutorial): a full-screen, half-transparent layer that swallows every
// touch, follows rotations and reports integer command codes to its owner.
// The buttons on a menu report to the menu; a released one sends its tag.
#pragma once

#include "vwlib/vwButtonSelector.h"
#include "vwlib/vwMenuBaseSelector.h"

#include "platform/engine/EventCustom.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/RefPtr.h"

#include <cstdint>

class vwMenuBase : public engine::LayerColor, public vwButtonSelector {
 public:
  // The code of a touch that ends outside the panel, unless the menu sets another.
  static constexpr int32_t kDefaultOutsideCode = 15001;
  // Above everything the parent adds later.
  static constexpr int kMenuZOrder = 40000;

  // A new menu owned by the caller (not autoreleased: release it), or null.
  static vwMenuBase* create(vwMenuBaseSelector* selector);

  // Refreshes the screen measurements.
  vwMenuBase();
  ~vwMenuBase() override;

  // The creation step every derived menu runs first.
  bool initMenu(vwMenuBaseSelector* selector);

  // Sends the button's tag to the owner.
  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  // Resizes the layer to the new screen and runs gmLayout 0.1 s later;
  // derived menus re-place their panel after calling it.
  virtual void gmAdjustOnRotate();
  // Runs 0.1 s after a rotation; nothing in the base.
  virtual void gmLayout(float dt);

  void gmFixZorder(float dt);
  void msScreenRotatedEvent(engine::EventCustom* event);
  // Scales "vip_ad_placeholder.png" to the panel's width at its bottom.
  void gmAddPlaceholder();
  // (x - w·ax, y - h·ay, w, h) from position, content size and anchor.
  [[nodiscard]] engine::Rect rect() const;

  void removeFromParentAndCleanup(bool cleanup) override;
  void onExit() override;

  vwMenuBaseSelector* varSelector = nullptr;  // not owned
  int32_t varOutsideCode = kDefaultOutsideCode;
  engine::RefPtr<engine::EventListenerTouchOneByOne> varTouchListener;
  engine::Node* varMenuBack = nullptr;  // the visible panel, set by the derived menu
  engine::RefPtr<engine::EventListenerCustom> varRotateListener;

 protected:
  bool gmTouchBegan(engine::Touch* touch, engine::Event* event);
  void gmTouchMoved(engine::Touch* touch, engine::Event* event);
  void gmTouchEnded(engine::Touch* touch, engine::Event* event);
  void gmTouchCancelled(engine::Touch* touch, engine::Event* event);

 private:
  void removeTouchListener();
  void removeRotateListener();
};

/*
 * Shows a dimmed full-screen layer, catches the touches on it and turns them into codes for the
 * selector. Creation registers a touch and a rotation listener whose callbacks hold a bare pointer
 * to the menu, so both must be removed before the menu is gone. A rotation refreshes the
 * measurements, resizes the layer and schedules the layout hook. Leaving the scene drops the touch
 * listener, while removal from the parent or destruction drops the rotation listener.
 */
#include "vwlib/vwMenuBase.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Touch.h"

namespace {

constexpr engine::Color4B kDimColor{40, 40, 40, 120};
constexpr float kFixZorderDelay = 0.05f;
constexpr float kLayoutDelay = 0.1f;
constexpr int kRotatePriority = 1;
// Must stay equal to the text of EVENT_ORIENTATION_CHANGED, or menus stop following rotations.
constexpr const char* kRotateEvent = "orientationchanged";

}  // namespace

vwMenuBase* vwMenuBase::create(vwMenuBaseSelector* selector) {
  auto* menu = new vwMenuBase();
  if (!menu->initMenu(selector)) {
    // initMenu can fail after some listeners were made; the destructor checks each one before
    // removing it.
    delete menu;
    return nullptr;
  }
  return menu;
}

// initMenu sizes the layer from these measurements, so they have to be fresh before it runs.
vwMenuBase::vwMenuBase() { vkLib::mUpdadeMesurements(); }

vwMenuBase::~vwMenuBase() {
  removeTouchListener();
  removeRotateListener();
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->removeEventListenersForTarget(this);
}

bool vwMenuBase::initMenu(vwMenuBaseSelector* selector) {
  if (!initWithColor(kDimColor, vkLib::varScreenSize.width, vkLib::varScreenSize.height)) return false;
  varSelector = selector;
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (!dispatcher) return false;

  varTouchListener = engine::EventListenerTouchOneByOne::create();
  if (!varTouchListener) return false;
  varTouchListener->setSwallowTouches(true);
  varTouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return gmTouchBegan(t, e); };
  varTouchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { gmTouchMoved(t, e); };
  varTouchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { gmTouchEnded(t, e); };
  varTouchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { gmTouchCancelled(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(varTouchListener.get(), this);

  varRotateListener =
      engine::EventListenerCustom::create(kRotateEvent, [this](engine::EventCustom* e) { msScreenRotatedEvent(e); });
  if (!varRotateListener) return false;
  // Registered with a fixed priority instead of a node, hence the explicit removal in
  // removeRotateListener.
  dispatcher->addEventListenerWithFixedPriority(varRotateListener.get(), kRotatePriority);

  // Runs after creation has returned, so kMenuZOrder replaces a z-order the owner gave the menu
  // when adding it in the meantime.
  scheduleOnce([this](float dt) { gmFixZorder(dt); }, kFixZorderDelay, "gmFixZorder");
  return true;
}

void vwMenuBase::gmFixZorder(float) { setLocalZOrder(kMenuZOrder); }

void vwMenuBase::msScreenRotatedEvent(engine::EventCustom*) { gmAdjustOnRotate(); }

void vwMenuBase::gmAdjustOnRotate() {
  vkLib::mUpdadeMesurements();
  changeWidthAndHeight(vkLib::varScreenSize.width, vkLib::varScreenSize.height);
  // Calls the virtual gmLayout, so a derived menu's own version runs once the delay is over.
  scheduleOnce([this](float dt) { gmLayout(dt); }, kLayoutDelay, "gmLayout");
  setPosition(0.0f, 0.0f);
}

void vwMenuBase::gmLayout(float) {}

void vwMenuBase::vkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  if (varSelector && button) varSelector->onMenuButtonPressed(button->tag());
}

void vwMenuBase::gmAddPlaceholder() {
  engine::Sprite* placeholder = engine::Sprite::create("vip_ad_placeholder.png");
  if (!placeholder || !varMenuBack || placeholder->contentSize().width <= 0.0f) return;
  // A panel 600 wide and an image 300 wide give a scale of 2; the width test above keeps the
  // division away from zero.
  placeholder->setScale(varMenuBack->boundingBox().size.width / placeholder->contentSize().width);
  placeholder->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  placeholder->setPosition(0.0f, 0.0f);
  varMenuBack->addChild(placeholder);
}

// Position (100, 50), size 40 x 20 and anchor (0.5, 0.5) give (80, 40, 40, 20).
engine::Rect vwMenuBase::rect() const {
  const engine::Size size = contentSize();
  const engine::Vec2 anchor = anchorPoint();
  return {position().x - size.width * anchor.x, position().y - size.height * anchor.y, size.width, size.height};
}

// --- touches of the layer -------------------------------------------------------

bool vwMenuBase::gmTouchBegan(engine::Touch* touch, engine::Event*) {
  // A hidden menu, or one under a hidden ancestor, declines the touch and leaves it to other
  // listeners.
  if (!isVisibleWithAncestors()) return false;
  const engine::Rect inside(0.0f, 0.0f, contentSize().width, contentSize().height);
  return inside.containsPoint(convertTouchToNodeSpace(touch));
}

void vwMenuBase::gmTouchMoved(engine::Touch*, engine::Event*) {}

void vwMenuBase::gmTouchEnded(engine::Touch* touch, engine::Event*) {
  // The panel's bounding box is in this layer's coordinates, the same space the touch is converted
  // to. With no panel set, every touch that ends here counts as outside.
  if (varMenuBack && varMenuBack->boundingBox().containsPoint(convertTouchToNodeSpace(touch))) return;
  if (varSelector) varSelector->onMenuButtonPressed(varOutsideCode);
}

void vwMenuBase::gmTouchCancelled(engine::Touch*, engine::Event*) {}

// --- leaving ------------------------------------------------------------------------

void vwMenuBase::removeTouchListener() {
  // Reached from both onExit and the destructor. varTouchListener keeps its reference afterwards,
  // so a non-null pointer does not mean the listener is still registered.
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (dispatcher && varTouchListener) dispatcher->removeEventListener(varTouchListener.get());
}

void vwMenuBase::removeRotateListener() {
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (dispatcher && varRotateListener) dispatcher->removeEventListener(varRotateListener.get());
}

void vwMenuBase::onExit() {
  removeTouchListener();
  LayerColor::onExit();
}

void vwMenuBase::removeFromParentAndCleanup(bool cleanup) {
  removeRotateListener();
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->removeEventListenersForTarget(this);
  removeAllChildrenWithCleanup(true);
  varMenuBack = nullptr;  // it was one of the children
  // Has to be last: detaching can release the last reference to the menu, after which no member
  // may be touched.
  LayerColor::removeFromParentAndCleanup(cleanup);
}

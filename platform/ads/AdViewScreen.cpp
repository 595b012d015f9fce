// The ad on screen: its node in the running scene, its frame, the full-screen
// ad's closing tap and the banner's turn of creatives.
#include "platform/ads/AdView.h"

#include "platform/ads/AdNodes.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextureCache.h"

#include <algorithm>

namespace ads {
namespace {

constexpr const char* kArmCloseKey = "vxAd.armClose";
constexpr const char* kRotateKey = "vxAd.rotate";
// The screen's rotation notice; a shown ad fits itself to the new screen.
constexpr const char* kRotationEvent = "orientationchanged";
// The house ad's side when its owner leaves the size to the library.
constexpr float kHouseShare = 0.85f;
// A banner as wide as the screen is at most this share of its height.
constexpr float kBannerMaxHeightShare = 0.2f;
// Height over width, 0.15625, for a banner whose creative gives no shape: 1280 wide asks for 200
// high.
constexpr float kBannerDefaultAspect = 200.0f / 1280.0f;

bool isPositive(vxAdSize size) { return size.width > 0.0f && size.height > 0.0f; }

engine::Size visibleSize() {
  const engine::Director* director = engine::Director::instance();
  return director ? director->visibleSize() : engine::Size();
}

engine::Vec2 visibleOrigin() {
  const engine::Director* director = engine::Director::instance();
  return director ? director->visibleOrigin() : engine::Vec2();
}

int zOrderOf(vxAdType type) {
  switch (type) {
    case vxAdTypeBanner:
      return kBannerZOrder;
    case vxAdTypeHouse:
      return kHouseZOrder;
    default:
      return kFullScreenZOrder;
  }
}

// Swaps the shown node for one built now, in the same place and order.
void replaceShownNode(engine::RefPtr<engine::Node>& current, engine::Node* replacement) {
  // Without a parent or a replacement nothing changes, so a failed build leaves the old node on
  // screen.
  engine::Node* parent = current ? current->parent() : nullptr;
  if (!parent || !replacement) return;
  // Has to be read before current is overwritten with the new node.
  const int zOrder = current->localZOrder();
  current->removeFromParent();
  current = replacement;
  parent->addChild(replacement, zOrder);
}

}  // namespace

// Full-screen ads ignore the requested size. For the others it counts only when both sides are
// positive, so (300, 0) is treated as unset. A house ad on 1280x720 then gets 720 * 0.85 = 612 by
// 306.
engine::Size AdView::frameSize() const {
  const engine::Size screen = visibleSize();
  if (isFullScreen()) return screen;
  if (isPositive(requestedSize_)) return {requestedSize_.width, requestedSize_.height};
  if (type_ == vxAdTypeHouse) {
    const float side = std::min(screen.width, screen.height) * kHouseShare;
    return {side, side * 0.5f};
  }
  // A banner across the screen, as tall as its creative's shape asks.
  float aspect = kBannerDefaultAspect;
  if (const std::string creative = currentCreative(); !creative.empty()) {
    if (const auto texture = engine::TextureCache::instance().addImage(creative); texture && texture->width() > 0) {
      aspect = float(texture->height()) / float(texture->width());
    }
  }
  // A 640x100 creative on 1280x720 asks for 1280 * 0.15625 = 200, and the cap of 720 * 0.2 makes
  // it 144.
  return {screen.width, std::min(screen.width * aspect, screen.height * kBannerMaxHeightShare)};
}

// A position set by the owner is used as it is, without adding the visible origin. Otherwise a
// banner sits at the bottom centre and a house ad in the middle.
engine::Vec2 AdView::framePosition() const {
  const engine::Vec2 origin = visibleOrigin();
  if (isFullScreen()) return origin;
  if (position_) return {position_->x, position_->y};
  const engine::Size screen = visibleSize();
  const engine::Size frame = frameSize();
  if (type_ == vxAdTypeBanner) return {origin.x + (screen.width - frame.width) / 2.0f, origin.y};
  return {origin.x + (screen.width - frame.width) / 2.0f, origin.y + (screen.height - frame.height) / 2.0f};
}

// A square screen counts as landscape. creativeIndex_ only grows, and the modulo folds it into
// whichever list is current: index 5 in a list of 3 picks entry 2.
std::string AdView::currentCreative() const {
  const engine::Size screen = visibleSize();
  const std::vector<std::string>* list = creativeList(screen.width >= screen.height);
  if (!list || list->empty()) return {};
  return (*list)[creativeIndex_ % list->size()];
}

engine::Node* AdView::buildNode(engine::Size size) const {
  const std::string creative = currentCreative();
  engine::Node* node = isFullScreen() ? buildFullScreen(creative, size) : buildPanel(creative, size);
  // Nodes are rebuilt on rotation and on a change of creative, so the name is set here for each
  // new one.
  if (node) node->setName(nodeName());
  return node;
}

void AdView::placeNode() {
  if (node_) node_->setPosition(framePosition());
}

// The new node is built and checked before the old one is touched, so a failure leaves everything
// as it was. After a failure wanted_ stays set, and another show(true) tries again.
void AdView::present() {
  engine::Director* director = engine::Director::instance();
  engine::Scene* scene = director ? director->runningScene() : nullptr;
  if (!scene) {
    engine::log("vxLibAds: no running scene to show ad %d in", identifier_);
    return;
  }
  const engine::Size size = frameSize();
  engine::Node* node = buildNode(size);
  if (!node) {
    engine::log("vxLibAds: ad %d could not be drawn", identifier_);
    return;
  }
  if (node_) node_->removeFromParent();
  // placeNode works on node_, so the assignment comes first; placing before addChild puts the ad
  // into the scene at its final position.
  node_ = node;
  shownSize_ = size;
  placeNode();
  scene->addChild(node, zOrderOf(type_));
  showing_ = true;
  engine::Scheduler& clock = director->scheduler();
  const std::weak_ptr<bool> alive = alive_;
  if (isFullScreen()) {
    // Each showing starts unarmed and waits the full closeDelay again.
    closeArmed_ = false;
    listenForTaps();
    clock.scheduleOnce(
        [this, alive](float) {
          if (!alive.expired()) armClose();
        },
        clock_.get(), kArmCloseKey, config_->closeDelay, false);
  } else if (type_ == vxAdTypeBanner && config_->bannerRotate > 0.0f && config_->bannerCreatives.size() > 1) {
    clock.schedule(
        [this, alive](float) {
          if (!alive.expired()) rotateCreative();
        },
        clock_.get(), kRotateKey, config_->bannerRotate, engine::Scheduler::kRepeatForever, config_->bannerRotate,
        false);
  }
  post({false, vxAdEventShown});
}

// Both timers are cancelled, so one left from this showing cannot arm or rotate the next. node_
// keeps its reference after leaving the scene; showing_ is what marks the ad as gone.
void AdView::dismiss(bool byPlayer) {
  if (engine::Scheduler* clock = scheduler()) {
    clock->unschedule(kArmCloseKey, clock_.get());
    clock->unschedule(kRotateKey, clock_.get());
  }
  stopListeningForTaps();
  if (node_) node_->removeFromParent();
  showing_ = false;
  closeArmed_ = false;
  post({false, vxAdEventHidden});
  if (byPlayer) {
    // Needed for the player's tap only, since show(false) has already cleared it. The close call
    // is queued after Hidden and arrives in that order.
    wanted_ = false;
    post({true, 0});
  }
}

// The point is stored even while the ad is hidden and is used at the next present(). Moved is
// posted only if the node really changed place, so repeating the same point stays silent.
void AdView::setPosition(vxAdPoint point) {
  position_ = point;
  if (isFullScreen() || !isShowing()) return;
  const engine::Vec2 before = node_->position();
  placeNode();
  if (node_->position() != before) post({false, vxAdEventMoved});
}

// Reached from the timer and again from refitAfterRotation. Once armed, a tap anywhere on the
// screen closes the ad; the badge only shows that it can be closed.
void AdView::armClose() {
  closeArmed_ = true;
  if (node_) {
    if (engine::Node* badge = node_->childByName(kCloseBadgeName)) badge->setVisible(true);
  }
}

// Keeps shownSize_ instead of asking frameSize(), so the banner does not change height with each
// creative and no Moved event is due.
void AdView::rotateCreative() {
  if (!isShowing()) return;
  ++creativeIndex_;
  engine::Node* node = buildNode(shownSize_);
  replaceShownNode(node_, node);
  placeNode();
}

void AdView::refitAfterRotation() {
  if (!isShowing()) return;
  const engine::Size size = frameSize();
  // A repeated notice for the same screen ends here without a rebuild.
  if (size == shownSize_) return;
  engine::Node* node = buildNode(size);
  if (!node) return;
  replaceShownNode(node_, node);
  shownSize_ = size;
  placeNode();
  // The rebuilt node starts with its badge hidden, so an ad that could already be closed has to
  // show it again.
  if (closeArmed_) armClose();
  post({false, vxAdEventMoved});
}

void AdView::listenForTaps() {
  engine::Director* director = engine::Director::instance();
  // A second present() without a dismiss keeps the listener it has.
  if (!director || tapListener_) return;
  engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  const std::weak_ptr<bool> alive = alive_;
  // Returning true claims the touch, which swallowing then keeps from the game; this holds from
  // the first moment, before closing is armed. Only a claimed touch reaches onTouchEnded.
  listener->onTouchBegan = [this, alive](engine::Touch*, engine::Event*) { return !alive.expired() && isShowing(); };
  listener->onTouchEnded = [this, alive](engine::Touch*, engine::Event*) {
    if (!alive.expired() && isShowing() && closeArmed_) dismiss(true);
  };
  tapListener_ = listener;
  director->eventDispatcher().addEventListenerWithFixedPriority(listener, kFullScreenTouchPriority);
}

void AdView::stopListeningForTaps() {
  if (!tapListener_) return;
  if (engine::Director* director = engine::Director::instance()) {
    director->eventDispatcher().removeEventListener(tapListener_.get());
  }
  // Must be cleared, or the next listenForTaps would return early and the ad could not be closed.
  tapListener_ = nullptr;
}

// Registered once after loading and kept while the ad is hidden; refitAfterRotation ignores
// notices that come then.
void AdView::listenForRotation() {
  engine::Director* director = engine::Director::instance();
  if (!director || rotationListener_) return;
  const std::weak_ptr<bool> alive = alive_;
  rotationListener_ =
      director->eventDispatcher().addCustomEventListener(kRotationEvent, [this, alive](engine::EventCustom*) {
        if (!alive.expired()) refitAfterRotation();
      });
}

}  // namespace ads

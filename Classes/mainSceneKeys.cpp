// Play by keyboard: the arrow keys move a focus over the places a player can
// play (the free pyramid cards, the stock and the two waste piles) by the
// table's own geometry; Enter, or Space while the focus shows, plays the
// focused place as a tap would. The focus shows from the first key and hides
// at the next touch of a finger or the mouse.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwMenuBase.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Above every card and the dragged one, below the stock button and the menus.
constexpr int kFocusZOrder = 99;
// The frame's width as a share of the card width, and its least width in points.
constexpr float kFrameShare = 0.06f;
constexpr float kFrameMinWidth = 2.0f;
const engine::Color4B kFrameColour{0, 170, 255, 255};
// A step sideways counts this many times a step along the arrow.
constexpr float kAcrossWeight = 2.0f;

[[nodiscard]] engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.midX(), rect.midY()}; }

}  // namespace

void mainScene::onEnter() {
  vkCardsMainScene::onEnter();
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (!dispatcher || keyFocusTouchListener) return;
  // Before every other listener, claiming nothing: any touch of the player
  // hides the focus; the host's taps for its keys do not.
  engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    if (touch && touch->id() != engine::kKeyTapTouchId) msHideKeyFocus();
    return false;
  };
  dispatcher->addEventListenerWithFixedPriority(listener, -1);
  keyFocusTouchListener = listener;
}

void mainScene::onExit() {
  if (keyFocusTouchListener) {
    if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->removeEventListener(keyFocusTouchListener.get());
    keyFocusTouchListener.reset();
  }
  vkCardsMainScene::onExit();
}

bool mainScene::tableTakesKeys() const {
  if (!engine || !msAuxPopupShouldOpen()) return false;
  return std::none_of(children().begin(), children().end(), [](const engine::Node* child) {
    return child->isVisible() && dynamic_cast<const vwMenuBase*>(child) != nullptr;
  });
}

void mainScene::onKeyPressed(engine::KeyCode key, engine::Event*) {
  if (!tableTakesKeys()) return;
  switch (key) {
    case engine::KeyCode::Left: msMoveKeyFocus(-1.0f, 0.0f); break;
    case engine::KeyCode::Right: msMoveKeyFocus(1.0f, 0.0f); break;
    case engine::KeyCode::Up: msMoveKeyFocus(0.0f, 1.0f); break;
    case engine::KeyCode::Down: msMoveKeyFocus(0.0f, -1.0f); break;
    case engine::KeyCode::Enter: msPlayKeyFocus(); break;
    // Without the focus shown, Space is the host's: it taps the stock.
    case engine::KeyCode::Space:
      if (keyFocusShown) msPlayKeyFocus();
      break;
    default: break;
  }
}

std::vector<int> mainScene::msKeyFocusPlaces() const {
  std::vector<int> places;
  if (!engine) return places;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Card* card = engine->pyramid[static_cast<size_t>(slot)].card;
    if (card && engine->pmdAuxGetPyramidNumLocksForCard(card) == 0) places.push_back(slot);
  }
  places.insert(places.end(), {kPlaceStock, kPlaceWaste1, kPlaceWaste2});
  return places;
}

engine::Rect mainScene::msPlaceRect(int place) const {
  switch (place) {
    case kPlaceStock: return stockFanRect.size.width > 0.0f ? stockFanRect : stockRect;
    case kPlaceWaste1: return waste1Rect;
    case kPlaceWaste2: return waste2Rect;
    default: break;
  }
  if (place >= 0 && place < kSlotCount) return pyramidRects[static_cast<size_t>(place)];
  return {};
}

int mainScene::nearestFocusPlace(engine::Vec2 from, std::optional<engine::Vec2> direction) const {
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (const int place : msKeyFocusPlaces()) {
    const engine::Vec2 to = centreOf(msPlaceRect(place));
    const float dx = to.x - from.x, dy = to.y - from.y;
    float score = std::hypot(dx, dy);
    if (direction) {
      const float along = dx * direction->x + dy * direction->y;
      const float across = std::fabs(dx * direction->y - dy * direction->x);
      // Only places that lie that way (a card's width of slack is not needed:
      // a row's cards share their y, a column's their x).
      if (along <= 0.5f) continue;
      score = along + kAcrossWeight * across;
    }
    if (score < bestScore) {
      bestScore = score;
      best = place;
    }
  }
  return best;
}

void mainScene::msMoveKeyFocus(float dx, float dy) {
  const bool wasShown = keyFocusShown;
  keyFocusShown = true;
  keepKeyFocusOnAPlace();
  // The first key only shows where the focus stands.
  if (wasShown) {
    const int next = nearestFocusPlace(centreOf(msPlaceRect(keyFocus)), engine::Vec2(dx, dy));
    if (next >= 0) keyFocus = next;
  }
  drawKeyFocus();
}

void mainScene::keepKeyFocusOnAPlace() {
  const std::vector<int> places = msKeyFocusPlaces();
  if (std::find(places.begin(), places.end(), keyFocus) != places.end()) return;
  // The focused card has gone: the place nearest to where it was.
  const int nearest = nearestFocusPlace(centreOf(msPlaceRect(keyFocus)), std::nullopt);
  keyFocus = nearest >= 0 ? nearest : kPlaceStock;
}

void mainScene::msPlayKeyFocus() {
  if (!keyFocusShown) {
    msMoveKeyFocus(0.0f, 0.0f);
    return;
  }
  keepKeyFocusOnAPlace();
  scheduleAfterTableTouch();
  if (keyFocus == kPlaceStock && btnStock && btnStock->isVisible()) {
    // The reshuffle button lies on the stock: the key presses it.
    mscPlayMenuClick();
    mscvkWBTouchEnded(nullptr, nullptr, btnStock);
  } else {
    msPlayPlace(keyFocus);
  }
  redrawAfterTableTouch();
}

void mainScene::msHideKeyFocus() {
  keyFocusShown = false;
  drawKeyFocus();
}

void mainScene::drawKeyFocus() {
  const bool shown = keyFocusShown && engine && !victoryMenu;
  if (!shown) {
    if (keyFocusFrame) keyFocusFrame->setVisible(false);
    return;
  }
  if (!keyFocusFrame) {
    keyFocusFrame = engine::Node::create();
    for (int edge = 0; edge < 4; ++edge) keyFocusFrame->addChild(engine::LayerColor::create(kFrameColour));
    addChild(keyFocusFrame, kFocusZOrder);
  }
  keepKeyFocusOnAPlace();
  // Around the place, just outside its edges.
  const engine::Rect place = msPlaceRect(keyFocus);
  const float t = std::max(kFrameMinWidth, std::round(kFrameShare * varCardSize.width));
  const engine::Rect outer(place.origin.x - t, place.origin.y - t, place.size.width + 2.0f * t,
                           place.size.height + 2.0f * t);
  const std::array<engine::Rect, 4> edges{{{outer.origin.x, outer.origin.y, outer.size.width, t},
                                           {outer.origin.x, outer.maxY() - t, outer.size.width, t},
                                           {outer.origin.x, outer.origin.y, t, outer.size.height},
                                           {outer.maxX() - t, outer.origin.y, t, outer.size.height}}};
  const std::vector<engine::Node*>& parts = keyFocusFrame->children();
  for (size_t k = 0; k < parts.size() && k < edges.size(); ++k) {
    parts[k]->setPosition(edges[k].origin);
    parts[k]->setContentSize(edges[k].size);
  }
  keyFocusFrame->setVisible(true);
}

// Play by keyboard: the arrow keys move a focus over the places a player can
// play (the free pyramid cards and those a hint names, the stock and the two
// waste piles) by the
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
// Outside the arrow's beam, a step sideways counts this many times a step along it.
constexpr float kAcrossWeight = 2.0f;
// Sideways, the beam holds the places whose centres lie this share of the
// card height from the row (rows stand half a card height apart or more).
constexpr float kRowBeam = 0.4f;
// Up and down, places this share of the card height apart along count as one row.
constexpr float kRowSlack = 0.1f;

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
  // A covered card counts when it pairs with the one card covering it (a hint names it).
  std::array<bool, kSlotCount> inHint{};
  for (const HINTS& hint : engine->hints) {
    for (const Card* card : {hint.cardA, hint.cardB}) {
      if (card && card->place == PLACE_PYRAMID && card->index >= 0 && card->index < kSlotCount)
        inHint[static_cast<size_t>(card->index)] = true;
    }
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto k = static_cast<size_t>(slot);
    Card* card = engine->pyramid[k].card;
    if (card && (inHint[k] || engine->pmdAuxGetPyramidNumLocksForCard(card) == 0)) places.push_back(slot);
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
  const engine::Rect source = msPlaceRect(keyFocus);
  int best = -1;
  bool bestInBeam = false;
  float bestAlong = 0.0f, bestScore = std::numeric_limits<float>::max();
  for (const int place : msKeyFocusPlaces()) {
    const engine::Rect rect = msPlaceRect(place);
    const engine::Vec2 to = centreOf(rect);
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (!direction) {
      const float distance = std::hypot(dx, dy);
      if (distance < bestScore) {
        bestScore = distance;
        best = place;
      }
      continue;
    }
    const float along = dx * direction->x + dy * direction->y;
    const float across = std::fabs(dx * direction->y - dy * direction->x);
    if (along <= 0.5f) continue;  // only places that lie that way
    // In the beam: sideways, the same row (centres within a share of the card
    // height); up and down, places overlapping the focused one across (the
    // rows above and below). The nearest of those wins, else the nearest
    // weighing a step sideways double.
    const bool inBeam = direction->x != 0.0f
                            ? across < kRowBeam * source.size.height
                            : rect.maxX() > source.minX() && rect.minX() < source.maxX();
    const float score = inBeam ? across : along + kAcrossWeight * across;
    bool better = false;
    if (inBeam != bestInBeam) {
      better = inBeam;
    } else if (inBeam) {
      // The nearest along; within one row's slack, the nearest across.
      better = best < 0 || along < bestAlong - kRowSlack * source.size.height ||
               (along < bestAlong + kRowSlack * source.size.height && score < bestScore);
    } else {
      better = score < bestScore;
    }
    if (best < 0 || better) {
      best = place;
      bestInBeam = inBeam;
      bestAlong = along;
      bestScore = score;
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

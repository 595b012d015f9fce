// Touch play on the table: taps on the stock, the waste piles and the
// pyramid, dragging a card onto its partner, kings released anywhere, and
// the double tap that undoes.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/vkCardsController.h"

#include "platform/engine/Touch.h"

namespace {

constexpr float kBlinkDelay = 8.0f;
constexpr float kCheckVictoryDelay = 0.01f;
constexpr float kTutorialHintInterval = 6.0f;
// A card of this value is played alone, so onDragProcessor looks for no partner for it.
constexpr int kKing = 13;

// The last element is the top of the pile. An empty pile gives null, which callers must check.
[[nodiscard]] Card* topOf(const std::vector<Card*>& pile) { return pile.empty() ? nullptr : pile.back(); }

}  // namespace

// mscOnTouchEnded leaves draggedCard set, so each new touch must drop it here; otherwise the next
// move would carry on with the previous card.
bool mainScene::mscOnTouchBegan(engine::Touch*, engine::Event*) {
  draggedCard = nullptr;
  if (dropTarget) dropTarget->cdSetSelected(false);
  return true;
}

// Slots are numbered from the apex (0) to the base row (21 to 27), and lower rows overlap the ones
// above. Counting down therefore meets the front card first: a point inside both slot 15 and slot
// 21 finds 21.
Card* mainScene::cardDraggedAt(engine::Vec2 point) {
  if (waste1Rect.containsPoint(point)) return topOf(engine->trash1);
  if (waste2Rect.containsPoint(point)) return topOf(engine->trash2);
  for (int slot = kSlotCount - 1; slot >= 0; --slot) {
    const auto k = static_cast<size_t>(slot);
    Card* card = engine->pyramid[k].card;
    if (!card || !pyramidRects[k].containsPoint(point)) continue;
    // The front card hides those behind it, free or not.
    return engine->pmdAuxGetPyramidNumLocksForCard(card) > 0 ? nullptr : card;
  }
  return nullptr;
}

// The first move event only picks the card up and raises it; later events make it follow the
// finger. The pick uses the start location, because the finger may already have left the card.
void mainScene::mscOnTouchMoved(engine::Touch* touch, engine::Event*) {
  if (!varTouchMoved || !touch || !engine) return;
  if (!draggedCard) {
    vkCardsController* sprite = msAuxSpriteOf(cardDraggedAt(touch->startLocation()));
    if (!sprite) return;
    draggedCard = sprite;
    draggedCard->cdSetLocalZOrder(kDraggedZOrder);
    return;
  }
  const engine::Vec2 at = touch->location();
  // Half a card is taken off x only: with a card 100 wide and the finger at x 300, the card goes
  // to x 250.
  draggedCard->setPosition(at.x - varCardSize.width / 2.0f, at.y);
  highlightDropTarget(&engine->cards[static_cast<size_t>(draggedCard->varCardIndex)]);
}

// Needs draggedCard and engine set. The first hint whose partner overlaps the dragged card wins,
// so hint order settles ties. The mark is more than decoration: dropTargetFor accepts a card only
// if isMarkedSelected confirms it.
void mainScene::highlightDropTarget(Card* dragged) {
  const engine::Rect draggedBox = draggedCard->boundingBox();
  for (const HINTS& hint : engine->hints) {
    Card* partner = nullptr;
    if (hint.cardA == dragged)
      partner = hint.cardB;
    else if (hint.cardB == dragged)
      partner = hint.cardA;
    vkCardsController* sprite = msAuxSpriteOf(partner);
    if (!sprite || sprite == draggedCard || !sprite->boundingBox().intersectsRect(draggedBox)) continue;
    sprite->cdSetSelected(true);
    if (dropTarget && dropTarget != sprite) dropTarget->cdSetSelected(false);
    dropTarget = sprite;
    return;
  }
  clearDropTargetLook();
}

// Only the look is cleared. dropTarget keeps its pointer, which is why isMarkedSelected also asks
// for the selected flag.
void mainScene::clearDropTargetLook() {
  if (dropTarget) dropTarget->cdSetSelected(false);
}

bool mainScene::mscOnTouchEnded(engine::Touch*, engine::Event*) {
  if (!engine) return false;
  scheduleAfterTableTouch();
  if (!varTouchMoved) {
    if (!onTouchProcessor()) return false;
  } else {
    // The drop must be resolved before the highlight is cleared, since it reads that flag. Its
    // result is ignored, so a drop without a target still gets the redraw.
    onDragProcessor();
    clearDropTargetLook();
  }
  redrawAfterTableTouch();
  return true;
}

// Called before the move is played, also by the keyboard; the delay lets the victory check run
// after it. Unscheduling the blink first restarts its full wait.
void mainScene::scheduleAfterTableTouch() {
  if (dicaSelec) {
    unschedule(kBlinkKey);
    scheduleOnce([this](float delta) { msBlinkDica(delta); }, kBlinkDelay, kBlinkKey);
  }
  scheduleOnce([this](float delta) { msAuxCheckVictory(delta); }, kCheckVictoryDelay, kCheckVictoryKey);
}

void mainScene::redrawAfterTableTouch() {
  msDoMoveElements(0.0f);
  hintCursor = 0;
  if (flagTutorial) {
    // Restarts the interval, so the next tutorial hint counts from this play.
    unschedule(kRunHintKey);
    schedule([this](float delta) { msRunHint(delta); }, kRunHintKey, kTutorialHintInterval);
  }
}

void mainScene::mscOnTouchCancelled(engine::Touch*, engine::Event*) {}

void mainScene::mscOnDoubleTap() {
  if (!engine) return;
  engine->pmdUndoRestore();
  msDoMoveElements(0.0f);
  hintCursor = 0;
}

bool mainScene::onTouchProcessor() {
  const std::optional<int> place = msPlaceAt(varLastTouchLocation);
  if (!place) return false;
  msPlayPlace(*place);
  return true;
}

// The result is optional because 0 is a valid slot. Unlike cardDraggedAt, this also returns
// covered cards, so msPlayPlace can answer a refused tap with a wobble.
std::optional<int> mainScene::msPlaceAt(engine::Vec2 p) const {
  if (!engine) return std::nullopt;
  if (stockFanRect.containsPoint(p)) return kPlaceStock;
  if (waste1Rect.containsPoint(p)) return kPlaceWaste1;
  if (waste2Rect.containsPoint(p)) return kPlaceWaste2;
  for (int slot = kSlotCount - 1; slot >= 0; --slot) {
    const auto k = static_cast<size_t>(slot);
    if (engine->pyramid[k].card && pyramidRects[k].containsPoint(p)) return slot;
  }
  return std::nullopt;
}

// Shared by taps and the keyboard. A click the engine refuses wobbles the card, and hints are
// searched again whatever the outcome.
void mainScene::msPlayPlace(int place) {
  if (!engine) return;
  if (place == kPlaceStock) {
    // Tested before the deal, which may change the stock.
    if (!engine->stock.empty()) mscPlayCardEffect();
    engine->pmdStock2Trash();
  } else if (place == kPlaceWaste1) {
    if (!engine->pmdTrahs1Click() && !engine->trash1.empty()) mscWobbleCard(msAuxSpriteOf(engine->trash1.back()));
  } else if (place == kPlaceWaste2) {
    if (!engine->pmdTrahs2Click() && !engine->trash2.empty()) mscWobbleCard(msAuxSpriteOf(engine->trash2.back()));
  } else if (place >= 0 && place < kSlotCount && engine->pyramid[static_cast<size_t>(place)].card) {
    Card* card = engine->pyramid[static_cast<size_t>(place)].card;
    if (!engine->pmdPyramidClick(place)) {
      if (vkCardsController* sprite = msAuxSpriteOf(card)) {
        sprite->cdSetLocalZOrder(slotZOrder[static_cast<size_t>(place)]);
        mscWobbleCard(sprite);
      }
    }
  }
  engine->pmdFindHints();
}

bool mainScene::isMarkedSelected(const vkCardsController* sprite) const {
  if (!sprite) return false;
  if (sprite == dropTarget && sprite->cdGetSelected()) return true;
  const Card* selected = engine->selectedCard;
  return selected && msAuxSpriteOf(selected) == sprite;
}

// Overlap alone is not enough; the card must also be marked. With several candidates the first
// waste pile wins, then the second, then the highest slot.
Card* mainScene::dropTargetFor(const Card* dragged) {
  const engine::Rect box = draggedCard->boundingBox();
  Card* top1 = topOf(engine->trash1);
  if (box.intersectsRect(waste1Rect) && top1 && isMarkedSelected(msAuxSpriteOf(top1))) return top1;
  Card* top2 = topOf(engine->trash2);
  if (box.intersectsRect(waste2Rect) && top2 && isMarkedSelected(msAuxSpriteOf(top2))) return top2;
  for (int slot = kSlotCount - 1; slot >= 0; --slot) {
    const auto k = static_cast<size_t>(slot);
    Card* card = engine->pyramid[k].card;
    // The dragged card still occupies its own slot during the drag, so it must be skipped.
    if (!card || card == dragged || !pyramidRects[k].intersectsRect(box)) continue;
    if (isMarkedSelected(msAuxSpriteOf(card))) return card;
  }
  return nullptr;
}

bool mainScene::onDragProcessor() {
  // No card was picked up, but a moved touch last seen on the stock fan still deals.
  if (!draggedCard) {
    if (!stockFanRect.containsPoint(varLastTouchLocation)) return false;
    engine->pmdStock2Trash();
    engine->pmdFindHints();
    return true;
  }
  Card* dragged = &engine->cards[static_cast<size_t>(draggedCard->varCardIndex)];
  if (dragged->value == kKing) {
    bool played = true;
    switch (dragged->place) {
      case PLACE_TRASH2:
        engine->pmdTrahs2Click();
        break;
      case PLACE_TRASH1:
        engine->pmdTrahs1Click();
        break;
      case PLACE_PYRAMID:
        engine->pmdPyramidClick(static_cast<int>(dragged->index));
        break;
      // A king lying anywhere else falls through to the partner search below.
      default:
        played = false;
        break;
    }
    if (played) {
      engine->pmdFindHints();
      return true;
    }
  }
  Card* target = dropTargetFor(dragged);
  if (!target) return false;
  engine->pmdDragging(dragged->id, target);
  return true;
}

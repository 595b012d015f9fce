// vkCardsController: face up or down (with and without the two-half turn),
// selection, enabled, hint halo, wobble, the saved drawing order and opacity.
#include "cardsLib/vkCardsController.h"

#include "vwlib/vwUtil.h"

#include "platform/engine/CallFunc.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Hide.h"
#include "platform/engine/Log.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/RotateTo.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Show.h"
#include "platform/engine/Sprite.h"

#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr const char* kSourceFile = "cardsLib/vkCardsControllerState";
constexpr const char* kFinishWobbleKey = "cdFinishWobble";
constexpr float kWobbleAngle = 5.0f;

// Start angle Z, change of angle Z, start angle X, change of angle X.
struct TurnAngles {
  float angleZ;
  float deltaZ;
  float angleX;
  float deltaX;
};

struct TurnHalves {
  TurnAngles first;
  TurnAngles second;
};

// The first half turns the visible side until it is edge-on, and the second brings the other side
// from edge-on to flat. For FLIP_RIGHT that is 0 to 90, then 270 to 360; FLIP_LEFT mirrors it. An
// unknown direction gives no value, which callers must test.
std::optional<TurnHalves> turnFor(int direction) {
  switch (direction) {
    case vkCardsController::FLIP_RIGHT:
      return TurnHalves{{0, 90, 0, 0}, {270, 90, 0, 0}};
    case vkCardsController::FLIP_LEFT:
      return TurnHalves{{0, -90, 0, 0}, {-270, -90, 0, 0}};
    case vkCardsController::FLIP_UP:
      return TurnHalves{{0, 90, 90, 0}, {-90, 90, 90, 0}};
    default:
      return std::nullopt;
  }
}

engine::OrbitCamera* orbit(const TurnAngles& a) {
  // The radius stays at 1 with a change of 0, so only the angles move.
  return engine::OrbitCamera::create(vkCardsController::kFlipHalfDuration, 1.0f, 0.0f, a.angleZ, a.deltaZ, a.angleX,
                                     a.deltaX);
}

// Stopping the turn is not enough: the transform it has already applied stays until cleared.
void settle(engine::Sprite* image) {
  if (!image) return;
  image->stopAllActions();
  image->clearAdditionalTransform();
}

}  // namespace

// Shows a side at once, cutting short any turn. Without both sides it does nothing, and varFlipped
// keeps its value.
void vkCardsController::cdSetFlipped(bool faceDown) {
  if (!varFront || !varBack) return;
  settle(varBack);
  settle(varFront);
  varBack->setVisible(faceDown);
  varFront->setVisible(!faceDown);
  varFlipped = faceDown;
  varBack->setPosition(varBack->boundingBox().size.width * 0.5f, 0.0f);
  setOpacity(varOpacity);
}

void vkCardsController::cdSetFlippedAnim(bool faceDown, int direction) {
  if (!varBack) return;
  // No turn is needed, but the direct call still settles images left in the middle of one.
  if (varFlipped == faceDown) {
    cdSetFlipped(faceDown);
    return;
  }
  const std::optional<TurnHalves> turn = turnFor(direction);
  if (!turn) {
    // NOTE: the card is left exactly as it was, so its state and its images agree.
    vwUtil::vkuLogErrorL("cdSetFlippedAnim", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Invalid direction in flip animation").c_str());
    return;
  }
  if (!varFront) return;
  engine::Sprite* shown = faceDown ? varFront : varBack;
  engine::Sprite* coming = faceDown ? varBack : varFront;
  // Changed at the start, so cdIsFlipped reports the new side during the turn, and cdRunSecondHalf
  // reads both fields to know what to show.
  varFlipped = faceDown;
  varFlipDirection = direction;
  settle(coming);
  coming->setVisible(false);
  shown->stopAllActions();
  // A sequence drives a single sprite, so the second half needs its own, started by the callback
  // once the first sprite is edge-on and hidden.
  shown->runAction(engine::Sequence::create(
      {orbit(turn->first), engine::Hide::create(), engine::CallFunc::create([this] { cdRunSecondHalf(); })}));
}

// Reads the side from the fields when it runs, so it uses the image that is current at that
// moment.
void vkCardsController::cdRunSecondHalf() {
  const std::optional<TurnHalves> turn = turnFor(varFlipDirection);
  engine::Sprite* coming = varFlipped ? varBack : varFront;
  if (!turn || !coming) return;
  coming->runAction(engine::Sequence::create({engine::Show::create(), orbit(turn->second)}));
}

// Needs both overlays; on kinds without them varSelected stays unchanged.
void vkCardsController::cdSetSelected(bool on) {
  if (!varSelectionLandscape || !varSelectionPortrait) return;
  varSelected = on;
  const bool landscape = isLandscape();
  varSelectionLandscape->setVisible(on && landscape);
  varSelectionPortrait->setVisible(on && !landscape);
}

void vkCardsController::cdSetEnabled(bool on) {
  varEnabled = on;
  // White leaves the image's own colours as they are.
  if (varFront) varFront->setColor(on ? engine::Color3B{255, 255, 255} : kDisabledColour);
}

void vkCardsController::cdSetHighlited(bool on) {
  if (isPlaceholder()) return;
  // Only switching on is refused, so a hint can still be removed from a disabled card.
  if (on && !varEnabled) return;
  varHighlighted = on;
  engine::Sprite* used = isLandscape() ? varTipLandscape : varTipPortrait;
  engine::Sprite* other = isLandscape() ? varTipPortrait : varTipLandscape;
  if (used) {
    // Uses the size stored by cdSetSize, which must have run before.
    used->setPositionX(std::floor(varCardSize.width * 0.5f));
    used->setVisible(on);
  }
  if (other) other->setVisible(false);
}

// Shakes the card about its bottom middle. It is skipped while the card has running actions or its
// anchor is not at the left edge, as during a wobble.
void vkCardsController::cdWobble() {
  if (numberOfRunningActions() > 0 || anchorPoint().x != 0.0f) return;
  // A leftover offset is only cleared; this call then does no wobble.
  if (static_cast<int>(varWobbleOffset) != 0) {
    varWobbleOffset = 0.0f;
    return;
  }
  setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  varWobbleOffset = boundingBox().size.width * 0.5f;
  // Moving the anchor alone would shift the picture, so the position moves by the same amount. A
  // card 80 wide at x = 100 goes to 140 and looks unmoved; cdFinishWobble takes the 40 off again.
  setPositionX(position().x + varWobbleOffset);
  runAction(engine::Sequence::create({engine::RotateTo::create(kWobbleStepDuration, -kWobbleAngle),
                                      engine::RotateTo::create(kWobbleStepDuration, kWobbleAngle),
                                      engine::RotateTo::create(kWobbleStepDuration, 0.0f)}));
  // The three rotations take 0.12 s together, so the finish at 0.13 s comes just after the last
  // one.
  scheduleOnce([this](float delta) { cdFinishWobble(delta); }, kWobbleDuration, kFinishWobbleKey);
}

void vkCardsController::cdFinishWobble(float) {
  setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  setPositionX(position().x - varWobbleOffset);
  varWobbleOffset = 0.0f;
  // Sent after anchor and position are back, so listeners find the card at its resting place.
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->dispatchCustomEvent("domoveelements");
}

// The argument is ignored; the value for empty places is fixed.
void vkCardsController::setOpacityForCards(float) {
  if (isPlaceholder()) setOpacity(100);
}

// Overlays keep their own opacity. The value is remembered so that reloaded fronts can get it.
void vkCardsController::setOpacity(uint8_t opacity) {
  for (engine::Sprite* image : {varFrontLandscape, varFrontPortrait, varBackLandscape, varBackPortrait}) {
    if (image) image->setOpacity(opacity);
  }
  engine::Node::setOpacity(opacity);
  varOpacity = opacity;
}

void vkCardsController::restoreSavedZOrder() {
  // Zero stands for "none", so a card cannot have a saved order of 0.
  if (varSavedZOrder != 0) setLocalZOrder(varSavedZOrder);
}

// Passing 0 also ends the saving, after which the stop methods leave the order alone.
void vkCardsController::cdSetLocalZOrder(int z) {
  varSavedZOrder = z;
  setLocalZOrder(z);
}

void vkCardsController::cdRunAction(engine::Action* action, int zOffset) {
  // With a saved order of 10 and an offset of 50 the card is drawn at 60 while it moves. The saved
  // value is kept, so the stop methods and cdSetCardOrientation can return it to 10.
  if (varSavedZOrder != 0) setLocalZOrder(varSavedZOrder + zOffset);
  runAction(action);
}

// Undoes the raised order of cdRunAction, which would otherwise outlast the stopped action. The
// other stop methods do the same.
void vkCardsController::stopAllActions() {
  restoreSavedZOrder();
  engine::Node::stopAllActions();
}

void vkCardsController::stopAction(engine::Action* action) {
  engine::log("entrou stopAction");
  restoreSavedZOrder();
  engine::Node::stopAction(action);
}

void vkCardsController::stopActionByTag(int tag) {
  engine::log("entrou stopActionByTag");
  restoreSavedZOrder();
  engine::Node::stopActionByTag(tag);
}

void vkCardsController::stopAllActionsByTag(int tag) {
  engine::log("entrou stopAllActionsByTag");
  restoreSavedZOrder();
  engine::Node::stopAllActionsByTag(tag);
}

void vkCardsController::setTag(int tag) {
  // While an order is saved the new tag is dropped, and the call only re-applies that order.
  // INT_MAX does this even with nothing saved, which sets the order to 0.
  if (tag == INT_MAX || varSavedZOrder != 0) {
    setLocalZOrder(varSavedZOrder);
    return;
  }
  engine::Node::setTag(tag);
}

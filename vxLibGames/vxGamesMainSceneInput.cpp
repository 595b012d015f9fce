// The touch filter and the keys of the games base scene.
#include "vxLibGames/vxGamesMainScene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Touch.h"
#include "vwlib/vkLib.h"

namespace {

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

bool vxGamesMainScene::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // Only the first finger of a gesture clears the drag flag, so another finger landing during a
  // drag does not end it.
  if (varTouchCount++ == 0) varTouchMoved = false;
  varTouchBeganTick = mscGetTimeTick();
  const bool claimed = mscOnTouchBegan(touch, event);
  // An unclaimed touch is taken back out, so the count covers claimed touches only.
  if (!claimed) varTouchCount = std::max(0, varTouchCount - 1);
  return claimed;
}

void vxGamesMainScene::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (varTouchMoved) {
    mscOnTouchMoved(touch, event);
    return;
  }
  // Unsigned ticks: a clock that went back counts as no time passed.
  const uint64_t now = mscGetTimeTick();
  const uint64_t held = now >= varTouchBeganTick ? now - varTouchBeganTick : 0;
  // Distance is measured from the start point, so slow drift adds up. The move that passes both
  // limits only sets the flag; forwarding starts with the next one.
  if (held >= kDragMinMs &&
      distance(touch->startLocation(), touch->location()) > kDragDistance * vkLib::varScreenMinRes) {
    varTouchMoved = true;
  }
}

void vxGamesMainScene::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  varLastTouchLocation = touch->location();
  if (varTouchCount == 1 || varTouchMoved) {
    // A handler that returns true consumes the lift, so it never reaches the tap timing below.
    if (mscOnTouchEnded(touch, event)) {
      varTouchMoved = false;
      varTouchCount = std::max(0, varTouchCount - 1);
      return;
    }
    if (varTouchMoved) return;
  }
  if (varTouchCount == 0) return;
  // With two fingers down and no drag, the first lift reports the tap and zeroes the count; the
  // second lift then stops at the zero check above.
  if (varTouchCount == 2) {
    mscOnTwoFingerTap(0.0f);
    varTouchCount = 0;
    varTouchMoved = false;
    return;
  }
  varTouchCount = std::max(0, varTouchCount - 1);
  const uint64_t now = mscGetTimeTick();
  // The signed cast keeps a clock that stepped back small: now 100 and last tap 105 give -5, not a
  // huge unsigned number.
  const int64_t sinceLastTap = static_cast<int64_t>(now - varLastTapTick);
  varLastTapTick = now;
  if (sinceLastTap >= kDoubleTapMinMs && sinceLastTap <= kDoubleTapMaxMs &&
      distance(touch->previousLocation(), varLastTouchLocation) < kDoubleTapDistance * vkLib::varScreenMinRes) {
    varTouchMoved = false;
    mscOnDoubleTap();
    return;
  }
  varTouchMoved = false;
}

void vxGamesMainScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  varTouchCount = std::max(0, varTouchCount - 1);
  mscOnTouchCancelled(touch, event);
}

void vxGamesMainScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key == engine::KeyCode::Back) {
    msckeyBackClicked(0.0f);
  } else if (key == engine::KeyCode::Menu) {
    msckeyMenuClicked(0.0f);
  }
}

void vxGamesMainScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

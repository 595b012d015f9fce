// The hint display: hints shown one after another, the hint button's
// blink and the tutorial's repeating hints.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/vkCardsController.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Blink.h"
#include "platform/engine/FadeOut.h"
#include "platform/engine/JumpBy.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kBlinkDelay = 8.0f;
constexpr float kBlinkDuration = 0.5f;
constexpr float kTutorialHintInterval = 6.0f;
constexpr float kJumpDuration = 2.0f;
constexpr float kJumpHeightFactor = 0.1f;  // of the card height
constexpr float kHintFade = 3.0f;
constexpr int kFirstCardJumps = 5;
constexpr int kSecondCardJumps = 6;

// The localized text of key, or fallback when the strings file lacks the key.
std::string localizedOr(const char* key, const char* fallback) {
  // A text equal to its key counts as missing. For redeal and shuffle the key and the fallback are
  // the same word, so the result is the same either way.
  std::string text = vwLocalizedStringS(key, fallback);
  return text == key ? std::string(fallback) : text;
}

}  // namespace

// --- hints -----------------------------------------------------------------------

void mainScene::msRunHint(float) {
  // Each request restarts the 8 s wait, so the button blinks only after a pause without hints.
  // This stands before the early return, so the wait restarts even when no hint is shown.
  unschedule(kBlinkKey);
  if (dicaSelec) scheduleOnce([this](float delta) { msBlinkDica(delta); }, kBlinkDelay, kBlinkKey);
  if (hintCursor < 0 || !engine) return;

  const std::vector<HINTS>& hints = engine->hints;
  // Without a pair to show, the hint points at the next thing that can help, in order: open the
  // stock, turn it over while stockTurns is below maxStockTurns, then shuffle. The error sound is
  // left for when none of these remains. The cursor does not move here.
  if (hints.empty()) {
    if (!engine->stock.empty()) {
      msAuxJump(msAuxSpriteOf(engine->stock.back()), kFirstCardJumps);
      msAuxShowHintText(localizedOr("abramaiscartas", "abra mais cartas"));
    } else if (engine->stockTurns < engine->maxStockTurns) {
      msAuxJump(stockPlaceholder, kFirstCardJumps);
      msAuxShowHintText(localizedOr("redeal", "redeal"));
    } else if (engine->pmdShuffleEnabled()) {
      msAuxJump(btnStock, kFirstCardJumps);
      msAuxShowHintText(localizedOr("shuffle", "shuffle"));
    } else {
      mscPlayError();
      msAuxShowHintText(localizedOr("Semjogadas", "Sem jogadas\ndisponíveis."));
    }
    return;
  }

  // The cursor is left one past the last hint after showing it, and the list may have become
  // shorter since. With 3 hints a cursor of 3 goes back to 0.
  if (hintCursor >= static_cast<int32_t>(hints.size())) hintCursor = 0;
  const HINTS& hint = hints[static_cast<size_t>(hintCursor)];
  vkCardsController* first = msAuxSpriteOf(hint.cardA);
  vkCardsController* second = msAuxSpriteOf(hint.cardB);
  msAuxJumpHinted(first, second);
  const int x = hint.cardA ? hint.cardA->value : 0;
  // A hint for a single card passes 0 as its second value. A king gives 13 and 0, which
  // msAuxHintText turns into its K text.
  const int y = second && second != first ? hint.cardB->value : 0;
  if (engine->level == 1) msAuxShowHintText(msAuxHintText(x, y));
  ++hintCursor;
}

void mainScene::msRunFirstHint(float) {
  msRunHint(0.0f);
  // Removes an earlier repeat before starting a new one. The 6 s interval is shorter than the 8 s
  // blink delay, so while the repeat runs the blink never comes due.
  unschedule(kRunHintKey);
  schedule([this](float delta) { msRunHint(delta); }, kRunHintKey, kTutorialHintInterval);
}

void mainScene::msBlinkDica(float) {
  if (!dicaSelec) return;
  for (vwButton* button : {btnHintLandscape, btnHintPortrait}) {
    // Blink works by switching visibility, so a hidden button is left out. One call gives one
    // blink, and the next has to be scheduled by another hint.
    if (button && button->isVisible()) button->runAction(engine::Blink::create(kBlinkDuration, 1));
  }
}

std::string mainScene::msAuxHintText(int x, int y) {
  // Equal values are handled first, since the switch below looks only at the higher card and would
  // describe two sevens as 7 + 6.
  if (x == y) {
    switch (x) {
      case 1: return "A(1) = A(1)";
      case 11: return "J(11) = J(11)";
      case 12: return "Q(12) = Q(12)";
      default: return vwUtil::vkuFormat("%d = %d", x, x);
    }
  }
  // The higher card settles the text whatever the order: 5 and 8, or 8 and 5, both give the line
  // for 8. Unequal values that are both below 7 give an empty text.
  switch (std::max(x, y)) {
    case 7: return "7 + 6 =  13";
    case 8: return "8 + 5 =  13";
    case 9: return "9 + 4 =  13";
    case 10: return "10 + 3 =  13";
    case 11: return "J(11) + 2 =  13";
    case 12: return "Q(12) + A(1) = 13";
    case 13: return "K = 13";
    default: return "";
  }
}

void mainScene::msAuxJump(engine::Node* node, int jumps) const {
  if (!node) return;
  node->runAction(
      engine::JumpBy::create(kJumpDuration, engine::Vec2(0.0f, 0.0f), kJumpHeightFactor * varCardSize.height, jumps));
}

void mainScene::msAuxJumpHinted(engine::Node* first, engine::Node* second) const {
  msAuxJump(first, kFirstCardJumps);
  if (second && second != first) msAuxJump(second, kSecondCardJumps);
}

void mainScene::msAuxShowHintText(const std::string& text) {
  if (!hintLabel) return;
  // A fade still running from the previous hint would go on lowering the opacity of the new text,
  // so it is stopped before the label is made opaque.
  hintLabel->stopAllActions();
  hintLabel->setString(text);
  hintLabel->setOpacity(255);
  hintLabel->runAction(engine::FadeOut::create(kHintFade));
}

// VictoryAnimation: the random order, the checks and the reset of the deck.
// The fifteen choreographies are in VictoryAnimationChoreographies.cpp.
#include "cardsLib/VictoryAnimation.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Random.h"

namespace {

// Drives the victory dance up to the point where a choreography takes over: it checks the
// arguments, puts the deck into a known state and picks the number to play. The queue of coming
// numbers is static, so the random order carries on from one deck to the next and is refilled when
// a run finds it empty. Both entry points validate first and reset the cards before choreograph
// starts new actions on them.
constexpr const char* kSourceFile = "cardsLib/VictoryAnimation";

void logError(int line, const char* text) {
  vwUtil::vkuLogErrorL("vaRunAnimation", kSourceFile, line, vwUtil::vkuFormat("%s", text).c_str());
}

}  // namespace

std::list<int> VictoryAnimation::rndIndexes;
std::vector<int> VictoryAnimation::indexIndex;
unsigned long VictoryAnimation::varDeckSize = 0;
std::optional<int> VictoryAnimation::varLastChoreography;

// Draws without replacement: the range shrinks from 15 to 1 as drawn numbers leave indexIndex, so
// 0 to 14 each enter the queue once. Because of push_front, the number drawn last is played first.
void VictoryAnimation::refillOrder() {
  indexIndex.clear();
  for (int n = 0; n < kChoreographyCount; ++n) indexIndex.push_back(n);
  for (int drawn = 0; drawn < kChoreographyCount; ++drawn) {
    const auto at = engine::Random::animationBelow(static_cast<uint32_t>(indexIndex.size()));
    rndIndexes.push_front(indexIndex[at]);
    indexIndex.erase(indexIndex.begin() + at);
  }
}

bool VictoryAnimation::argumentsValid(vkCardsController** cards, engine::Size cardSize) {
  if (!cards) {
    logError(__LINE__, "Invalid card deck");
    return false;
  }
  if (cardSize.width <= 0.0f || cardSize.height <= 0.0f) {
    logError(__LINE__, "Invalid card size");
    return false;
  }
  return true;
}

// Stops at the first null entry; the cards before it have already been reset by then.
bool VictoryAnimation::resetCards(vkCardsController** cards, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) {
    vkCardsController* card = cards[i];
    if (!card) {
      logError(__LINE__, "Invalid card pointer");
      return false;
    }
    card->cdSetFlipped(false);
    card->cdSetEnabled(true);
    card->cdSetSelected(false);
    card->stopAllActions();
    card->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    card->setRotation(0.0f);
    card->setVisible(true);
  }
  return true;
}

void VictoryAnimation::vaRunAnimation(vkCardsController** cards, engine::Size cardSize, unsigned long count) {
  if (!argumentsValid(cards, cardSize)) return;
  varDeckSize = count;
  if (rndIndexes.empty()) refillOrder();
  if (!resetCards(cards, count)) return;
  // Taken from the queue after the reset has succeeded, so a deck with a null card does not use up
  // a choreography.
  const int number = rndIndexes.front();
  rndIndexes.pop_front();
  varLastChoreography = number;
  choreograph(number, cards, cardSize, count);
}

void VictoryAnimation::vaRunChoreography(int number, vkCardsController** cards, engine::Size cardSize,
                                         unsigned long count) {
  if (!argumentsValid(cards, cardSize)) return;
  // The number indexes a table of functions, so it is checked before any card is touched.
  if (number < 0 || number >= kChoreographyCount) return;
  varDeckSize = count;
  if (!resetCards(cards, count)) return;
  varLastChoreography = number;
  choreograph(number, cards, cardSize, count);
}

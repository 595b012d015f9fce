// vkCardsMainScene: the deck of 52 card sprites, built in a peak across the
// screen until the game lays it out, reset before a victory dance, freed
// with the scene.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"

namespace {

// Where a card lies until the game's layout places it.
constexpr engine::Rect kInitialPlace{150, 150, 50, 50};

}  // namespace

std::vector<vkCardsController*> vkCardsMainScene::mscAllocDeck() {
  varDeckCount = kDeckSize;
  std::vector<vkCardsController*> deck;
  deck.reserve(kDeckSize);
  for (int i = 0; i < kDeckSize; ++i) deck.push_back(new vkCardsController());
  return deck;
}

void vkCardsMainScene::mscInitDeck() {
  freeDeck();
  varDeck = mscAllocDeck();
  const engine::Size screen = vkLib::varScreenSize;
  float x = 0.0f;
  float y = 0.0f;
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) {
      vkCardsController* card = varDeck[static_cast<size_t>(suit * 13 + rank - 1)];
      card->varSuit = suit;
      card->varValue = rank;
      card->varPlace = kInitialPlace;
      card->varBackDesign = varBackDesign;
      // A card without images stays in the deck and shows nothing.
      (void)card->init();
      card->setPosition(x, y);
      x += screen.width / 52;
      y += screen.width * 0.5f > x ? screen.height / 26 : -screen.height / 26;
      addChild(card, kDeckZOrder);
      card->varCardIndex = suit * 13 + rank - 1;
    }
  }
}

void vkCardsMainScene::mscResetDeck() {
  for (vkCardsController* card : varDeck) {
    card->stopAllActions();
    card->setScale(1.0f);
    card->clearAdditionalTransform();
    card->setRotation(0.0f);
    card->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    card->setOpacity(255);
    card->cdSetSize(varCardSize);
    card->cdSetSelected(false);
    card->varSavedZOrder = 0;
  }
}

void vkCardsMainScene::freeDeck() {
  for (vkCardsController* card : varDeck) {
    card->stopAllActions();
    card->removeFromParentAndCleanup(true);
    card->release();
  }
  varDeck.clear();
  varPendingWobble = nullptr;
}

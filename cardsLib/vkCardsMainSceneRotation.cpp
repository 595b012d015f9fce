// vkCardsMainScene: a screen rotation or size change re-centres the
// background, resizes the layer and the cards, then relays the layout.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

#include <algorithm>

// A window can grow past the screen the image was scaled for (a phone's longer
// side never changes); it is scaled again as at its creation, only then.
void vkCardsMainScene::coverScreenWithBackground(const engine::Size& screen) {
  const float width = varBackgroundSprite->contentSize().width;
  const float longer = std::max(screen.width, screen.height);
  if (width <= 0 || varBackgroundSprite->boundingBox().size.width >= longer) return;
  varBackgroundSprite->setScale(longer * kBackgroundMargin / width);
}

void vkCardsMainScene::mcsScreenRotatedEvent(engine::EventCustom*) {
  vkLib::mUpdadeMesurements();
  const engine::Size screen = vkLib::varScreenSize;
  if (varBackgroundSprite) {
    varBackgroundSprite->setPosition(screen.width * 0.5f, screen.height * 0.5f);
    coverScreenWithBackground(screen);
  }
  if (varLastScreenSize.width != 0.0f && varLastScreenSize.width == screen.width) {
    engine::log("ERROR!!!!! ON ROTATE!!!!!!!!!!!!");
  }
  varLastScreenSize = screen;
  setContentSize(screen);
  mscFitNightOverlay();
  for (vkCardsController* card : varDeck) card->cdSetSize(varCardSize);
  mcsEvScreenRotate();
}

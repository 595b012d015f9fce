// vkCardsMainScene: a screen rotation or size change re-centres the
// background, resizes the layer and the cards, then relays the layout.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

void vkCardsMainScene::mcsScreenRotatedEvent(engine::EventCustom*) {
  vkLib::mUpdadeMesurements();
  const engine::Size screen = vkLib::varScreenSize;
  if (varBackgroundSprite) varBackgroundSprite->setPosition(screen.width * 0.5f, screen.height * 0.5f);
  if (varLastScreenSize.width != 0.0f && varLastScreenSize.width == screen.width) {
    engine::log("ERROR!!!!! ON ROTATE!!!!!!!!!!!!");
  }
  varLastScreenSize = screen;
  setContentSize(screen);
  for (vkCardsController* card : varDeck) card->cdSetSize(varCardSize);
  mcsEvScreenRotate();
}

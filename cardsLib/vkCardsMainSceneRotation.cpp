// vkCardsMainScene: a screen rotation or size change re-centres the
// background, resizes the layer and the cards, then relays the layout.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

#include <algorithm>

// The background is scaled as at its creation for the screen it is on now: a
// phone's longer side never changes, and a window resized on a desk shows
// what a game started at its new size shows.
void vkCardsMainScene::scaleBackgroundForScreen() {
  const float width = varBackgroundSprite->contentSize().width;
  if (width <= 0) return;
  varBackgroundSprite->setScale(backgroundScaleFor(width));
}

void vkCardsMainScene::mcsScreenRotatedEvent(engine::EventCustom*) {
  vkLib::mUpdadeMesurements();
  const engine::Size screen = vkLib::varScreenSize;
  if (varBackgroundSprite) {
    varBackgroundSprite->setPosition(screen.width * 0.5f, screen.height * 0.5f);
    scaleBackgroundForScreen();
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

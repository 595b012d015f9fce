// The toolbar and menu commands of the table, going to the background,
// rotation and the ads around the menus.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/vkCardsController.h"
#include "platform/analytics/vxAyInterface.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxLibraryEntry.h"

#include "platform/engine/Log.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Settings.h"

namespace {

constexpr const char* kSourceFile = "mainSceneCommands.cpp";
constexpr float kMenuDelay = 0.1f;
constexpr float kShuffleRedrawDelay = 0.5f;
constexpr int kDialogZOrder = 100;
constexpr int kGatherZOrder = 200;


void logPending(const char* function) {
  vwUtil::vkuLogDebugL(function, kSourceFile, __LINE__, vwUtil::vkuFormat("%s: not built yet", function).c_str());
}

}  // namespace

// --- toolbar and commands ------------------------------------------------------------

void mainScene::mscvkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  if (!button || !engine) return;
  switch (button->tag()) {
    case kTagNewGame:
      if (!msAuxPopupShouldOpen()) break;
      openDialog = GenericDialog::createNewGameDialog(this, 2003, 2001, 2004);
      if (openDialog) addChild(openDialog, kDialogZOrder);
      if (dicaSelec) unschedule(kBlinkKey);
      break;
    case kTagUndo:
      msAuxUndoGame(0.0f);
      break;
    case kTagMenu:
      scheduleOnce([this](float delta) { msMenuShowConfig(delta); }, kMenuDelay, "msMenuShowConfig");
      break;
    case kTagStock:
      msAuxShuffle();
      break;
    case kTagHint:
      msRunHint(0.0f);
      break;
    case kTagGames:
      vxAyInterface::log("jogosClick");
      auxOpenGamesSite();
      break;
    case kTagDayNight: {
      const bool night = btnDayNightLandscape && !btnDayNightLandscape->varSelected;
      mscSetNightMode(night);
      for (vwButton* dayNight : {btnDayNightLandscape, btnDayNightPortrait})
        if (dayNight) dayNight->mSetSelected(!dayNight->varSelected);
      break;
    }
    case kTagRanking:
      if (gameCenterEnabled)
        scheduleOnce([this](float delta) { msOpenGameCenter(delta); }, kMenuDelay, "msOpenGameCenter");
      else
        scheduleOnce([this](float delta) { msIntGameCenter(delta); }, kMenuDelay, "msIntGameCenter");
      break;
    default:
      break;
  }
}

bool mainScene::mscOnMenuButtonPressed(int code) {
  if (vkCardsMainScene::mscOnMenuButtonPressed(code)) return true;
  switch (code) {
    case 2001:
      msMenuHideNewGame();
      msAuxNewGame(0.0f);
      break;
    case 2003:
      msAuxRestartGame(0.0f);
      msMenuHideNewGame();
      break;
    case 2004:
      msMenuHideNewGame();
      break;
    default:
      logPending("mscOnMenuButtonPressed");
      break;
  }
  return true;
}

void mainScene::msMenuShowConfig(float) { logPending("msMenuShowConfig"); }

void mainScene::msAuxShuffle() {
  if (!engine->pmdShuffleEnabled()) return;
  const engine::Vec2 apex = pyramidRects[0].origin;
  float duration = 0.1f;
  for (const std::vector<Card*>* pile : {&engine->trash1, &engine->trash2}) {
    for (Card* card : *pile) {
      vkCardsController* sprite = msAuxSpriteOf(card);
      if (!sprite) continue;
      sprite->cdSetFlipped(true);
      sprite->cdSetLocalZOrder(kGatherZOrder);
      sprite->runAction(engine::MoveTo::create(duration, apex));
      duration += 0.05f;
      if (duration > 0.3f + 1e-4f) duration = 0.1f;
    }
  }
  for (const PyramidSlot& slot : engine->pyramid) {
    vkCardsController* sprite = msAuxSpriteOf(slot.card);
    if (!sprite) continue;
    sprite->runAction(engine::MoveTo::create(0.5f / static_cast<float>(randomStep() + 1) + 0.1f, apex));
    sprite->cdSetFlipped(true);
    sprite->cdSetHighlited(false);
  }
  mscPlayCardEffectShuffle();
  engine->pmdShuffle();
  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kShuffleRedrawDelay, kMoveElementsKey);
}

// --- lifecycle and ads ------------------------------------------------------------------

void mainScene::mcsEvGoBackGround() {
  const bool night = (btnDayNightLandscape && btnDayNightLandscape->varSelected) ||
                     (btnDayNightPortrait && btnDayNightPortrait->varSelected);
  if (night) {
    for (vwButton* dayNight : {btnDayNightLandscape, btnDayNightPortrait})
      if (dayNight) dayNight->mSetSelected(false);
    mscSetNightMode(false);
  }
  if (engine) engine->pmdSaveGame();
}

void mainScene::mcsEvScreenRotate() {
  for (vwButton* hint : {btnHintLandscape, btnHintPortrait})
    if (hint) hint->stopAllActions();
  unschedule(kLayoutKey);
  scheduleOnce([this](float delta) { msDoLayout(delta); }, kMenuDelay, kLayoutKey);
}

void mainScene::mscFixAdPos(float) { logPending("mscFixAdPos"); }

void mainScene::ADCEVOnCloseAdInterstitial() {
  unschedule(kBlinkKey);
  if (dicaSelec) scheduleOnce([this](float delta) { msBlinkDica(delta); }, 8.0f, kBlinkKey);
  vkCardsMainScene::ADCEVOnCloseAdInterstitial();
}

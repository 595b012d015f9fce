// The game's life on the table: deal, restart, undo, the victory and loss
// test, hints, the toolbar and the menu commands. The deal, restart, undo
// and the toolbar's plain buttons are complete; menus, records, hints and
// the options are still to come and only keep their place here.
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

constexpr const char* kSourceFile = "mainSceneFlow.cpp";
constexpr float kDealRedrawDelay = 0.9f;
constexpr float kDealEndDelay = 1.4f;
constexpr float kMenuDelay = 0.1f;
constexpr float kShuffleRedrawDelay = 0.5f;
constexpr int kDialogZOrder = 100;
constexpr int kGatherZOrder = 200;

// Placeholders call this so that reaching one leaves a trace in the log. The formatted string is a
// temporary that lasts until the end of the statement, so its c_str() stays valid for the length
// of the log call.
void logPending(const char* function) {
  vwUtil::vkuLogDebugL(function, kSourceFile, __LINE__, vwUtil::vkuFormat("%s: not built yet", function).c_str());
}

}  // namespace

// --- deal, restart, undo -------------------------------------------------------

void mainScene::msAuxNewGame(float) {
  // The engine deals its new game at once, while the table catches up in three steps: the cards
  // fly to one point now, msDoMoveElements sets them out after 0.9 s, and msAuxNewGameEnd follows
  // at 1.4 s. Anything that reads the engine in between sees the new game before the player does.
  mscPlayCardEffectShuffle();
  engine->pmdNewGame();
  if (btnStock) btnStock->setVisible(false);
  mscResetDeck();
  // The first pyramid rectangle serves as the gathering point, so pyramidRects must already be
  // filled when a deal starts.
  const engine::Vec2 apex = pyramidRects[0].origin;
  for (vkCardsController* card : varDeck) {
    // The random divisor spreads the arrivals: a step of 0 gives 0.5 / 1 + 0.1 = 0.6 s, a step of
    // 4 gives 0.5 / 5 + 0.1 = 0.2 s. The cast keeps the division in floating point.
    card->runAction(engine::MoveTo::create(0.5f / static_cast<float>(randomStep() + 1) + 0.1f, apex));
    card->cdSetFlippedAnim(true, vkCardsController::FLIP_UP);
  }
  hintCursor = 0;
  // Drops a redraw still pending from an earlier deal or shuffle, so that the 0.9 s count from
  // this deal and the cards are not set out while they are still gathering.
  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kDealRedrawDelay, kMoveElementsKey);
  scheduleOnce([this](float delta) { msAuxNewGameEnd(delta); }, kDealEndDelay, "msAuxNewGameEnd");
  vxAyInterface::log("novojogo");
}

void mainScene::msAuxNewGameEnd(float) {
  // The engine moves first and the redraw follows, because msDoMoveElements has to show the
  // position after this step. The timed analytics event starts here and not in msAuxNewGame, so
  // the 1.4 s of dealing are not counted as play.
  engine->pmdStock2Trash();
  msDoMoveElements(0.0f);
  vxAyInterface::startLogTimed("NewGame");
}

void mainScene::msAuxRestartGame(float) {
  // The engine goes back to the start of the game, then the same step that ends a deal is
  // repeated. One redraw at the end covers both changes, and no gathering animation or delay is
  // used.
  engine->pmdUndoRestoreGame();
  engine->pmdStock2Trash();
  msDoMoveElements(0.0f);
  hintCursor = 0;
  vxAyInterface::startLogTimed("NewGame");
  vxAyInterface::log("RestartGame");
}

void mainScene::msAuxUndoGame(float) {
  engine->pmdUndoRestore();
  msDoMoveElements(0.0f);
  // The cursor is a position in the engine's hint list. After an undo it may no longer match the
  // position on the table, so the hints begin again from the first.
  hintCursor = 0;
}

// --- victory and loss ------------------------------------------------------------

void mainScene::msAuxCheckVictory(float) {
  if (!engine) return;
  // Loss is tested only when there is no victory, and its menu is called for directly, while the
  // victory menu waits 0.2 s.
  if (!engine->pmdCheckForVictory()) {
    if (engine->pmdCheckHasLoose()) msMenuShowPerdeu();
    return;
  }
  // Checks can come again during those 0.2 s. The scheduled key covers the wait and victoryMenu
  // covers the time once a menu is up, so one victory does not ask for two menus.
  if (victoryMenu || isScheduled("msMenuShowVitoria")) return;
  scheduleOnce([this](float delta) { msMenuShowVitoria(delta); }, 0.2f, "msMenuShowVitoria");
}

void mainScene::msMenuShowVitoria(float) { logPending("msMenuShowVitoria"); }

void mainScene::msMenuShowPerdeu() { logPending("msMenuShowPerdeu"); }

void mainScene::msMenuHideVitoria() { logPending("msMenuHideVitoria"); }

void mainScene::msMenuHidePerdeu() { logPending("msMenuHidePerdeu"); }

void mainScene::msMenuHideConfig() { logPending("msMenuHideConfig"); }

void mainScene::msMenuHideNewGame() {
  if (!openDialog) return;
  openDialog->removeFromParentAndCleanup(true);
  // The pointer is cleared together with the removal, since msAuxPopupShouldOpen reads it to
  // decide whether another popup may open.
  openDialog = nullptr;
}

bool mainScene::msAuxPopupShouldOpen() const {
  return !optionsMenu && !openDialog && !victoryMenu && !lossMenu;
}

void mainScene::msIntGameCenter(float) { logPending("msIntGameCenter"); }

void mainScene::msOpenGameCenter(float) { onLeaderboardCliked(); }

// --- hints -----------------------------------------------------------------------

void mainScene::msRunHint(float) { logPending("msRunHint"); }

void mainScene::msRunFirstHint(float) { logPending("msRunFirstHint"); }

void mainScene::msBlinkDica(float) { logPending("msBlinkDica"); }

// --- toolbar and commands ------------------------------------------------------------

void mainScene::mscvkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  if (!button || !engine) return;
  switch (button->tag()) {
    case kTagNewGame:
      if (!msAuxPopupShouldOpen()) break;
      // The three numbers are the codes that mscOnMenuButtonPressed handles: 2003 restarts, 2001
      // deals a new game and 2004 only closes the dialog. Change them in both places together.
      openDialog = GenericDialog::createNewGameDialog(this, 2003, 2001, 2004);
      if (openDialog) addChild(openDialog, kDialogZOrder);
      // The hint button's blink is called off while the player is choosing in the dialog.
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
      // The landscape button is read before either button is flipped, so night is the state being
      // switched to: unselected now means night on. Both buttons are then flipped, which keeps
      // them alike when they started alike, whichever one was touched.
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
  // The base class gets the code first, and only what it leaves unhandled reaches the switch. From
  // there the result is true even for an unknown code, which is just logged.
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
  // The stock button leads here on every touch, so the engine decides whether a shuffle is
  // allowed. Unlike the touch handler, this method does not test engine for null.
  if (!engine->pmdShuffleEnabled()) return;
  const engine::Vec2 apex = pyramidRects[0].origin;
  float duration = 0.1f;
  // The sprites are looked up and sent off before pmdShuffle runs, because the loops need the
  // piles and the pyramid as the player still sees them.
  for (const std::vector<Card*>* pile : {&engine->trash1, &engine->trash2}) {
    for (Card* card : *pile) {
      vkCardsController* sprite = msAuxSpriteOf(card);
      if (!sprite) continue;
      sprite->cdSetFlipped(true);
      sprite->cdSetLocalZOrder(kGatherZOrder);
      sprite->runAction(engine::MoveTo::create(duration, apex));
      duration += 0.05f;
      // Flight times run 0.10, 0.15, 0.20, 0.25, 0.30 and then start over, so every sixth card
      // flies as long as the first, and the count carries on from one pile to the next. The small
      // margin keeps a rounded sum just above 0.3 from cutting the fifth step.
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
  // Takes the place of any redraw already waiting. The shuffled position is set out 0.5 s from
  // now, after the pile cards, with at most 0.3 s of flight, have reached the apex.
  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kShuffleRedrawDelay, kMoveElementsKey);
}

// --- lifecycle and ads ------------------------------------------------------------------

void mainScene::mcsEvGoBackGround() {
  const bool night = (btnDayNightLandscape && btnDayNightLandscape->varSelected) ||
                     (btnDayNightPortrait && btnDayNightPortrait->varSelected);
  // Night mode is switched off on leaving, and the buttons are deselected with it so that they
  // agree with the table on return. Either button being selected is enough, and a missing one
  // counts as unselected.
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
  // Several rotations in quick succession end in one layout: each drops the waiting one and starts
  // the 0.1 s again.
  unschedule(kLayoutKey);
  scheduleOnce([this](float delta) { msDoLayout(delta); }, kMenuDelay, kLayoutKey);
}

void mainScene::mscFixAdPos(float) { logPending("mscFixAdPos"); }

void mainScene::ADCEVOnCloseAdInterstitial() {
  // The wait for the blink starts afresh when the ad closes, so time spent looking at the ad does
  // not count towards the 8 s.
  unschedule(kBlinkKey);
  if (dicaSelec) scheduleOnce([this](float delta) { msBlinkDica(delta); }, 8.0f, kBlinkKey);
  vkCardsMainScene::ADCEVOnCloseAdInterstitial();
}

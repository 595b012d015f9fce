// The game's life on the table: the deal and its second half, restart,
// undo, the victory and loss test with their menus, records and the
// leaderboard service.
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

constexpr const char* kSourceFile = "mainSceneGame.cpp";
constexpr float kDealRedrawDelay = 0.9f;
constexpr float kDealEndDelay = 1.4f;

void logPending(const char* function) {
  vwUtil::vkuLogDebugL(function, kSourceFile, __LINE__, vwUtil::vkuFormat("%s: not built yet", function).c_str());
}

}  // namespace

// --- deal, restart, undo -------------------------------------------------------

void mainScene::msAuxNewGame(float) {
  mscPlayCardEffectShuffle();
  engine->pmdNewGame();
  if (btnStock) btnStock->setVisible(false);
  mscResetDeck();
  const engine::Vec2 apex = pyramidRects[0].origin;
  for (vkCardsController* card : varDeck) {
    card->runAction(engine::MoveTo::create(0.5f / static_cast<float>(randomStep() + 1) + 0.1f, apex));
    card->cdSetFlippedAnim(true, vkCardsController::FLIP_UP);
  }
  hintCursor = 0;
  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kDealRedrawDelay, kMoveElementsKey);
  scheduleOnce([this](float delta) { msAuxNewGameEnd(delta); }, kDealEndDelay, "msAuxNewGameEnd");
  vxAyInterface::log("novojogo");
}

void mainScene::msAuxNewGameEnd(float) {
  engine->pmdStock2Trash();
  msDoMoveElements(0.0f);
  vxAyInterface::startLogTimed("NewGame");
}

void mainScene::msAuxRestartGame(float) {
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
  hintCursor = 0;
}

// --- victory and loss ------------------------------------------------------------

void mainScene::msAuxCheckVictory(float) {
  if (!engine) return;
  if (!engine->pmdCheckForVictory()) {
    if (engine->pmdCheckHasLoose()) msMenuShowPerdeu();
    return;
  }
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
  openDialog = nullptr;
}

bool mainScene::msAuxPopupShouldOpen() const {
  return !optionsMenu && !openDialog && !victoryMenu && !lossMenu;
}

void mainScene::msIntGameCenter(float) { logPending("msIntGameCenter"); }

void mainScene::msOpenGameCenter(float) { onLeaderboardCliked(); }


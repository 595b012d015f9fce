// The game's life on the table: the deal and its second half, restart,
// undo, the victory and loss test with their menus, records and the
// leaderboard service.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "Classes/perdeuMenu.h"
#include "Classes/vitoriaMenu.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "cardsLib/vkCardsController.h"
#include "platform/analytics/vxAyInterface.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxLibraryEntry.h"

#include "platform/engine/Log.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/ScaleTo.h"
#include "platform/engine/Settings.h"

#include <array>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr float kDealRedrawDelay = 0.9f;
constexpr float kDealEndDelay = 1.4f;

constexpr float kVictoryMenuDelay = 0.2f;
constexpr float kVictoryAnimationDelay = 0.2f;
constexpr float kNewLevelDealDelay = 0.2f;
constexpr float kLossMenuGrow = 0.1f;
constexpr int kGameCenterYesCode = 1005;
constexpr int kGameCenterNoCode = 665000;
constexpr int kGameCenterDialogZOrder = 15000;
// msAuxCheckVictory both schedules and looks up the menu under this key. The two uses must share
// it, or repeated checks would store the records again.
constexpr const char* kShowVictoryKey = "msMenuShowVitoria";
constexpr const char* kNewGameKey = "msAuxNewGame";
// SetRecord also takes level - 1 as its board index, so 3 and 4 stay clear of the boards of levels
// 1 to 3.
constexpr int kLeaderboardGameRecord = 3;
constexpr int kLeaderboardGames = 4;

// Games played that earn an achievement, highest first, with the achievement's
// number on the host and the flag kept in the settings.
struct Achievement {
  // The flag is a key in the stored settings. Renaming one makes an achievement already earned
  // look new, and it would be awarded again.
  int64_t games;
  int32_t index;
  const char* flag;
};
constexpr std::array<Achievement, 5> kAchievements{{{1000, 4, "1000partidas"},
                                                     {500, 3, "500partidas"},
                                                     {100, 2, "100partidas"},
                                                     {50, 1, "50partidas"},
                                                     {10, 0, "10partidas"}}};

const char* onOff(bool on) { return on ? "ligado" : "desligado"; }

}  // namespace

// Reads engine without a null test, so it needs a live engine. msAuxNewGame calls it after
// pmdNewGame, which makes the values describe the game just dealt and not the one left behind.
std::map<std::string, std::string> mainScene::newGameParameters() const {
  return {
      {"orientation", vkLib::varScreenOrientation == vkLib::ORIENTATION_LANDSCAPE ? "landscape" : "portrait"},
      {"nivel", vwUtil::vkuFormat("%d", engine->level)},
      {"gamecenter", onOff(gameCenterEnabled)},
      {"auxilio", onOff(dicaSelec)},
      {"som", onOff(varSoundEnabled)},
      {"backcard", vwUtil::vkuFormat("%d", varBackDesign)},
      {"jogador", organizacao == 1 ? "destro" : "canhoto"},
      {"dianoite", onOff(varNightOverlay == nullptr || !varNightOverlay->isVisible())},
  };
}


// --- deal, restart, undo -------------------------------------------------------

void mainScene::msAuxNewGame(float) {
  // Must come before pmdNewGame, while the engine still holds the game that is being given up.
  msAuxRecordAbandonedGame();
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
  const std::map<std::string, std::string> parameters = newGameParameters();
  // The map is passed by address, so it is kept in a named local that outlives the call.
  vxAyInterface::log("novojogo", &parameters);
}

void mainScene::msAuxNewGameEnd(float) {
  engine->pmdStock2Trash();
  msDoMoveElements(0.0f);
  vxAyInterface::startLogTimed("NewGame");
}

void mainScene::msAuxRestartGame(float) {
  // As in a new deal, the game being left is recorded before the engine is set back and its state
  // is gone.
  msAuxRecordAbandonedGame();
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
  // Comes last, when both the engine and the table already show the restored position.
  msAuxStartFollowingPlay();
}

// --- victory and loss ------------------------------------------------------------

void mainScene::msAuxCheckVictory(float) {
  if (!engine) return;
  if (!engine->pmdCheckForVictory()) {
    if (engine->pmdCheckHasLoose()) msMenuShowPerdeu();
    return;
  }
  // One menu and one round of records per victory, however many checks follow.
  if (victoryMenu || isScheduled(kShowVictoryKey)) return;
  // Scheduling comes before the records because it is what makes the guard above hold for the next
  // check. Once the menu opens, victoryMenu takes over as the guard.
  scheduleOnce([this](float delta) { msMenuShowVitoria(delta); }, kVictoryMenuDelay, kShowVictoryKey);
  msAuxStoreLevelRecord();
  // The result is the threshold reached, such as 50, or 0 when nothing new was earned, in which
  // case no achievement goes into the statistics.
  const int64_t achievement = msAuxAwardAchievement();
  msAuxStoreGameCount();
  varSettingsStore->flush();
  msAuxStoreGameRecord();
  if (achievement > 0) statistics.pmdRecordAchievement(achievement, std::time(nullptr));
  msAuxRecordWonGame();
}

void mainScene::msAuxStoreLevelRecord() {
  const int level = engine->level;
  // Levels count from 1 and the array from 0. Level 2 uses maxPontos[1] and the key varMaxPontos1,
  // while a level outside the array stores nothing.
  if (level < 1 || level > static_cast<int>(maxPontos.size())) return;
  double& best = maxPontos[static_cast<size_t>(level - 1)];
  const auto points = static_cast<double>(engine->pontosAcumulados);
  // Only a strictly better total passes. An equal one leaves the array, the settings and the
  // leaderboard untouched.
  if (!(best < points)) return;
  best = points;
  if (gameCenterEnabled) SetRecord(engine->pontosAcumulados, level - 1);
  varSettingsStore->setDoubleForKey(vwUtil::vkuFormat("varMaxPontos%d", level - 1), best);
}

int64_t mainScene::msAuxAwardAchievement() {
  const int64_t games = engine->partidas;
  // Gives at most one achievement per call. With 120 games and no flags set, 1000 and 500 are
  // passed over and 100 is awarded and returned; the next victory finds that flag set and awards
  // 50, the one after it 10. When the leaderboard service is off, the flag is set all the same.
  for (const Achievement& achievement : kAchievements) {
    if (games < achievement.games || varSettingsStore->getBoolForKey(achievement.flag, false)) continue;
    if (gameCenterEnabled) SetAchiv(achievement.index);
    varSettingsStore->setBoolForKey(achievement.flag, true);
    return achievement.games;
  }
  return 0;
}

void mainScene::msAuxStoreGameCount() {
  const auto games = static_cast<double>(engine->partidas);
  // The current count is saved on every call, the maximum only when it is beaten. They are
  // separate keys because the current count can be lower than the best one.
  varSettingsStore->setDoubleForKey("varPartidas", games);
  if (!(maxPartidas < games)) return;
  maxPartidas = games;
  varSettingsStore->setDoubleForKey("varMaxPartidas", maxPartidas);
  if (gameCenterEnabled) SetRecord(engine->partidas, kLeaderboardGames);
}

void mainScene::msAuxStoreGameRecord() {
  // Two engine values are in play: pontosAcumulados is saved each time, while pontos is the one
  // measured against the record and sent to the leaderboard.
  varSettingsStore->setDoubleForKey("varPartidaPontos", static_cast<double>(engine->pontosAcumulados));
  const auto points = static_cast<double>(engine->pontos);
  if (!(maxPartidaPontos < points)) return;
  maxPartidaPontos = points;
  varSettingsStore->setDoubleForKey("varMaxPartidaPontos", maxPartidaPontos);
  if (gameCenterEnabled) SetRecord(engine->pontos, kLeaderboardGameRecord);
}

// Clears the table of whatever could cover an end menu. The dialog is closed through
// msMenuHideNewGame, which does nothing when none is open.
void mainScene::msAuxCloseForEndMenu() {
  if (optionsMenu) msMenuHideConfig();
  msMenuHideNewGame();
  msHideKeyFocus();
}

void mainScene::msMenuShowVitoria(float) {
  msAuxCloseForEndMenu();
  // The menu is opened from a timer, so the state is tested again here and not only when it was
  // scheduled.
  if (victoryMenu || !engine) return;
  victoryMenu = vitoriaMenu::create(this, engine.get());
  // On failure victoryMenu stays null, so msAuxPopupShouldOpen does not treat the table as
  // covered, and the timed event and the ads are left alone.
  if (!victoryMenu) {
    engine::log("mainScene: the victory menu could not be created");
    return;
  }
  addChild(victoryMenu, kMenuZOrder);
  scheduleOnce([this](float delta) { mscRunVictoryAnimation(delta); }, kVictoryAnimationDelay,
               "mscRunVictoryAnimation");
  // Ends the timed event begun in msAuxNewGameEnd or msAuxRestartGame, so the time covers play up
  // to the menu.
  vxAyInterface::stopLogTimed("NewGame");
  mscShowHouseAd();
  mscFixAdPos(0.0f);
  if (dicaSelec) unschedule(kBlinkKey);
  // The first victory ends the tutorial for good: the flag is stored and flushed at once, and the
  // repeating hint is stopped, as it would otherwise go on firing behind the menu.
  if (flagTutorial) {
    flagTutorial = false;
    varSettingsStore->setBoolForKey("varFlagTutorial", false);
    varSettingsStore->flush();
    unschedule(kRunHintKey);
  }
}

void mainScene::msMenuShowPerdeu() {
  msAuxCloseForEndMenu();
  // msAuxCheckVictory calls this directly on every check that finds a loss, so this test is what
  // keeps a second menu from being stacked on the first.
  if (lossMenu || !engine) return;
  lossMenu = perdeuMenu::create(this, engine.get());
  if (!lossMenu) {
    engine::log("mainScene: the loss menu could not be created");
    return;
  }
  addChild(lossMenu, kMenuZOrder);
  // The small scale is set before the action starts, so the menu grows from a tenth to full size
  // in 0.1 s and does not flash up at full size first.
  lossMenu->setScale(0.1f);
  lossMenu->runAction(engine::ScaleTo::create(kLossMenuGrow, 1.0f));
  vxAyInterface::stopLogTimed("NewGame");
  mscShowHouseAd();
  mscFixAdPos(0.0f);
  if (dicaSelec) unschedule(kBlinkKey);
}

void mainScene::msMenuHideVitoria() {
  if (!victoryMenu) return;
  victoryMenu->removeFromParentAndCleanup(true);
  // The node may be gone after its removal, and msAuxCheckVictory and msAuxPopupShouldOpen both
  // read this pointer, so it is cleared straight away.
  victoryMenu = nullptr;
  mscHideHouseAd();
  mscShowInterstitialAd();
}

void mainScene::msMenuHidePerdeu() {
  if (!lossMenu) return;
  lossMenu->removeFromParentAndCleanup(true);
  lossMenu = nullptr;
  mscHideHouseAd();
  // After a loss the interstitial depends on this setting, whereas closing the victory menu asks
  // for one every time.
  if (interstitialAfterLossMenu) mscShowInterstitialAd();
}

void mainScene::msMenuHideConfig() {
  if (!optionsMenu) return;
  optionsMenu->removeFromParentAndCleanup(true);
  optionsMenu = nullptr;
  // A level picked in the options takes effect only through a new deal. With level 1 in play and
  // newLevel 2, closing the options deals again after 0.2 s; with both equal the current game goes
  // on.
  if (engine && engine->level != engine->newLevel)
    scheduleOnce([this](float delta) { msAuxNewGame(delta); }, kNewLevelDealDelay, kNewGameKey);
}

void mainScene::msMenuHideNewGame() {
  if (!openDialog) return;
  openDialog->removeFromParentAndCleanup(true);
  openDialog = nullptr;
}

bool mainScene::msAuxPopupShouldOpen() const {
  return !optionsMenu && !openDialog && !victoryMenu && !lossMenu;
}

// --- leaderboard service ---------------------------------------------------------------

void mainScene::msIntGameCenter(float) {
  // This runs from a timer after the touch, so another popup may have opened in the meantime.
  // Opening a second one would overwrite openDialog and lose track of the first.
  if (!msAuxPopupShouldOpen()) return;
  openDialog = GenericDialog::createYesNoDialog(this, vwLocalizedStringS("ENABLEGOOGLEGAMECENTER", ""),
                                                kGameCenterYesCode, kGameCenterNoCode);
  if (openDialog) addChild(openDialog, kGameCenterDialogZOrder);
}

void mainScene::msOpenGameCenter(float) { onLeaderboardCliked(); }

// The toolbar and menu commands of the table, going to the background,
// rotation and the ads around the menus.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "Classes/perdeuMenu.h"
#include "Classes/vitoriaMenu.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "cardsLib/vkCardsController.h"
#include "platform/analytics/vxAyInterface.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vkLib.h"
#include "vxLibGames/vxGlobals.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxLibraryEntry.h"

#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Settings.h"

#include <filesystem>

namespace {

constexpr float kMenuDelay = 0.1f;
constexpr float kShuffleRedrawDelay = 0.5f;
constexpr float kLevelDealDelay = 0.2f;
constexpr float kBlinkDelay = 8.0f;
constexpr float kFirstHintDelay = 1.5f;
constexpr int kDialogZOrder = 100;
// Higher than the dragged card (50) and the menus (100), so cards being gathered pass over
// everything else on the table.
constexpr int kGatherZOrder = 200;
// The colour the table is created with, first among the table colours.
constexpr int kDefaultTableColour = 1;
// Face tiles of the options menu: 1 classic, 2 new, 3 none selected.
constexpr int kFaceTileClassic = 1;
constexpr int kFaceTileNew = 2;
constexpr int kFaceTileNone = 3;

// Codes of the dialogs and menus the table opens.
constexpr int kLeaderboardYesCode = 1005;
constexpr int kNewGameConfirmedCode = 1055;
constexpr int kNewGameDeclinedCode = 1057;
constexpr int kNewGameCode = 2001;
constexpr int kRestartCode = 2003;
constexpr int kCancelCode = 2004;
constexpr int kVictoryContinueCode = 5003;
constexpr int kTutorialCode = 5825;
constexpr int kOptionsLeaderboardCode = 6007;
constexpr int kLossNewGameCode = 21202;
constexpr int kLossRestartCode = 21203;
constexpr int kLossUndoCode = 21204;

// Flushes after each change instead of leaving it to a later moment. Without a store nothing is
// kept, but callers set their own member separately, so the choice still holds for this run.
void storeBool(engine::Settings* store, const char* key, bool value) {
  if (!store) return;
  store->setBoolForKey(key, value);
  store->flush();
}

void storeInteger(engine::Settings* store, const char* key, int value) {
  if (!store) return;
  store->setIntegerForKey(key, value);
  store->flush();
}

// Any face set other than the new and the classic one maps to the tile value that marks neither.
[[nodiscard]] int faceTileOf(int currentCard) {
  if (currentCard == vkCardsMainScene::FACES_NEW) return kFaceTileNew;
  if (currentCard == vkCardsMainScene::FACES_CLASSIC) return kFaceTileClassic;
  return kFaceTileNone;
}

}  // namespace

// --- toolbar and commands ------------------------------------------------------------

void mainScene::mscvkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  // The cases below use the rules engine without testing it again.
  if (!button || !engine) return;
  switch (button->tag()) {
    case kTagNewGame:
      if (!msAuxPopupShouldOpen()) break;
      // These numbers are kRestartCode, kNewGameCode and kCancelCode; the dialog's answers come
      // back through mscOnMenuButtonPressed under those cases, so both places have to change
      // together.
      openDialog = GenericDialog::createNewGameDialog(this, 2003, 2001, 2004);
      if (openDialog) addChild(openDialog, kDialogZOrder);
      // Hint blinking pauses while the question is open. The kNewGameCode and kRestartCode cases
      // start its wait again through scheduleBlinkCheck.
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
      // A selected button means night, and the landscape button alone decides. If it is
      // unselected, night becomes true and both buttons are then selected. The state has to be
      // read before the toggling, and toggling both keeps the two orientations in step.
      const bool night = btnDayNightLandscape && !btnDayNightLandscape->varSelected;
      mscSetNightMode(night);
      msAuxRefreshStatisticsView();
      for (vwButton* dayNight : {btnDayNightLandscape, btnDayNightPortrait})
        if (dayNight) dayNight->mSetSelected(!dayNight->varSelected);
      break;
    }
    case kTagRanking:
      scheduleLeaderboards();
      break;
    case kTagSolverOffer:
      msSolverTakeOffer();
      break;
    default:
      break;
  }
}

// The base class sees each code first, and what it handles does not reach the switch. The result
// is true on every path, even for an unknown code or without a rules engine, so it does not tell
// whether something was done.
bool mainScene::mscOnMenuButtonPressed(int code) {
  if (vkCardsMainScene::mscOnMenuButtonPressed(code)) return true;
  if (!engine) return true;
  switch (code) {
    case kLeaderboardYesCode:
      onLeaderboardCliked();
      storeBool(varSettingsStore, "varGameCenterEnabled", true);
      gameCenterEnabled = true;
      msMenuHideNewGame();
      break;
    case kNewGameConfirmedCode:
      msAuxNewGame(0.0f);
      msMenuHideNewGame();
      break;
    case kNewGameDeclinedCode:
      break;
    case kNewGameCode:
      // openDialog holds one dialog at a time, so the first question is closed before the member
      // is pointed at the confirmation.
      msMenuHideNewGame();
      // With the options menu open, nothing is asked and nothing is dealt. Otherwise the deal
      // waits for kNewGameConfirmedCode, or happens straight away if the confirmation cannot be
      // created.
      if (!optionsMenu) {
        openDialog = GenericDialog::createNewGameConfirmDialog(this, kNewGameConfirmedCode, kNewGameDeclinedCode);
        if (openDialog)
          addChild(openDialog, kDialogZOrder);
        else
          msAuxNewGame(0.0f);
      }
      scheduleBlinkCheck();
      break;
    case kRestartCode:
      msAuxRestartGame(0.0f);
      msMenuHideNewGame();
      scheduleBlinkCheck();
      break;
    case kCancelCode:
      msMenuHideNewGame();
      break;
    case kVictoryContinueCode:
      // The menu and its ads are handled only if the menu is still there, but the new deal follows
      // either way. The pointer has to be cleared because mcsEvScreenRotate and mscFixAdPos take a
      // non-null victoryMenu as an open menu.
      if (victoryMenu) {
        victoryMenu->removeFromParentAndCleanup(true);
        victoryMenu = nullptr;
        mscHideHouseAd();
        mscShowInterstitialAd();
      }
      msAuxNewGame(0.0f);
      scheduleBlinkCheck();
      break;
    case kTutorialCode:
      // flagTutorial is false once the tutorial has been marked as shown, so closing the tutorial
      // then starts no hint.
      if (flagTutorial)
        scheduleOnce([this](float delta) { msRunFirstHint(delta); }, kFirstHintDelay, "msRunFirstHint");
      break;
    case kOptionsLeaderboardCode:
    case optMenu::kStatisticsTag:  // the leaderboards button under the statistics
      // Closing the options menu can also schedule a new deal, if the level was changed during the
      // visit.
      scheduleLeaderboards();
      closeOptionsMenu();
      break;
    case optMenu::kOrientationFree:
      engine::log("setOrientationLockFree ------------------");
      setOrientationLockFree();
      break;
    case optMenu::kOrientationPortrait:
      engine::log("setOrientationLockPortrait ------------------");
      setOrientationLockPortrait();
      break;
    case optMenu::kOrientationLandscape:
      engine::log("setOrientationLockLandscape ------------------");
      setOrientationLockLandscape();
      break;
    case kLossNewGameCode:
      // Has to be set before closeLossMenu, which reads it to decide on the interstitial. New game
      // and restart ask for the ad; undo sets it to false and goes back to the table without one.
      interstitialAfterLossMenu = true;
      msAuxNewGame(0.0f);
      closeLossMenu();
      scheduleBlinkCheck();
      break;
    case kLossRestartCode:
      interstitialAfterLossMenu = true;
      msAuxRestartGame(0.0f);
      closeLossMenu();
      break;
    case kLossUndoCode:
      interstitialAfterLossMenu = false;
      msAuxUndoGame(0.0f);
      closeLossMenu();
      break;
    case optMenu::kBackCode:
      closeOptionsMenu();
      break;
    case optMenu::kResetConfirmedCode:
      if (optionsMenu) optionsMenu->mnResetConfiguration();
      break;
    case optMenu::kSoundOnCode:
    case optMenu::kSoundOffCode:
      varSoundEnabled = code == optMenu::kSoundOnCode;
      storeBool(varSettingsStore, "flagSoundEnabled", varSoundEnabled);
      break;
    case optMenu::kLevel1Code:
    case optMenu::kLevel2Code:
    case optMenu::kLevel3Code:
      // Relies on the three level codes being consecutive: kLevel1Code gives 1, and a code two
      // higher gives 3.
      chooseLevel(code - optMenu::kLevel1Code + 1);
      break;
    case optMenu::kHelpOnCode:
    case optMenu::kHelpOffCode:
      dicaSelec = code == optMenu::kHelpOnCode;
      storeBool(varSettingsStore, "varDicaSelec", dicaSelec);
      // Redraws now, so the highlighting appears or disappears without waiting for the next move.
      msDoMoveElements(0.0f);
      break;
    case optMenu::kRightHandedCode:
    case optMenu::kLeftHandedCode:
      organizacao = code == optMenu::kRightHandedCode ? 1 : 2;
      storeInteger(varSettingsStore, "varOrganizacao", organizacao);
      // The hand changes where things stand, so the layout is computed before the cards are drawn
      // into it.
      msDoLayout(0.0f);
      msDoMoveElements(0.0f);
      break;
    case kSolverMarkOnCode:
    case kSolverMarkOffCode:
      msSolverSetMarkEnabled(code == kSolverMarkOnCode);
      break;
    case optMenu::kSupportWebsiteTag:
      auxOpenHelpSite();
      break;
    case optMenu::kSupportEmailTag:
      auxSendEmail();
      break;
    case optMenu::kDialogDismissedCode:
      msMenuHideNewGame();
      break;
    default:  // 555002, 555008, 555013 .. 555024 and anything unknown
      break;
  }
  return true;
}

void mainScene::msMenuShowConfig(float) {
  // Tested here and not at the tap, because this runs 0.1 s later and another dialog or menu may
  // have opened in between.
  if (!msAuxPopupShouldOpen()) return;
  optMenu* menu = optMenu::create(this);
  if (!menu) {
    vwUtil::vkuLogErrorL("msMenuShowConfig", "mainSceneCommands.cpp", __LINE__, "the options menu cannot be made");
    return;
  }
  optionsMenu = menu;

  const int config = menu->mnAddConfigMenu();
  // The config page has no free row: the winnability mark's switch shares
  // the first with the other help to the player, the highlighting.
  menu->mnAddDualOnOffViewToLeftMenuIndex(
      config, vwLocalizedStringS("optAUXILIO", "optAUXILIO"), optMenu::kHelpTag, optMenu::kHelpOnCode,
      optMenu::kHelpOffCode, dicaSelec, true, vwLocalizedStringS("optSOLVER", "optSOLVER"), kSolverMarkTag,
      kSolverMarkOnCode, kSolverMarkOffCode, solverMarkEnabled, true);
  menu->mnAddSoundViewToLeftMenuIndex(config, varSoundEnabled);
  menu->mnAddPlayerViewToLeftMenuIndex(config, organizacao);
  // Shows the stored level and not the one being played: chooseLevel stores a choice at once,
  // while the deal that uses it waits until the menu closes.
  const int storedLevel = varSettingsStore ? varSettingsStore->getIntegerForKey("varLevel", 1) : 1;
  menu->mnAddLevelViewToLeftMenuIndex(config, storedLevel);
  const int orientation = varSettingsStore
                              ? varSettingsStore->getIntegerForKey("varCurrentOrientation", optMenu::kOrientationFree)
                              : optMenu::kOrientationFree;
  menu->mnAddOrientationViewToLeftMenuIndex(config, orientation);

  const int visual = menu->mnAddVisualConfigMenu();
  menu->mnAddVisualToLeftMenuIndex(visual, true, faceTileOf(varCurrentCard), true, varBackDesign, true,
                                   varBackgroundColors, varBackgroundIndex, kDefaultTableColour);

  const int help = menu->mnAddHelpConfigMenu();
  menu->mnAddHelpComponentsToLeftMenuIndex(help);
  msAuxAddStatisticsPage(menu);

  // Armed each time the menu opens; chooseLevel clears it at the first level change, so the
  // warning appears at most once per visit.
  configWarningPending = true;
  addChild(menu, kMenuZOrder);
  if (dicaSelec) unschedule(kBlinkKey);
}

void mainScene::scheduleBlinkCheck() {
  if (!dicaSelec) return;
  // Drops a wait already running, so the 8 s always count from the latest call.
  unschedule(kBlinkKey);
  scheduleOnce([this](float delta) { msBlinkDica(delta); }, kBlinkDelay, kBlinkKey);
}

void mainScene::scheduleLeaderboards() {
  // Both branches wait 0.1 s; the stored consent in gameCenterEnabled decides between opening the
  // leaderboards and offering to enable them.
  if (gameCenterEnabled)
    scheduleOnce([this](float delta) { msOpenGameCenter(delta); }, kMenuDelay, "msOpenGameCenter");
  else
    scheduleOnce([this](float delta) { msIntGameCenter(delta); }, kMenuDelay, "msIntGameCenter");
}

// Does nothing when no menu is open, so the leaderboards case can call it whichever screen it came
// from. The rules engine has to exist.
void mainScene::closeOptionsMenu() {
  if (!optionsMenu) return;
  optionsMenu->removeFromParentAndCleanup(true);
  optionsMenu = nullptr;
  // The chosen level takes effect here and not in chooseLevel. With level 1 on the table and
  // newLevel 2, a deal follows 0.2 s later; when both are 1, the current game goes on.
  if (engine->level != engine->newLevel)
    scheduleOnce([this](float delta) { msAuxNewGame(delta); }, kLevelDealDelay, "msAuxNewGame");
}

// The pointer is cleared with the menu because rotation and ad placement test it. The house ad
// sits on the menu's panel, so it is hidden at the same time.
void mainScene::closeLossMenu() {
  if (!lossMenu) return;
  lossMenu->removeFromParentAndCleanup(true);
  lossMenu = nullptr;
  mscHideHouseAd();
  if (interstitialAfterLossMenu) mscShowInterstitialAd();
}

void mainScene::chooseLevel(int level) {
  // The second argument is false here, where init passes true. The current game stays on the
  // table; closeOptionsMenu compares the levels and deals if they differ.
  engine->pmdSetNewLevel(level, false);
  storeInteger(varSettingsStore, "varLevel", level);
  if (!configWarningPending) return;
  // Cleared before the warning is shown, so further level changes in this visit return above.
  configWarningPending = false;
  if (optionsMenu) optionsMenu->showNewConfigWarning();
}

// Animates first and changes the rules engine second, since the loops need the waste piles and the
// pyramid as they were before the shuffle. The delayed redraw then shows the new state. Nothing
// moves when the rules engine does not allow a shuffle.
void mainScene::msAuxShuffle() {
  if (!engine->pmdShuffleEnabled()) return;
  // Slot 0 is the top of the pyramid; all gathered cards glide to its place.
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
      // The glides take 0.1, 0.15, 0.2, 0.25 and 0.3 s and then start again at 0.1. Adding 0.05
      // repeatedly in float can land slightly above 0.3, and the small tolerance keeps that fifth
      // step from being cut off. The sequence carries on from the first pile into the second.
      if (duration > 0.3f + 1e-4f) duration = 0.1f;
    }
  }
  for (const PyramidSlot& slot : engine->pyramid) {
    vkCardsController* sprite = msAuxSpriteOf(slot.card);
    // Skips slots that have no sprite to move.
    if (!sprite) continue;
    // The + 1 keeps the divisor from being zero. Step 0 gives 0.6 s, step 1 gives 0.35 s and step
    // 9 gives 0.15 s, so the pyramid cards arrive at different moments.
    sprite->runAction(engine::MoveTo::create(0.5f / static_cast<float>(randomStep() + 1) + 0.1f, apex));
    sprite->cdSetFlipped(true);
    sprite->cdSetHighlited(false);
  }
  mscPlayCardEffectShuffle();
  engine->pmdShuffle();
  // A redraw already pending could come sooner and pull the cards to their new places while they
  // are still gathering. Replacing it under the same key leaves one redraw, 0.5 s from now.
  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kShuffleRedrawDelay, kMoveElementsKey);
}

// --- lifecycle and ads ------------------------------------------------------------------

void mainScene::mcsEvGoBackGround() {
  // Either button being selected counts as night. Both are then reset, so the table is in day mode
  // when the player comes back.
  const bool night = (btnDayNightLandscape && btnDayNightLandscape->varSelected) ||
                     (btnDayNightPortrait && btnDayNightPortrait->varSelected);
  if (night) {
    for (vwButton* dayNight : {btnDayNightLandscape, btnDayNightPortrait})
      if (dayNight) dayNight->mSetSelected(false);
    mscSetNightMode(false);
    msAuxRefreshStatisticsView();
  }
  // The table and the settings as they are now, on disk before this returns
  // (a write already done for them is not repeated).
  if (engine && followingPlay_) {
    // A save that skips an unchanged table would leave nothing on disk if the file has
    // disappeared, so a missing file takes the direct save instead of the queued one.
    if (std::filesystem::exists(engine->saveFilePath))
      engine->pmdSaveGameSoon();
    else
      engine->pmdSaveGame();
  }
  if (varSettingsStore) varSettingsStore->writeSoonIfChanged();
  // Stays last, so that the game and settings writes requested above are included.
  engine::BackgroundWriter::instance().flush();
}

void mainScene::mcsEvScreenRotate() {
  // Animations started for the old screen shape are stopped before the hint buttons are placed
  // anew.
  for (vwButton* hint : {btnHintLandscape, btnHintPortrait})
    if (hint) hint->stopAllActions();
  // Rotation events in quick succession lead to one layout, 0.1 s after the last of them. A plain
  // resize also drops the pending layout, because it does its own immediately.
  unschedule(kLayoutKey);
  // A window the player resizes is redrawn at its new size at once; a turn
  // of the phone keeps its pause and the cards' glide, and so does the table
  // under the victory dance or an end menu (the dance owns the deck).
  if (isPlainResize() && !victoryMenu && !lossMenu) {
    relayoutAtOnce();
    return;
  }
  scheduleOnce([this](float delta) { msDoLayout(delta); }, kMenuDelay, kLayoutKey);
}

bool mainScene::isPlainResize() const {
  // The host's own report of the window's pixels: other rotation events
  // (an ad shown) leave it alone.
  const engine::Size window(static_cast<float>(sizeW), static_cast<float>(sizeH));
  const bool laidOut = varLaidOutWindow.width > 0.0f && varLaidOutWindow.height > 0.0f;
  // With 1280 by 720 laid out, a window of 1600 by 900 in the same orientation is a plain resize.
  // An unchanged size is not, nor is any size once the orientation differs. Before the first
  // layout the remembered size is zero and the answer is false.
  const bool resized = window.width != varLaidOutWindow.width || window.height != varLaidOutWindow.height;
  return laidOut && resized && vkLib::varScreenOrientation == varLaidOutOrientation;
}

void mainScene::mscFixAdPos(float) {
  if (!varAdHouse) return;
  // The victory menu takes precedence over the loss menu. With neither open there is no panel, and
  // the ad stays where it is.
  const engine::LayerColor* panel = victoryMenu ? victoryMenu->varPanel : lossMenu ? lossMenu->varPanel : nullptr;
  if (!panel) return;
  // The ad takes the panel's lower half, as wide as the panel at every shape.
  const float width = panel->contentSize().width;
  // A panel 600 wide gives an ad of 600 by 300. The size is set before the position.
  mscFitAdHouse(vxAdSize(width, width * 0.5f));
  // Getting here without a victory menu means the panel came from lossMenu, so that pointer is not
  // null.
  mscSetAdPos(victoryMenu ? victoryMenu->gmGetAdPosition() : lossMenu->gmGetAdPosition());
}

void mainScene::ADCEVOnCloseAdInterstitial() {
  // Needed although scheduleBlinkCheck cancels the timer too: that method returns before doing so
  // when highlighting is off. When it is on, the 8 s start again once the ad has closed.
  unschedule(kBlinkKey);
  scheduleBlinkCheck();
  vkCardsMainScene::ADCEVOnCloseAdInterstitial();
}

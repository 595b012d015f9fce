// The saved game follows play: the start restores it (unless restoring it
// crashed the previous start), and after every step a changed table goes to
// the background writer, so a kill loses at most the move in flight.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/CrashGuard.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"

namespace {

constexpr const char* kSourceFile = "mainSceneSave.cpp";
constexpr float kSaveFailureNoticeSeconds = 6.0f;

}  // namespace

bool mainScene::msAuxStartGame() {
  const std::string crashMarker = engine->saveFilePath + kRestoreCrashSuffix;
  engine::FileUtils::instance().removeStaleTemporaryFiles(engine::FileUtils::instance().writablePath());
  const bool crashedLastTime = engine::CrashGuard::markerExists(crashMarker);
  if (crashedLastTime) {
    // Restoring this save crashed the last start: never load it in a loop.
    engine->pmdSetSaveAside("made the previous start crash while it was restored");
    engine::CrashGuard::removeMarker(crashMarker);
  }
  restoreGuard_ = std::make_unique<engine::CrashGuard>(crashMarker);
  bool resumed = false;
  if (!crashedLastTime && engine->pmdRestoreGame()) {
    engine->pmdUndoRestore();
    if (!engine->pmdFindRestoreErros()) {
      engine->pmdUndoSave();
      resumed = true;
    } else {
      engine->pmdSetSaveAside("holds an empty table");
    }
  }
  if (!resumed) {
    restoreGuard_.reset();
    // A save that could not be used leaves no table to draw until the deal.
    engine->pmdNewGame();
    engine->pmdSaveGameSoon();
  }
  return resumed;
}

void mainScene::msAuxStartFollowingPlay() {
  restoreGuard_.reset();
  if (followingPlay_) return;
  followingPlay_ = true;
  if (engine::Director* director = engine::Director::instance())
    director->addStepObserver(followPlayKey(), [this] { msAuxFollowPlay(); });
}

// One per table: a table being replaced must not take its successor's along.
std::string mainScene::followPlayKey() const {
  return vwUtil::vkuFormat("mainScene.followPlay.%p", static_cast<const void*>(this));
}

void mainScene::msAuxFollowPlay() {
  if (!engine) return;
  engine->pmdSaveGameSoon();
  if (!saveFailureTold_ && !engine::BackgroundWriter::instance().takeFailures().empty()) msAuxTellSaveFailure();
}

void mainScene::msAuxTellSaveFailure() {
  saveFailureTold_ = true;
  vwUtil::vkuLogErrorL("msAuxTellSaveFailure", kSourceFile, __LINE__,
                       vwUtil::vkuFormat("the game cannot be saved in %s",
                                         engine::FileUtils::instance().writablePath().c_str())
                           .c_str());
  std::string text = vwLocalizedStringS("naosalva", "");
  if (text.empty() || text == "naosalva") text = "Jogo não salvo:\nverifique o disco.";
  // Above the cards and every menu, at the top of the screen.
  mscShowNoticeText(text, kSaveFailureNoticeSeconds);
}

// The player's statistics on the table: every game that ends is recorded
// (won at the victory, lost when a game in play gives way to another deal
// or a restart), kept in the data folder and shown on the options menu's
// statistics page.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "Classes/statisticsView.h"
#include "cardsLib/optMenu.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Settings.h"

#include <ctime>

namespace {

constexpr const char* kSourceFile = "mainSceneStatistics.cpp";
// The cards the deal's first stock turn leaves in the stock.
constexpr size_t kStockAfterDeal = 22;

}  // namespace

// The path is built afresh on every call, so loading and saving go to the same place.
std::string mainScene::msAuxStatisticsPath() {
  return engine::FileUtils::instance().writablePath() + "/" + pmdStatistics::kFileName;
}

void mainScene::msAuxLoadStatistics() { statistics.pmdLoad(msAuxStatisticsPath()); }

// A failed save is only logged: the figures in memory keep the new game, and the next save writes
// them again.
void mainScene::msAuxSaveStatistics() {
  if (!statistics.pmdSave(msAuxStatisticsPath()))
    vwUtil::vkuLogWarningL("msAuxSaveStatistics", kSourceFile, __LINE__, "the statistics could not be written");
}

// A won game is not in play, since its win is recorded separately. Otherwise one sign of play is
// enough: a removed card, a counted stock turn, or a stock below 22, so 21 cards left count as a
// move and 22 do not.
bool mainScene::msAuxGameInPlay() const {
  if (!engine || engine->pmdCheckForVictory()) return false;
  return !engine->removed.empty() || engine->stockTurns > 0 || engine->stock.size() < kStockAfterDeal;
}

// A table loaded with its victory already on it sets the flag, so that win is not recorded a
// second time.
void mainScene::msAuxNoteResumedGame() { statisticsWinCounted = engine && engine->pmdCheckForVictory(); }

void mainScene::msAuxRecordWonGame() {
  if (statisticsWinCounted) return;
  // Set before recording, so further calls for the same victory do nothing until
  // msAuxRecordAbandonedGame clears the flag.
  statisticsWinCounted = true;
  statistics.pmdRecordGame(engine->level, true, engine->pontos, std::time(nullptr));
  msAuxSaveStatistics();
}

// Call this while the engine still holds the old game: pmdInitVars wipes the points and removed
// cards it reads. The flag is cleared before the early return, so the next win counts even if the
// old game was won or untouched.
void mainScene::msAuxRecordAbandonedGame() {
  statisticsWinCounted = false;  // a new deal or a restart follows
  if (!msAuxGameInPlay()) return;
  statistics.pmdRecordGame(engine->level, false, engine->pontos, std::time(nullptr));
  msAuxSaveStatistics();
}

statisticsView* mainScene::msAuxCreateStatisticsView(engine::Size size) const {
  statisticsView::Figures figures;
  figures.statistics = &statistics;
  figures.bestRunPoints = maxPontos;
  for (size_t k = 0; k < statisticsView::kAchievementCount; ++k) {
    // The key is the number of games followed by "partidas", so a threshold of 10 would read
    // "10partidas".
    const std::string flag =
        vwUtil::vkuFormat("%lldpartidas", static_cast<long long>(pmdStatistics::kAchievementGames[k]));
    figures.earned[k] = varSettingsStore && varSettingsStore->getBoolForKey(flag, false);
  }
  figures.night = varNightOverlay != nullptr && varNightOverlay->isVisible();
  statisticsView* view = statisticsView::create(size, figures);
  if (view) view->setTag(kTagStatisticsView);
  return view;
}

void mainScene::msAuxAddStatisticsPage(optMenu* menu) {
  const int page = menu->mnAddStatConfigMenu();
  if (page < 0) return;
  if (statisticsView* view = msAuxCreateStatisticsView(menu->mnGetStatsMenuViewSize(page)))
    menu->mnAddStatisticsToLeftMenuIndex(page, view);
}

statisticsView* mainScene::msAuxStatisticsViewOnMenu() const {
  if (!optionsMenu) return nullptr;
  for (const optMenu::OptionPage& page : optionsMenu->varPages) {
    if (!page.pageLayer) continue;
    // The cast guards against another kind of node carrying the same tag.
    if (auto* view = dynamic_cast<statisticsView*>(page.pageLayer->childByTag(kTagStatisticsView))) return view;
  }
  return nullptr;
}

// Swaps in a new view, because the figures are gathered when a view is created. The new one is
// made first, so a failure leaves the old page standing; page, anchor and position are read before
// the old view is removed, as removal may destroy it.
void mainScene::msAuxRefreshStatisticsView() {
  statisticsView* old = msAuxStatisticsViewOnMenu();
  if (!old || !old->parent()) return;
  engine::Node* page = old->parent();
  statisticsView* fresh = msAuxCreateStatisticsView(old->contentSize());
  if (!fresh) return;
  fresh->setAnchorPoint(old->anchorPoint());
  fresh->setPosition(old->position());
  old->removeFromParentAndCleanup(true);
  page->addChild(fresh);
}

// The statistics on a real table: games won and lost through the table are
// counted per level, kept in the data folder across starts, shown on the
// options menu's statistics page with their chart, in day and night colours,
// and on every device in English (the Portuguese run is its own program).
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "Classes/statisticsView.h"
#include "cardsLib/optMenu.h"
#include "platform/ads/vxAdInterface.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/Classes/statisticsTestSupport.h"
#include "tests/support/MenuFixture.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Language.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

using tabletest::TableFixture;
using testsupport::TableLayout;

const bool kEnglish = (engine::Language::setCommandLineLanguage("en"), true);

std::string valueOf(const statisticsView* view, statisticsView::Row row, int level) {
  const vwLabel* label = view ? view->valueLabel(row, level) : nullptr;
  return label ? label->string() : "<none>";
}

class TableStatistics : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEnglish);
    t_.settings().setBoolForKey("showtutorial", true);
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }

  // The last king taken by a tap: the table's own victory, then its continue.
  void winByTap(int64_t gamePoints = 0) {
    TableLayout lastKing;
    lastKing.pyramid = {{0, "KS"}};
    lastKing.stock = {"4D", "5D"};
    t_.lay(lastKing);
    t_.game().pontos = gamePoints;
    t_.tapCard(0);
    t_.advance(0.3f);
    ASSERT_NE(table_->victoryMenu, nullptr);
    table_->mscOnMenuButtonPressed(5003);  // continue: the next deal
    t_.advance(2.0f);
    dismissInterstitial();
  }
  // A dead end, its loss menu, and the loss menu's new game.
  void loseToDeadEnd(int64_t gamePoints = 0) {
    TableLayout deadEnd;
    deadEnd.pyramid = {{0, "3S"}, {1, "2C"}, {2, "4D"}};
    t_.lay(deadEnd);
    t_.game().stockTurns = t_.game().maxStockTurns;
    t_.game().shufflesUsed = 1;
    t_.game().pontos = gamePoints;
    t_.game().pmdFindHints();
    table_->msAuxCheckVictory(0.0f);
    ASSERT_NE(table_->lossMenu, nullptr);
    table_->mscOnMenuButtonPressed(21202);
    t_.advance(2.0f);
    dismissInterstitial();
  }
  // The player closes the full-screen ad that follows the end menus.
  void dismissInterstitial() {
    if (table_->varAdInterstitial) table_->varAdInterstitial->showAd(false);
    t_.advance(0.1f);
  }
  void chooseLevel(int level) {
    table_->engine->pmdSetNewLevel(level, true);
  }

  TableFixture t_;
  mainScene* table_ = nullptr;
};

TEST_F(TableStatistics, WonAndLostGamesShowPerLevelWithTheirStreaksAndChart) {
  winByTap(300);
  winByTap(500);
  loseToDeadEnd(40);
  winByTap(200);
  chooseLevel(3);
  loseToDeadEnd(10);

  statisticsView* view = statstest::openStatisticsPage(t_);
  ASSERT_NE(view, nullptr);
  const struct {
    statisticsView::Row row;
    const char* easy;
    const char* hard;
  } expected[] = {{statisticsView::kPlayed, "4", "1"},      {statisticsView::kWon, "3", "0"},
                  {statisticsView::kWinRate, "75%", "0%"},  {statisticsView::kStreak, "1", "0"},
                  {statisticsView::kBestStreak, "2", "0"}};
  for (const auto& row : expected) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(valueOf(view, row.row, 1), row.easy);
    EXPECT_EQ(valueOf(view, row.row, 3), row.hard);
  }
  EXPECT_EQ(valueOf(view, statisticsView::kPlayed, 2), "0");
  EXPECT_EQ(valueOf(view, statisticsView::kWinRate, 2), "–");
  EXPECT_EQ(valueOf(view, statisticsView::kBestRunPoints, 1),
            vwUtil::vkuFormat("%.0f", table_->maxPontos[0]));

  // The games as played: the winning King adds its points to the ones set.
  const auto& history = table_->statistics.pmdHistory();
  ASSERT_EQ(history.size(), 5u);
  const int64_t setPoints[] = {300, 500, 40, 200, 10};
  const bool won[] = {true, true, false, true, false};
  for (size_t k = 0; k < history.size(); ++k) {
    EXPECT_EQ(history[k].won, won[k]);
    if (won[k]) {
      EXPECT_GT(history[k].points, setPoints[k]);
    } else {
      EXPECT_EQ(history[k].points, setPoints[k]);
    }
  }
  // One bar a game, oldest first, as tall as its points allow, in the won or lost colour.
  const auto& bars = view->bars();
  ASSERT_EQ(bars.size(), 5u);
  const statisticsView::Palette& day = statisticsView::paletteFor(false);
  const float tallest = bars[1]->contentSize().height;
  for (size_t k = 0; k < bars.size(); ++k) {
    SCOPED_TRACE(k);
    // Within a point: a game of few points still shows a sliver.
    EXPECT_NEAR(bars[k]->contentSize().height,
                tallest * static_cast<float>(history[k].points) / static_cast<float>(history[1].points), 1.0f);
    EXPECT_EQ(bars[k]->color4B(), won[k] ? day.won : day.lost);
    if (k > 0) {
      EXPECT_GT(bars[k]->position().x, bars[k - 1]->position().x);
    }
  }
  EXPECT_EQ(view->chartTopLabel()->string(), std::to_string(history[1].points));
}

TEST_F(TableStatistics, ADealOrRestartBeforeAnyMoveCountsNoGameButAfterOneCountsALoss) {
  table_->msAuxNewGame(0.0f);  // nothing played yet
  t_.advance(2.0f);
  table_->msAuxRestartGame(0.0f);
  t_.advance(0.5f);
  EXPECT_EQ(table_->statistics.pmdTotals(1).played, 0);

  table_->engine->pmdStock2Trash();  // the player turns the stock
  table_->msAuxRestartGame(0.0f);
  t_.advance(0.5f);
  EXPECT_EQ(table_->statistics.pmdTotals(1).played, 1);
  EXPECT_EQ(table_->statistics.pmdTotals(1).won, 0);
}

TEST_F(TableStatistics, AWonGameResumedAtTheNextStartIsNotCountedAgain) {
  TableLayout lastKing;
  lastKing.pyramid = {{0, "KS"}};
  lastKing.stock = {"4D", "5D"};
  t_.lay(lastKing);
  t_.tapCard(0);
  t_.advance(0.5f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  table_->msAuxCheckVictory(0.0f);  // seen again: still one game
  ASSERT_TRUE(table_->engine->pmdSaveGame());
  EXPECT_EQ(table_->statistics.pmdTotals(1).won, 1);

  // Closed on the victory menu: the next start resumes the won table.
  table_ = t_.createStarted();
  ASSERT_NE(table_, nullptr);
  ASSERT_TRUE(table_->engine->pmdCheckForVictory());
  t_.advance(1.0f);
  EXPECT_EQ(table_->statistics.pmdTotals(1).played, 1);
  EXPECT_EQ(table_->statistics.pmdTotals(1).won, 1);
  // Its continue deals the next game, which is counted as usual.
  table_->mscOnMenuButtonPressed(5003);
  t_.advance(2.0f);
  dismissInterstitial();
  winByTap();
  EXPECT_EQ(table_->statistics.pmdTotals(1).won, 2);
}

TEST_F(TableStatistics, AnAchievementShowsTheDayItWasEarned) {
  TableLayout won;
  t_.lay(won);
  t_.game().partidas = 10;
  table_->msAuxCheckVictory(0.0f);
  t_.advance(0.5f);
  table_->msMenuHideVitoria();
  dismissInterstitial();
  statisticsView* view = statstest::openStatisticsPage(t_);
  ASSERT_NE(view, nullptr);
  const std::string today = statisticsView::localDate(pmdStatistics::pmdDateOf(std::time(nullptr)));
  const std::string shown = view->achievementDate(0)->string();
  EXPECT_TRUE(shown == today || shown == statisticsView::twoLineDate(today)) << shown;
  EXPECT_EQ(view->achievementName(0)->string(), "★10");
  EXPECT_EQ(view->achievementDate(1)->string(), "–");  // 50 not reached
}

TEST_F(TableStatistics, AnAchievementEarnedBeforeDatesWereKeptShowsAsEarned) {
  t_.settings().setBoolForKey("50partidas", true);
  statisticsView* view = statstest::openStatisticsPage(t_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->achievementDate(1)->string(), "Earned");
  EXPECT_EQ(view->achievementName(1)->textColor(), statisticsView::paletteFor(false).value);
}

TEST_F(TableStatistics, TheFiguresOutliveTheTableAndADamagedFileIsKeptAsideAtTheStart) {
  winByTap(120);
  loseToDeadEnd(30);
  const std::string path = mainScene::msAuxStatisticsPath();
  ASSERT_TRUE(std::filesystem::exists(path));

  // A new start reads them back.
  mainScene* again = t_.createStarted();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->statistics.pmdTotals(1).played, 2);
  EXPECT_EQ(again->statistics.pmdHistory().size(), 2u);

  // A damaged file: set aside, the start goes on with none, the next game writes a sound one.
  { std::ofstream(path, std::ios::trunc) << "pyramid statistics 1\nlevel 1 played 2 won 9 streak 0 best 0\n"; }
  table_ = t_.createStarted();
  ASSERT_NE(table_, nullptr);
  EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
  EXPECT_EQ(table_->statistics.pmdTotals(1).played, 0);
  winByTap(50);
  const auto reread = pmdStatistics::pmdFromText(*engine::FileUtils::instance().stringFromFile(path));
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(reread->pmdTotals(1).won, 1);
}

TEST_F(TableStatistics, NightModeRepaintsTheOpenPage) {
  winByTap(100);
  statisticsView* view = statstest::openStatisticsPage(t_);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->night());
  vwButton* dayNight = table_->btnDayNightLandscape;
  ASSERT_NE(dayNight, nullptr);
  dayNight->setTag(mainScene::kTagDayNight);
  table_->mscvkWBTouchEnded(nullptr, nullptr, dayNight);
  statisticsView* repainted = table_->msAuxStatisticsViewOnMenu();
  ASSERT_NE(repainted, nullptr);
  EXPECT_TRUE(repainted->night());
  ASSERT_EQ(repainted->bars().size(), 1u);
  EXPECT_EQ(repainted->bars()[0]->color4B(), statisticsView::paletteFor(true).won);
  EXPECT_NE(statisticsView::paletteFor(true).won, statisticsView::paletteFor(false).won);
  // Going to the background turns night mode off, and the page with it.
  table_->mcsEvGoBackGround();
  ASSERT_NE(table_->msAuxStatisticsViewOnMenu(), nullptr);
  EXPECT_FALSE(table_->msAuxStatisticsViewOnMenu()->night());
}

TEST_F(TableStatistics, TheButtonUnderThePageOpensTheLeaderboardsAndClosesTheMenu) {
  ASSERT_NE(statstest::openStatisticsPage(t_), nullptr);
  table_->mscOnMenuButtonPressed(optMenu::kStatisticsTag);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_TRUE(table_->isScheduled("msIntGameCenter") || table_->isScheduled("msOpenGameCenter"));
}

TEST_F(TableStatistics, TheOpenPageTurnsWithThePhone) {
  statstest::recordSampleGames(table_);
  statisticsView* view = statstest::openStatisticsPage(t_);
  ASSERT_NE(view, nullptr);
  for (const engine::Size screen : {engine::Size(320, 480), engine::Size(1080, 540), engine::Size(480, 320)}) {
    SCOPED_TRACE(screen.width);
    t_.fx().setVisibleSize(screen.width, screen.height);
    t_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
    t_.settle();
    ASSERT_EQ(table_->msAuxStatisticsViewOnMenu(), view);
    const engine::Rect page = testsupport::worldBox(view->parent());
    EXPECT_TRUE(testsupport::inside(page, engine::Rect(0, 0, screen.width, screen.height)));
    for (const vwLabel* label : view->labels()) {
      SCOPED_TRACE(label->string());
      EXPECT_TRUE(testsupport::inside(testsupport::worldBox(label), page));
    }
  }
}

TEST(StatisticsPage, FitsEveryDeviceDayAndNightInEnglish) {
  ASSERT_TRUE(kEnglish);
  statstest::checkEveryDevice("en", "Hard");
  TableFixture t;  // the texts come with the application
  EXPECT_EQ(vwLocalizedStringS("estJOGADAS", ""), "Games played");
  EXPECT_EQ(statisticsView::localDate("2026-12-25"), "2026-12-25");
  // The year on a line of its own; a text with no year stays as it is.
  for (const auto& [date, twoLines] : {std::pair{"2026-12-25", "2026\n12-25"}, std::pair{"25/12/2026", "25/12\n2026"},
                                       std::pair{"Earned", "Earned"}, std::pair{"–", "–"}})
    EXPECT_EQ(statisticsView::twoLineDate(date), twoLines);
}

}  // namespace

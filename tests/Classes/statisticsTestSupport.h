// The statistics page on a real table for the statistics tests: opening it
// through the options menu's tab, and the checks every screen shape must
// pass in each language (every label inside the page and inside its own
// box, one size per group, a picture kept when PYRAMID_MENU_SHOT_DIR is set).
#pragma once

#include "Classes/statisticsView.h"
#include "cardsLib/optMenu.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/MenuFixture.h"
#include "vwlib/vwLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace statstest {

// Every device the host offers: phones and tablets of the four shapes, both ways.
using Device = testsupport::NamedScreenShape;
inline constexpr Device kDevices[] = {
    {"phone-4x3-portrait", 480, 640},    {"phone-4x3-landscape", 640, 480},    {"tablet-4x3-portrait", 768, 1024},
    {"tablet-4x3-landscape", 1024, 768}, {"phone-3x2-portrait", 640, 960},     {"phone-3x2-landscape", 960, 640},
    {"tablet-3x2-portrait", 800, 1200},  {"tablet-3x2-landscape", 1200, 800},  {"phone-16x9-portrait", 540, 960},
    {"phone-16x9-landscape", 960, 540},  {"tablet-16x9-portrait", 720, 1280},  {"tablet-16x9-landscape", 1280, 720},
    {"phone-2x1-portrait", 540, 1080},   {"phone-2x1-landscape", 1080, 540},   {"tablet-2x1-portrait", 800, 1600},
    {"tablet-2x1-landscape", 1600, 800}};

// Opens the options menu and taps its statistics tab; the view, or null.
inline statisticsView* openStatisticsPage(tabletest::TableFixture& t) {
  mainScene* table = t.table();
  table->msMenuShowConfig(0.0f);
  t.advance(0.1f);
  if (!table->optionsMenu) return nullptr;
  for (const optMenu::OptionPage& page : table->optionsMenu->varPages) {
    if (!page.tabButton || !page.pageLayer) continue;
    if (!page.pageLayer->childByTag(mainScene::kTagStatisticsView)) continue;
    t.tap(testsupport::middleOf(page.tabButton));
    t.settle();
    if (!page.pageLayer->isVisible()) return nullptr;
  }
  return table->msAuxStatisticsViewOnMenu();
}

// A few games of each level, a won run with its achievement: a full page.
inline void recordSampleGames(mainScene* table) {
  for (int k = 0; k < 46; ++k) {
    const int level = 1 + k % 3;
    table->statistics.pmdRecordGame(level, k % 4 != 1, 120 + 37 * k % 900, 1798000000 + k * 3600);
  }
  table->statistics.pmdRecordAchievement(10, 1798000000);
  table->maxPontos = {18240, 9120, 123456};
}

// The page on every device, day and night: each label inside the page and
// readable, the level names in the language; pictures named <language>-<device>-<day|night>.png.
inline void checkEveryDevice(const std::string& language, const std::string& hardName) {
  for (const Device& device : kDevices) {
    for (const bool night : {false, true}) {
      SCOPED_TRACE(std::string(device.name) + (night ? " night" : " day"));
      tabletest::TableFixture t(device.width, device.height);
      t.settings().setBoolForKey("showtutorial", true);
      mainScene* table = t.createStarted();
      ASSERT_NE(table, nullptr);
      recordSampleGames(table);
      if (night) table->mscSetNightMode(true);
      statisticsView* view = openStatisticsPage(t);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->night(), night);
      EXPECT_EQ(view->levelCaption(3)->string(), hardName);
      const engine::Rect page = testsupport::worldBox(view->parent());
      for (const vwLabel* label : view->labels()) {
        SCOPED_TRACE(label->string());
        EXPECT_TRUE(testsupport::inside(testsupport::worldBox(label), page));
        EXPECT_GE(label->ttfConfig().fontSize, 6.0f) << "too small to read";
      }
      // The table's values are never smaller than its captions.
      EXPECT_GE(view->valueLabel(statisticsView::kPlayed, 1)->ttfConfig().fontSize,
                view->rowCaption(statisticsView::kPlayed)->ttfConfig().fontSize);
      for (int row = 0; row < statisticsView::kRowCount; ++row)
        EXPECT_EQ(view->rowCaption(static_cast<statisticsView::Row>(row))->ttfConfig().fontSize,
                  view->rowCaption(statisticsView::kPlayed)->ttfConfig().fontSize);
      // An achievement's date reads about as well as the table (on two lines where its cell is narrow).
      EXPECT_GE(view->achievementDate(0)->ttfConfig().fontSize,
                0.9f * view->rowCaption(statisticsView::kPlayed)->ttfConfig().fontSize)
          << view->achievementDate(0)->string();
      const engine::Rect frame = testsupport::worldBox(view->chartFrame());
      EXPECT_TRUE(testsupport::inside(frame, page));
      for (const engine::LayerColor* bar : view->bars())
        EXPECT_TRUE(testsupport::inside(testsupport::worldBox(bar), frame));
      if (t.fx().ready())
        testsupport::keep(t.fx().screenshot(),
                          language + "-" + device.name + (night ? "-night" : "-day") + ".png");
    }
  }
}

}  // namespace statstest

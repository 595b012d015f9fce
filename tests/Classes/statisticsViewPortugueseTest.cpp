// The statistics page in Portuguese, its own program because the texts'
// language is chosen once per run: the texts and dates as Portuguese writes
// them, and every device day and night.
#include "Classes/statisticsView.h"
#include "tests/Classes/statisticsTestSupport.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/Language.h"

#include <gtest/gtest.h>

namespace {

const bool kPortuguese = (engine::Language::setCommandLineLanguage("pt"), true);

TEST(StatisticsPagePortuguese, TextsAndDatesArePortuguese) {
  ASSERT_TRUE(kPortuguese);
  tabletest::TableFixture t;  // the texts come with the application
  EXPECT_EQ(vwLocalizedStringS("estJOGADAS", ""), "Partidas jogadas");
  EXPECT_EQ(vwLocalizedStringS("estDIFICIL", ""), "Difícil");
  EXPECT_EQ(statisticsView::localDate("2026-12-25"), "25/12/2026");
}

TEST(StatisticsPagePortuguese, FitsEveryDeviceDayAndNight) {
  ASSERT_TRUE(kPortuguese);
  statstest::checkEveryDevice("pt", "Difícil");
}

}  // namespace

// The leaderboards page: every text on it HTML-escaped, values and reached
// achievements shown, the others marked as not yet there.
#include "platform/host/LeaderboardsPage.h"

#include <gtest/gtest.h>

namespace {

using host::htmlEscaped;

// Checks the HTML escaping on its own and then in the finished page. The page tests fill a
// Contents with a few records and achievements, pair it with the texts of a language and search
// the returned string for whole fragments, so a label and its value must stand in the same table
// row.
TEST(HtmlEscaping, ReplacesTheFiveSpecialCharacters) {
  EXPECT_EQ(htmlEscaped("plain text, ação"), "plain text, ação");
  EXPECT_EQ(htmlEscaped("<b>\"Tom\" & 'Jerry'</b>"), "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;");
  // Text that looks escaped is escaped again: its & becomes &amp;, so the reader sees exactly what
  // was stored.
  EXPECT_EQ(htmlEscaped("&amp;"), "&amp;amp;");
  EXPECT_EQ(htmlEscaped(""), "");
}

TEST(LeaderboardsPage, EscapesEveryTextItShows) {
  host::LeaderboardsTexts texts = host::LeaderboardsTexts::forLanguage(engine::LanguageType::English);
  texts.title = "<script>alert('x')</script>";
  // Same index as the record below, so this name and the value 1234 land in one row.
  texts.boards[2] = "Level \"3\" & more";
  // The language goes into an attribute, where a raw quote would end the value and let an onload
  // attribute follow.
  texts.language = "en\" onload=\"x";
  host::Leaderboards::Contents contents;
  contents.records[2] = host::Leaderboards::Record{1234, "2024-01-01T00:00:00Z"};
  const std::string page = host::leaderboardsPage(contents, texts);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("Level &quot;3&quot; &amp; more</td><td class=\"value\">1234</td>"), std::string::npos);
  EXPECT_NE(page.find("lang=\"en&quot; onload=&quot;x\""), std::string::npos);
}

TEST(LeaderboardsPage, ShowsValuesAndReachedAchievementsInThePlayersLanguage) {
  host::Leaderboards::Contents contents;
  contents.records[0] = host::Leaderboards::Record{880, "2024-03-04T05:06:07Z"};
  contents.achievements[1] = host::Leaderboards::Achievement{"2024-03-04T05:06:07Z"};
  const std::string pt =
      host::leaderboardsPage(contents, host::LeaderboardsTexts::forLanguage(engine::LanguageType::Portuguese));
  EXPECT_NE(pt.find("<html lang=\"pt\">"), std::string::npos);
  EXPECT_NE(pt.find("Pontos de uma sequência — nível 1</td><td class=\"value\">880</td>"), std::string::npos);
  // The stored time is cut to its date: 2024-03-04T05:06:07Z is shown as 2024-03-04.
  EXPECT_NE(pt.find("Chegar à 50ª partida seguida</td><td class=\"value\">alcançada em 2024-03-04</td>"),
            std::string::npos);
  // A board without a record keeps its row, marked by a class and a text in place of the value.
  EXPECT_NE(pt.find("<tr class=\"missing\"><td>Partidas seguidas</td><td class=\"value\">ainda sem recorde</td>"),
            std::string::npos);
  const std::string en =
      host::leaderboardsPage(contents, host::LeaderboardsTexts::forLanguage(engine::LanguageType::English));
  EXPECT_NE(en.find("Reach game 1000 of a run</td><td class=\"value\">not reached yet</td>"), std::string::npos);
}

}  // namespace

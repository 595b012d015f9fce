// The local page that shows the leaderboards and achievements: a small HTML
// file, written as leaderboards.html in the writable directory and opened
// with the desktop's opener. Every text on it is HTML-escaped.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/Language.h"
#include "platform/host/Leaderboards.h"

namespace host {

// The words of the page in one language.
struct LeaderboardsTexts {
  std::string language;  // the page's lang attribute
  std::string title;
  std::string boardsHeading;
  std::string achievementsHeading;
  std::string noValueYet;
  std::string notReachedYet;
  std::string reachedOn;  // followed by the date
  std::array<std::string, Leaderboards::kBoardCount> boards;
  std::array<std::string, Leaderboards::kAchievementCount> achievements;

  [[nodiscard]] static LeaderboardsTexts forLanguage(engine::LanguageType language);
};

inline constexpr const char* kLeaderboardsPageName = "leaderboards.html";

// &, <, >, " and ' as character references.
[[nodiscard]] std::string htmlEscaped(std::string_view text);

[[nodiscard]] std::string leaderboardsPage(const Leaderboards::Contents& contents, const LeaderboardsTexts& texts);

}  // namespace host

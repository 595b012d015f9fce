/*
 * Builds the complete HTML page as one string; writing it to disk is left to the caller.
 * LeaderboardsTexts::forLanguage() supplies the words, and leaderboardsPage() walks the record and
 * achievement slots and has row() turn each into a table line. Position ties the two together:
 * text number i describes slot number i. Texts are passed around raw and escaped once, at the
 * point where they enter the markup.
 */
#include "platform/host/LeaderboardsPage.h"

namespace host {
namespace {

// Goes into the page unescaped. The value and missing classes must keep the names that row()
// writes.
constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#0b5d2a;color:#fff;margin:2em auto;max-width:40em;padding:0 1em}"
    "table{border-collapse:collapse;width:100%;margin-bottom:2em}"
    "td,th{padding:.4em .6em;border-bottom:1px solid rgba(255,255,255,.3);text-align:left}"
    "td.value{text-align:right;font-weight:bold}"
    ".missing{opacity:.6}";

// Escapes both cells itself, so callers hand over plain text; escaping beforehand would show
// "&amp;" to the reader.
std::string row(const std::string& name, const std::string& value, bool missing) {
  return std::string("<tr") + (missing ? " class=\"missing\"" : "") + "><td>" + htmlEscaped(name) +
         "</td><td class=\"value\">" + htmlEscaped(value) + "</td></tr>\n";
}

}  // namespace

// Every language other than Portuguese gets the English texts. The braces fill the fields in the
// order they are declared, so a new or moved field must change both lists alike.
LeaderboardsTexts LeaderboardsTexts::forLanguage(engine::LanguageType language) {
  if (language == engine::LanguageType::Portuguese) {
    return {"pt",
            "Pirâmide — recordes e conquistas",
            "Recordes",
            "Conquistas",
            "ainda sem recorde",
            "ainda não alcançada",
            "alcançada em",
            {"Pontos de uma sequência — nível 1", "Pontos de uma sequência — nível 2",
             "Pontos de uma sequência — nível 3", "Pontos de uma partida", "Partidas seguidas"},
            {"Chegar à 10ª partida seguida", "Chegar à 50ª partida seguida", "Chegar à 100ª partida seguida",
             "Chegar à 500ª partida seguida", "Chegar à 1000ª partida seguida"}};
  }
  return {"en",
          "Pyramid — records and achievements",
          "Records",
          "Achievements",
          "no record yet",
          "not reached yet",
          "reached on",
          {"Points of a run — level 1", "Points of a run — level 2", "Points of a run — level 3", "Points of one game",
           "Games in a run"},
          {"Reach game 10 of a run", "Reach game 50 of a run", "Reach game 100 of a run", "Reach game 500 of a run",
           "Reach game 1000 of a run"}};
}

// One pass over the input, so the "&" of an added reference is not escaped again: a<b&c becomes
// a&lt;b&amp;c. The five characters are ASCII, so the bytes of accented UTF-8 letters pass through
// unchanged.
std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string leaderboardsPage(const Leaderboards::Contents& contents, const LeaderboardsTexts& texts) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + htmlEscaped(texts.language) + "\">\n<head>\n" +
                     "<meta charset=\"utf-8\">\n<title>" + htmlEscaped(texts.title) + "</title>\n<style>" + kStyle +
                     "</style>\n</head>\n<body>\n<h1>" + htmlEscaped(texts.title) + "</h1>\n";
  page += "<h2>" + htmlEscaped(texts.boardsHeading) + "</h2>\n<table>\n";
  // Slots without a record get a row too, dimmed and with the placeholder text. The text arrays
  // are sized by the same constants as the slots, which keeps the index in range.
  for (size_t board = 0; board < contents.records.size(); ++board) {
    const auto& record = contents.records[board];
    page += row(texts.boards[board], record ? std::to_string(record->value) : texts.noValueYet, !record);
  }
  page += "</table>\n<h2>" + htmlEscaped(texts.achievementsHeading) + "</h2>\n<table>\n";
  for (size_t index = 0; index < contents.achievements.size(); ++index) {
    const auto& achievement = contents.achievements[index];
    // The day is enough on the page; the file keeps the time too.
    const std::string state =
        achievement ? texts.reachedOn + " " + achievement->unlocked.substr(0, 10) : texts.notReachedYet;
    page += row(texts.achievements[index], state, !achievement);
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace host

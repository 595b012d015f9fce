// What the end-to-end tests read off a table and do to it: whether it is
// whole, a pair to play, a click on the visible part of a card, the places
// of the saved game's table.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "cardsLib/UndoSnapshot.h"
#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"

namespace e2e {

// What is wrong with a table, or "" for a whole one: every card in one place,
// the pyramid slots each held once, the counters as the cards say, every card
// in play drawn.
inline std::string problemsOf(const TableLayout& table) {
  std::map<std::string, long> counted;
  std::set<long> slots;
  for (const TableCard& card : table.cards) {
    ++counted[card.place];
    if (card.place == "pyramid" && !slots.insert(card.index).second) return "two cards in slot " + card.where();
    if (card.place == "undealt") return "card " + std::to_string(card.id) + " is not dealt";
    if (card.place != "removed" && !card.rect) return "card " + std::to_string(card.id) + " is not drawn";
  }
  for (const char* pile : {"stock", "waste1", "waste2", "removed"}) {
    if (counted[pile] != table.game(pile)) return std::string("the ") + pile + " count is not the cards'";
  }
  if (counted["pyramid"] + counted["removed"] < 28 || counted["pyramid"] > 28) return "the pyramid is not whole";
  return "";
}

// A hint of two different cards, both on screen, the free one first (its
// partner may be a card it covers, which cannot be picked up).
inline std::optional<std::pair<TableCard, TableCard>> pairToPlay(const TableLayout& table) {
  for (const auto& [a, b] : table.hints) {
    TableCard first = table.cards[static_cast<size_t>(a)];
    TableCard second = table.cards[static_cast<size_t>(b)];
    if (!first.free) std::swap(first, second);
    if (a != b && first.free && first.rect && second.rect) return std::make_pair(first, second);
  }
  return std::nullopt;
}

// Clicks the visible part of a card: the top of a pyramid card, whose lower
// part the row in front may cover.
inline void clickCard(PyramidPlayer& game, const TableCard& card) {
  const WindowRect& r = *card.rect;
  game.click(r.centreX(), card.place == "pyramid" ? r.y + r.height / 8 : r.centreY());
}

// The cards' places in the save file's last record, as the layout writes them.
inline std::optional<std::string> savedPlaces(const std::string& saveFile) {
  const auto records = UndoSnapshot::readFile(saveFile);
  if (!records || records->empty()) return std::nullopt;
  TableLayout table;
  for (const Card& card : records->back().cards) {
    TableCard shown;
    shown.id = card.id;
    shown.index = static_cast<long>(card.index);
    switch (card.place) {
      case PLACE_PYRAMID: shown.place = "pyramid"; break;
      case PLACE_TRASH1: shown.place = "waste1"; break;
      case PLACE_TRASH2: shown.place = "waste2"; break;
      case PLACE_REMOVED: shown.place = "removed"; break;
      case PLACE_STOCK: shown.place = "stock"; break;
      default: shown.place = "undealt"; break;
    }
    table.cards.push_back(shown);
  }
  return table.places();
}

}  // namespace e2e

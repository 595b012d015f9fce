/*
 * Validates a table and turns it into readable text. problem() walks the pyramid, the stock and
 * both waste piles with one shared set of seen ids, so a card repeated across two places is caught
 * like one repeated within a pile. text() prints the pyramid through cardName() and the piles
 * through pileText(), while slotName() leans on rowOf() to turn a flat slot index into a row and a
 * place in it.
 */
#include "solver/pmdSolverTable.h"

#include <algorithm>

namespace {

std::string pileText(const char* name, const std::vector<int>& pile) {
  std::string text = name;
  text += ":";
  if (pile.empty()) text += " (empty)";
  for (int id : pile) {
    text += ' ';
    text += pmdSolverTable::cardName(id);
  }
  return text + "\n";
}

}  // namespace

std::optional<std::string> pmdSolverTable::problem(const pmdSolverRules& rules) const {
  std::array<bool, 52> seen{};
  const auto check = [&seen](int id) -> std::optional<std::string> {
    // The range test must come first, because the id then indexes the 52 flags. An empty slot is
    // skipped only in the pyramid; kNoCard inside a pile is reported here.
    if (id < 0 || id > 51) return "card id " + std::to_string(id) + " is not a card";
    if (seen[static_cast<size_t>(id)]) return cardName(id) + " lies in two places";
    seen[static_cast<size_t>(id)] = true;
    return std::nullopt;
  };
  for (int id : pyramid) {
    if (id == kNoCard) continue;
    if (auto bad = check(id)) return bad;
  }
  for (const auto* pile : {&stock, &trash1, &trash2}) {
    for (int id : *pile) {
      if (auto bad = check(id)) return bad;
    }
  }
  if (rules.wastePiles < 2 && !trash2.empty()) return std::string("the classic game has one waste pile");
  if (rebuildsLeft < 0 || rebuildsLeft > kUnlimitedRebuilds) return std::string("number of rebuilds out of range");
  return std::nullopt;
}

int pmdSolverTable::pyramidCount() const {
  return static_cast<int>(std::count_if(pyramid.begin(), pyramid.end(), [](int id) { return id != kNoCard; }));
}

int pmdSolverTable::rowOf(int slot) {
  int row = 1;
  // Row n holds n slots, so whole rows are taken off until the rest fits: slot 21 loses
  // 1+2+3+4+5+6 = 21 and ends at 0 in row 7.
  while (slot >= row) {
    slot -= row;
    ++row;
  }
  return row;
}

std::string pmdSolverTable::slotName(int slot) {
  const int row = rowOf(slot);
  const int first = row * (row - 1) / 2;
  return "row " + std::to_string(row) + ", card " + std::to_string(slot - first + 1);
}

std::string pmdSolverTable::cardName(int id) {
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static const char* const kSuits[] = {"♠", "♥", "♣", "♦"};
  if (id < 0 || id > 51) return "?";
  return std::string(kRanks[id % 13]) + kSuits[id / 13];
}

std::string pmdSolverTable::text() const {
  std::string text;
  for (int row = 1, slot = 0; row <= 7; ++row) {
    // Each card takes four columns, so half a card of indent per missing row centres the triangle:
    // 12 spaces for row 1, none for row 7.
    std::string line(static_cast<size_t>(2 * (7 - row)), ' ');
    for (int k = 0; k < row; ++k, ++slot) {
      const int id = pyramid[static_cast<size_t>(slot)];
      std::string name = id == kNoCard ? "--" : cardName(id);
      // Pad by characters shown, not bytes: the suit signs take three bytes.
      const size_t shown = id == kNoCard ? 2 : name.size() - 2;
      // "10♥" is five bytes but shows three characters and gets one space; "K♠" shows two and gets
      // two.
      name.append(4 - shown, ' ');
      line += name;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  text += pileText("stock (top last)", stock);
  text += pileText("waste pile 1", trash1);
  text += pileText("waste pile 2", trash2);
  text += "rebuilds left: " + (rebuildsLeft == kUnlimitedRebuilds ? std::string("unlimited") : std::to_string(rebuildsLeft)) + ", reshuffle " +
          (reshuffleLeft ? "still offered" : "used or not offered") + "\n";
  return text;
}

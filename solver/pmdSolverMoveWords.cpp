/*
 * Builds the plain sentence for one move: the kind gives the main clause, small helpers name the
 * places, and whatever the stock did by itself is added at the end. The rules are passed down only
 * to decide how waste piles are named.
 */
#include "solver/pmdSolverMove.h"

#include "solver/pmdSolverTable.h"

namespace {

// Piles count from 0 here and from 1 in the text; a lone pile gets no number.
std::string pileName(int pile, const pmdSolverRules& rules) {
  if (rules.wastePiles < 2) return "the waste pile";
  return "waste pile " + std::to_string(pile + 1);
}

std::string spotName(const pmdSolverMove::Spot& spot, const pmdSolverRules& rules) {
  switch (spot.where) {
    case pmdSolverMove::Where::Pyramid:
      return "pyramid, " + pmdSolverTable::slotName(spot.slot);
    case pmdSolverMove::Where::Waste1:
      return pileName(0, rules);
    case pmdSolverMove::Where::Waste2:
      return pileName(1, rules);
    case pmdSolverMove::Where::Stock:
      return "top of the stock";
  }
  return "?";
}

// A card's place in the list is also the pile it lands on, so the second card reads as going onto
// waste pile 2.
std::string turnedText(const std::vector<int>& cards, const pmdSolverRules& rules) {
  std::string text;
  for (size_t k = 0; k < cards.size(); ++k) {
    if (k > 0) text += ", ";
    text += pmdSolverTable::cardName(cards[k]) + " onto " + pileName(static_cast<int>(k), rules);
  }
  return text;
}

}  // namespace

std::string pmdSolverMove::words(const pmdSolverRules& rules) const {
  std::string text;
  switch (kind) {
    case Kind::RemoveKing:
      text = "Remove " + pmdSolverTable::cardName(first.card) + " (" + spotName(first, rules) + ")";
      break;
    case Kind::RemovePair:
      text = "Pair " + pmdSolverTable::cardName(first.card) + " (" + spotName(first, rules) + ") with " +
             pmdSolverTable::cardName(second.card) + " (" + spotName(second, rules) + ")";
      break;
    case Kind::TurnStock:
      text = "Turn the stock: " + turnedText(turned, rules);
      break;
    case Kind::RebuildStock:
      text = "Rebuild the stock from the waste piles";
      break;
  }
  if (!autoTurned.empty()) text += "; the stock turns by itself: " + turnedText(autoTurned, rules);
  if (autoRebuilt) text += "; the empty stock is rebuilt by itself";
  return text;
}

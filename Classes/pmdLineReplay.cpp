/*
 * Drives an engine through a list of solver moves and reports the first mismatch as text. Each
 * move is checked against the table, carried out through the engine's click and stock calls, and
 * then checked again by its effect. A failure ends the replay at once and leaves the engine as the
 * touches so far made it, so a caller that needs the earlier position must keep its own copy.
 */
#include "Classes/pmdLineReplay.h"

#include "Classes/pmdEngine.h"
#include "solver/pmdSolverTable.h"

namespace {

// Returns the engine's own answer to the click. The hints are refreshed after a refused click too,
// so a failed touch runs the same sequence as an accepted one.
bool touch(pmdEngine& engine, const pmdSolverMove::Spot& spot) {
  bool accepted = false;
  switch (spot.where) {
    case pmdSolverMove::Where::Pyramid:
      accepted = engine.pmdPyramidClick(spot.slot);
      break;
    case pmdSolverMove::Where::Waste1:
      accepted = engine.pmdTrahs1Click();
      break;
    case pmdSolverMove::Where::Waste2:
      accepted = engine.pmdTrahs2Click();
      break;
    case pmdSolverMove::Where::Stock:
      break;  // the game plays no card off its stock (checkSpot says so first)
  }
  engine.pmdFindHints();  // as the table scene does after every touch
  return accepted;
}

// The card must lie where the move says before it is touched.
std::optional<std::string> checkSpot(const pmdEngine& engine, const pmdSolverMove::Spot& spot) {
  // The card id indexes engine.cards below, so anything outside 0 to 51 has to be turned away
  // first. The later calls to checkRemoved rely on this test, as they index with the same id
  // unchecked.
  if (spot.card < 0 || spot.card > 51) return std::string("the move names no card");
  const Card& card = engine.cards[static_cast<size_t>(spot.card)];
  const std::string name = pmdSolverTable::cardName(spot.card);
  switch (spot.where) {
    case pmdSolverMove::Where::Pyramid:
      if (card.place != PLACE_PYRAMID || card.index != spot.slot) return name + " is not in pyramid slot " + std::to_string(spot.slot);
      return std::nullopt;
    case pmdSolverMove::Where::Waste1:
      if (engine.trash1.empty() || engine.trash1.back() != &card) return name + " is not the top of waste pile 1";
      return std::nullopt;
    case pmdSolverMove::Where::Waste2:
      if (engine.trash2.empty() || engine.trash2.back() != &card) return name + " is not the top of waste pile 2";
      return std::nullopt;
    case pmdSolverMove::Where::Stock:
      return name + " is on the stock, and the game plays no card from there";
  }
  return std::nullopt;
}

// Expects an id that checkSpot has already accepted.
std::optional<std::string> checkRemoved(const pmdEngine& engine, int id) {
  if (engine.cards[static_cast<size_t>(id)].place != PLACE_REMOVED) {
    return pmdSolverTable::cardName(id) + " was not removed";
  }
  return std::nullopt;
}

// The top cards of the waste piles after a turn must be the cards turned.
std::optional<std::string> checkTurned(const pmdEngine& engine, const std::vector<int>& turned) {
  // The first card turned belongs on waste pile 1 and the second on pile 2. With one card in the
  // list only pile 1 is looked at, and an empty list passes.
  const std::vector<Card*>* piles[] = {&engine.trash1, &engine.trash2};
  for (size_t k = 0; k < turned.size() && k < 2; ++k) {
    const auto& pile = *piles[k];
    if (pile.empty() || pile.back()->id != turned[k]) {
      return pmdSolverTable::cardName(turned[k]) + " was not turned onto waste pile " + std::to_string(k + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> pmdLineReplay::playMove(pmdEngine& engine, const pmdSolverMove& move) {
  using Kind = pmdSolverMove::Kind;
  // Each move must begin with no selection, or its first touch could be combined with a card left
  // over from an earlier one.
  if (engine.selectedCard) return std::string("a card is still selected");
  switch (move.kind) {
    case Kind::RemoveKing:
      if (auto bad = checkSpot(engine, move.first)) return bad;
      if (!touch(engine, move.first)) return "touching " + pmdSolverTable::cardName(move.first.card) + " was refused";
      if (auto bad = checkRemoved(engine, move.first.card)) return bad;
      break;
    case Kind::RemovePair:
      // Both places are checked before either card is touched, so a wrong second place is reported
      // with the engine unchanged.
      if (auto bad = checkSpot(engine, move.first)) return bad;
      if (auto bad = checkSpot(engine, move.second)) return bad;
      // If the first touch is refused, the second is not made.
      if (!touch(engine, move.first) || !touch(engine, move.second)) {
        return "pairing " + pmdSolverTable::cardName(move.first.card) + " with " +
               pmdSolverTable::cardName(move.second.card) + " was refused";
      }
      if (auto bad = checkRemoved(engine, move.first.card)) return bad;
      if (auto bad = checkRemoved(engine, move.second.card)) return bad;
      break;
    case Kind::TurnStock: {
      if (engine.stock.empty()) return std::string("the stock is empty, nothing to turn");
      engine.pmdStock2Trash();
      engine.pmdFindHints();
      // Returns here because autoTurned describes only the stock turn that follows a removal.
      return checkTurned(engine, move.turned);
    }
    case Kind::RebuildStock: {
      if (!engine.stock.empty()) return std::string("the stock is not empty, nothing to rebuild");
      // The same engine call both turns and rebuilds the stock, so the counter tells whether a
      // rebuild took place: from 0 it must reach exactly 1.
      const int32_t before = engine.stockTurns;
      engine.pmdStock2Trash();
      engine.pmdFindHints();
      if (engine.stockTurns != before + 1) return std::string("the stock was not rebuilt");
      return std::nullopt;
    }
  }
  // Reached only after a removal. When the line expects cards to have turned by themselves, they
  // must now be on top of the waste piles.
  if (!move.autoTurned.empty()) return checkTurned(engine, move.autoTurned);
  return std::nullopt;
}

std::optional<std::string> pmdLineReplay::play(pmdEngine& engine, const std::vector<pmdSolverMove>& moves) {
  for (size_t k = 0; k < moves.size(); ++k) {
    if (auto bad = playMove(engine, moves[k])) return "move " + std::to_string(k + 1) + ": " + *bad;
  }
  // Runs even for an empty list of moves, which therefore succeeds only on a pyramid that is
  // already clear.
  for (const PyramidSlot& slot : engine.pyramid) {
    if (slot.card) return "the pyramid is not cleared after the last move: " + pmdSolverTable::cardName(slot.card->id) + " is left";
  }
  return std::nullopt;
}

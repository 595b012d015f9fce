/*
 * Turns a live engine or one undo record into the plain table of card ids that the solver works
 * on. The engine's piles are copied card by card in their own order, while a record's cards are
 * sorted into place by the pile and index each one carries. Both routes mark a place without a
 * card as kNoCard and never report fewer than zero rebuilds.
 */
#include "Classes/pmdGameTable.h"

#include <algorithm>
#include <vector>

#include "Classes/pmdEngine.h"
#include "cardsLib/UndoSnapshot.h"

namespace {

// A null entry becomes kNoCard instead of being skipped, so every id keeps the index its card has
// in the pile.
std::vector<int> idsOf(const std::vector<Card*>& pile) {
  std::vector<int> ids;
  ids.reserve(pile.size());
  for (const Card* card : pile) ids.push_back(card ? card->id : pmdSolverTable::kNoCard);
  return ids;
}

}  // namespace

pmdSolverTable pmdGameTable::read(const pmdEngine& engine) {
  pmdSolverTable table;
  for (int slot = 0; slot < pmdSolverTable::kSlotCount; ++slot) {
    const Card* card = engine.pyramid[static_cast<size_t>(slot)].card;
    table.pyramid[static_cast<size_t>(slot)] = card ? card->id : pmdSolverTable::kNoCard;
  }
  table.stock = idsOf(engine.stock);
  table.trash1 = idsOf(engine.trash1);
  table.trash2 = idsOf(engine.trash2);
  table.rebuildsLeft = std::max(0, engine.maxStockTurns - engine.stockTurns);
  table.reshuffleLeft = engine.shufflesUsed < 1;
  return table;
}

pmdSolverTable pmdGameTable::ofSnapshot(const UndoSnapshot& snapshot, int maxStockTurns) {
  pmdSolverTable table;
  // The piles get their full size first because put writes only inside it. A negative count gives
  // an empty pile instead of wrapping to a huge size_t.
  table.stock.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.stockCount)), pmdSolverTable::kNoCard);
  table.trash1.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.trash1Count)), pmdSolverTable::kNoCard);
  table.trash2.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.trash2Count)), pmdSolverTable::kNoCard);
  const auto put = [](std::vector<int>& pile, int64_t index, int id) {
    if (index >= 0 && static_cast<size_t>(index) < pile.size()) pile[static_cast<size_t>(index)] = id;
  };
  for (const Card& card : snapshot.cards) {
    switch (card.place) {
      case PLACE_PYRAMID:
        if (card.index >= 0 && card.index < pmdSolverTable::kSlotCount) {
          table.pyramid[static_cast<size_t>(card.index)] = card.id;
        }
        break;
      case PLACE_STOCK:
        put(table.stock, card.index, card.id);
        break;
      case PLACE_TRASH1:
        put(table.trash1, card.index, card.id);
        break;
      case PLACE_TRASH2:
        put(table.trash2, card.index, card.id);
        break;
      default:
        break;
    }
  }
  // With one rebuild allowed and one used this gives 0; with none allowed and one used, -1 is
  // raised to 0.
  table.rebuildsLeft = std::max(0, maxStockTurns - snapshot.stockTurns);
  table.reshuffleLeft = snapshot.shufflesUsed < 1;
  return table;
}

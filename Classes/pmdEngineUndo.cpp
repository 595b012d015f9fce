// The undo history: one snapshot of the whole table per move.
#include "Classes/pmdEngine.h"

// The piles are stored only as counts; their order lives in each card's place and index, so every
// move has to keep those two right. The level, the time bonus and gameStarted are not copied, so
// undo does not give time back.
UndoSnapshot pmdEngine::takeSnapshot() const {
  UndoSnapshot snapshot;
  snapshot.cards = cards;
  snapshot.stockCount = static_cast<int64_t>(stock.size());
  snapshot.removedCount = static_cast<int64_t>(removed.size());
  snapshot.trash1Count = static_cast<int64_t>(trash1.size());
  snapshot.trash2Count = static_cast<int64_t>(trash2.size());
  snapshot.shufflesUsed = shufflesUsed;
  snapshot.stockTurns = stockTurns;
  snapshot.pontos = static_cast<int32_t>(pontos);
  snapshot.pontosAcumulados = pontosAcumulados;
  snapshot.partidas = static_cast<int32_t>(partidas);
  return snapshot;
}

void pmdEngine::applySnapshot(const UndoSnapshot& snapshot) {
  // The cards are overwritten in place, so a pointer to a card still leads to the same id
  // afterwards.
  cards = snapshot.cards;
  for (Card& card : cards) card.selected = false;
  cardRemoved = false;

  // A negative count would turn into a huge size when cast, so it becomes 0.
  const auto sized = [](int64_t count) { return static_cast<size_t>(count < 0 ? 0 : count); };
  removed.assign(sized(snapshot.removedCount), nullptr);
  stock.assign(sized(snapshot.stockCount), nullptr);
  trash1.assign(sized(snapshot.trash1Count), nullptr);
  trash2.assign(sized(snapshot.trash2Count), nullptr);
  for (PyramidSlot& slot : pyramid) slot.card = nullptr;

  // Snapshots are consistent (restored files are checked first); an index
  // outside its place is still never written.
  const auto put = [](std::vector<Card*>& pile, Card& card) {
    if (card.index >= 0 && card.index < static_cast<int64_t>(pile.size())) pile[static_cast<size_t>(card.index)] = &card;
  };
  for (Card& card : cards) {
    switch (card.place) {
      case PLACE_PYRAMID:
        if (card.index >= 0 && card.index < kSlotCount) pyramid[static_cast<size_t>(card.index)].card = &card;
        card.faceDown = false;
        break;
      case PLACE_TRASH1:
        put(trash1, card);
        card.faceDown = false;
        break;
      case PLACE_TRASH2:
        put(trash2, card);
        card.faceDown = false;
        break;
      case PLACE_REMOVED:
        put(removed, card);
        card.faceDown = false;
        break;
      case PLACE_STOCK:
        put(stock, card);
        card.faceDown = true;
        break;
      default:
        break;
    }
  }

  selectedCard = nullptr;
  shufflesUsed = snapshot.shufflesUsed;
  stockTurns = snapshot.stockTurns;
  pontos = snapshot.pontos;
  pontosAcumulados = snapshot.pontosAcumulados;
  partidas = snapshot.partidas;
  // Comes last because the hints read the rebuilt piles and pyramid; with no card selected it also
  // empties clickHints.
  pmdFindHints();
}

void pmdEngine::pmdUndoSave() { undoStack.push_back(takeSnapshot()); }

void pmdEngine::pmdUndoRestore() {
  if (undoStack.empty()) return;
  // Must be a copy: pop_back destroys the entry before it is applied.
  const UndoSnapshot snapshot = undoStack.back();
  undoStack.pop_back();
  applySnapshot(snapshot);
}

// Goes back to the oldest snapshot. It is pushed twice because pmdUndoRestore uses one up; the
// other stays, so a history of 5 entries ends with 1 and the start can be restored again.
void pmdEngine::pmdUndoRestoreGame() {
  if (undoStack.empty()) return;
  const UndoSnapshot deal = undoStack.front();
  undoStack.clear();
  undoStack.push_back(deal);
  undoStack.push_back(deal);
  pmdUndoRestore();
}

void pmdEngine::pmdUndoDiscardLast() {
  if (!undoStack.empty()) undoStack.pop_back();
}

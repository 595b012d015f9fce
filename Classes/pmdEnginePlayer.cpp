// The player's moves: touches of the pyramid and the waste piles, drags, and
// the once-a-game reshuffle.
#include "Classes/pmdEngine.h"

#include <cstdio>

#include "platform/engine/Random.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kKing = 13;

}  // namespace

// The caller must have saved the undo snapshot already, since removing a card does not save one.
void pmdEngine::removeKingAndTurnIfTrashEmpty(Card* king) {
  pmdRemoveCardFromGame(king);
  if (trash1.empty() && trash2.empty()) pmdStock2Trash();
}

// The first touch selects a free card or removes a free king; the second tries the pair. A
// selection is no move and adds no undo entry.
bool pmdEngine::pmdPyramidClick(int slot) {
  if (slot < 0 || slot >= kSlotCount) return false;
  gameStarted = true;
  Card* card = pyramid[static_cast<size_t>(slot)].card;
  Card* selected = selectedCard;
  if (selected) {
    if (!card) return false;
    if (card == selected) {
      dropSelection();
      return true;
    }
    // The second card may still be covered, so its locks are not tested here: pmdRemoveCards
    // allows a card whose only cover is its partner.
    if (pmdRemoveCards(card, selected)) return true;
    dropSelection();
    return false;
  }
  if (!card || pmdAuxGetPyramidNumLocksForCard(card) > 0) return false;
  if (card->value == kKing) {
    pmdUndoSave();
    removeKingAndTurnIfTrashEmpty(card);
    pmdFindHints();
    return true;
  }
  card->selected = true;
  selectedCard = card;
  pmdHintsFindClickHints();
  return true;
}

void pmdEngine::pmdDragging(int id, Card* target) {
  if (id < 0 || id >= kCardCount || !target || target == &cards[static_cast<size_t>(id)]) return;
  pmdDragging(&cards[static_cast<size_t>(id)], target);
}

void pmdEngine::pmdDragging(Card* a, Card* b) {
  if (!a || !b || a == b) return;
  gameStarted = true;
  // A refused pair would leave an earlier selection standing, so it is cleared before the attempt.
  dropSelection();
  pmdRemoveCards(a, b);
}

bool pmdEngine::pmdTrahs1Click() { return pmdTrashClickGen(trash1); }

bool pmdEngine::pmdTrahs2Click() { return pmdTrashClickGen(trash2); }

// The pile is a copy, read only for its top; removals change trash1 or trash2 themselves, chosen
// by the card's place.
bool pmdEngine::pmdTrashClickGen(std::vector<Card*> pile) {
  gameStarted = true;
  pmdUndoSave();
  if (pile.empty()) {
    pmdUndoDiscardLast();
    return false;
  }
  Card* top = pile.back();
  Card* selected = selectedCard;
  if (selected) {
    // pmdRemoveCards saves its own snapshot, so keeping this one would make the player undo the
    // same move twice.
    pmdUndoDiscardLast();
    if (top == selected) {
      dropSelection();
      return true;
    }
    if (pmdRemoveCards(top, selected)) return true;
    dropSelection();
    return false;
  }
  if (top->value == kKing) {
    // The snapshot taken above is this move's undo entry.
    removeKingAndTurnIfTrashEmpty(top);
    return true;
  }
  top->selected = true;
  selectedCard = top;
  pmdHintsFindClickHints();
  pmdUndoDiscardLast();
  return true;
}

// Offered only when the stock is empty and cannot be rebuilt. The reshuffle leaves stockTurns
// alone, so the new stock is gone through once.
bool pmdEngine::pmdShuffleEnabled() { return stockTurns >= maxStockTurns && stock.empty() && shufflesUsed < 1; }

void pmdEngine::pmdShuffle() {
  if (!pmdShuffleEnabled()) return;
  pmdUndoSave();
  shufflesUsed += 1;
  dropSelection();

  std::vector<Card*> gathered;
  gathered.reserve(kCardCount);
  size_t pyramidCount = 0;
  for (PyramidSlot& slot : pyramid) {
    if (!slot.card) continue;
    gathered.push_back(slot.card);
    slot.card = nullptr;
    ++pyramidCount;
  }
  for (std::vector<Card*>* pile : {&stock, &trash1, &trash2}) {
    gathered.insert(gathered.end(), pile->rbegin(), pile->rend());
    pile->clear();
  }
  // Removed cards keep their place and index, which undo needs to rebuild the removed pile; the
  // others are placed anew below.
  for (Card& card : cards) {
    if (card.place == PLACE_REMOVED) continue;
    card.faceDown = false;
    card.selected = false;
    card.place = PLACE_NONE;
    card.index = -1;
  }
  if (gathered.empty()) {
    engine::logText("no cards to reshuffle, the has has ended?");
    return;
  }

  // Each drawn position goes to the front of the new sequence.
  const size_t count = gathered.size();
  // Holds the positions not drawn yet, so no card is drawn twice. With three cards and draws 1, 1,
  // 0, gathered[1] goes to sequence[2], gathered[2] to sequence[1] and gathered[0] to sequence[0].
  std::vector<size_t> left(count);
  for (size_t i = 0; i < count; ++i) left[i] = i;
  std::vector<Card*> sequence(count);
  for (size_t drawn = 0; drawn < count; ++drawn) {
    const auto r = static_cast<size_t>(engine::Random::uniformBelow(static_cast<uint32_t>(count - drawn)));
    sequence[count - 1 - drawn] = gathered[left[r]];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(r));
  }

  // The pyramid keeps its number of cards but not its gaps: 10 cards fill slots 0 to 9, and the
  // rest become the stock, with both waste piles empty.
  for (size_t slot = 0; slot < pyramidCount; ++slot) {
    Card* card = sequence[slot];
    pyramid[slot].card = card;
    card->place = PLACE_PYRAMID;
    card->index = static_cast<int64_t>(slot);
  }
  for (size_t i = pyramidCount; i < count; ++i) placeOnStock(sequence[i]);
  pmdFindHints();
}

// Stock turns and rebuilds, pair removal, scoring and the loss test.
#include "Classes/pmdEngine.h"
#include "platform/engine/Log.h"

#include <cstdio>

namespace {

constexpr int32_t kKing = 13;

// Points at level 1; the level multiplies them.
constexpr int64_t kPyramidCardPoints = 100;
// A king pays this from either the pyramid or a waste pile; the two card rates below and above are
// for the other values.
constexpr int64_t kKingPoints = 60;
constexpr int64_t kTrashCardPoints = 40;
// Paid once per pair, and only when the values differ: 5 and 8 from the pyramid at level 3 give 2
// * 100 * 3 + 40 * 3 = 720, two eights give 600.
constexpr int64_t kPairBonusPoints = 40;
constexpr int64_t kBonusPerCardLeft = 50;

bool makesPair(const Card& a, const Card& b) { return a.value == b.value || a.value + b.value == 13; }

bool isOnTrash(const Card& card) { return card.place == PLACE_TRASH1 || card.place == PLACE_TRASH2; }

}  // namespace

int32_t pmdEngine::pointsMultiplier() const {
  if (level == 3) return 3;
  if (level == 2) return 2;
  return 1;
}

void pmdEngine::addPoints(int64_t amount) {
  pontos += amount;
  pontosAcumulados += amount;
}

void pmdEngine::dropSelection() {
  if (selectedCard) selectedCard->selected = false;
  selectedCard = nullptr;
}

// The stock must not be empty. The index is taken before the push, so it equals the card's
// position in the pile; applySnapshot rebuilds the piles from these indexes.
void pmdEngine::moveStockTopTo(std::vector<Card*>& pile, int32_t place) {
  Card* card = stock.back();
  stock.pop_back();
  card->index = static_cast<int64_t>(pile.size());
  card->place = place;
  pile.push_back(card);
}

void pmdEngine::placeOnStock(Card* card) {
  card->place = PLACE_STOCK;
  card->index = static_cast<int64_t>(stock.size());
  stock.push_back(card);
}

// Takes the tops of the two piles in turn, so the pair turned last goes to the bottom and is
// turned last again, with its cards swapped. A stock turned as A, B, C, D leaves A, C on trash1
// and B, D on trash2; it is rebuilt from the bottom as C, D, A, B and next turns B, A, D, C.
void pmdEngine::rebuildStockFromTrash() {
  while (!trash1.empty() || !trash2.empty()) {
    if (!trash1.empty()) {
      placeOnStock(trash1.back());
      trash1.pop_back();
    }
    if (!trash2.empty()) {
      placeOnStock(trash2.back());
      trash2.pop_back();
    }
  }
}

// Turns up to two cards, or rebuilds an empty stock without turning one. The snapshot comes first
// so that it holds the table before the move; it is dropped again when no rebuild is left.
void pmdEngine::pmdStock2Trash() {
  gameStarted = true;
  pmdUndoSave();
  dropSelection();
  if (!stock.empty()) {
    moveStockTopTo(trash1, PLACE_TRASH1);
    // With an odd stock the last card goes to trash1 and trash2 gets none.
    if (!stock.empty()) moveStockTopTo(trash2, PLACE_TRASH2);
    pmdFindHints();
    return;
  }
  if (stockTurns >= maxStockTurns) {
    pmdUndoDiscardLast();
    return;
  }
  stockTurns += 1;
  rebuildStockFromTrash();
}

void pmdEngine::pmdClickTrashIfEmpty() {
  if (trash1.empty() && trash2.empty()) pmdStock2Trash();
}

// Expects the snapshot pushed at the start of pmdRemoveCards to be the newest entry, and drops it
// so that a refused pair leaves no step to undo.
bool pmdEngine::refusePair(const char* message) {
  engine::logText(std::string(message) + "\n");
  pmdUndoDiscardLast();
  return false;
}

// Runs every check before touching the table, so a refusal leaves the cards in place. The
// selection also stays then, and the callers drop it themselves.
bool pmdEngine::pmdRemoveCards(Card* a, Card* b) {
  pmdUndoSave();
  if (!a || !b || a == b) return refusePair("\nErro\nInvalid input");
  if (!makesPair(*a, *b)) return refusePair("\nErro\nLogica, cartas não são iguais ou não somam 13");

  const bool aInPyramid = a->place == PLACE_PYRAMID;
  const bool bInPyramid = b->place == PLACE_PYRAMID;
  if (aInPyramid && bInPyramid) {
    const int la = pmdAuxGetPyramidNumLocksForCard(a);
    const int lb = pmdAuxGetPyramidNumLocksForCard(b);
    if (la == 2 || lb == 2) return refusePair("\nErro\nLogica, carta presa");
    if (la == 1 && lb == 1) return refusePair("\nErro\nLogica, cartas presas");
    // Meant for a card with exactly one cover: whichever of the two covering slots is filled holds
    // it. A 5 covered only by an 8 can thus go together with that 8, but not with another 8.
    const auto soleCover = [this](const Card* card) {
      const PyramidSlot& slot = pyramid[static_cast<size_t>(card->index)];
      Card* cover = pyramid[static_cast<size_t>(slot.coverLeft)].card;
      return cover ? cover : pyramid[static_cast<size_t>(slot.coverRight)].card;
    };
    if (la == 1 && soleCover(a) != b) return refusePair("\nErro\nLogica, carta presa");
    if (lb == 1 && soleCover(b) != a) return refusePair("\nErro\nLogica, carta presa");
  } else if (aInPyramid || bInPyramid) {
    Card* pyramidCard = aInPyramid ? a : b;
    Card* other = aInPyramid ? b : a;
    // Only the top card of a waste pile is in play.
    if (!isOnTrash(*other) || !isTopOfItsTrash(*other)) {
      return refusePair("\nErro\nLogica, cartas em locais inválidos");
    }
    if (pmdAuxGetPyramidNumLocksForCard(pyramidCard) != 0) {
      return refusePair("\nErro\nLogica, a carta da pyramid está presa");
    }
  } else {
    const bool oneOnEachPile = (a->place == PLACE_TRASH1 && b->place == PLACE_TRASH2) ||
                               (a->place == PLACE_TRASH2 && b->place == PLACE_TRASH1);
    if (!oneOnEachPile || !isTopOfItsTrash(*a) || !isTopOfItsTrash(*b)) {
      return refusePair("\nErro\nLogica, cartas em locais inválidos");
    }
  }

  pmdRemoveCardFromGame(a);
  pmdRemoveCardFromGame(b);
  if (a->value != b->value) addPoints(kPairBonusPoints * pointsMultiplier());
  dropSelection();
  // This turn pushes a snapshot of its own, so the first undo takes back the turn and the second
  // one the pair.
  if (trash1.empty() && trash2.empty()) pmdStock2Trash();
  pmdFindHints();
  return true;
}

bool pmdEngine::isTopOfItsTrash(const Card& card) const {
  const std::vector<Card*>& pile = card.place == PLACE_TRASH1 ? trash1 : trash2;
  return !pile.empty() && pile.back() == &card;
}

bool pmdEngine::pmdRemoveCardFromGame(Card* card) {
  if (!card) {
    engine::logText("\nErro\nInvalid input");
    return false;
  }
  if (isOnTrash(*card)) return pmdRemoveCardFromTrah(card);
  if (card->place != PLACE_PYRAMID || card->index < 0 || card->index >= kSlotCount) {
    // A card of the stock or one already out of play cannot leave the table.
    engine::logText("\nErro\nInvalid input");
    return false;
  }
  // The index is still the slot number here; it becomes the position in the removed pile below, so
  // the slot has to be emptied first.
  pyramid[static_cast<size_t>(card->index)].card = nullptr;
  addPoints((card->value == kKing ? kKingPoints : kPyramidCardPoints) * pointsMultiplier());
  card->place = PLACE_REMOVED;
  card->index = static_cast<int64_t>(removed.size());
  removed.push_back(card);
  cardRemoved = true;
  return true;
}

bool pmdEngine::pmdRemoveCardFromTrah(Card* card) {
  if (!card || !isOnTrash(*card)) {
    engine::logText("\nErro\nInvalid input");
    return false;
  }
  std::vector<Card*>& pile = card->place == PLACE_TRASH1 ? trash1 : trash2;
  // Taking only the top keeps the indexes of the cards beneath it valid.
  if (pile.empty() || pile.back() != card) return false;
  pile.pop_back();
  card->place = PLACE_REMOVED;
  card->index = static_cast<int64_t>(removed.size());
  removed.push_back(card);
  cardRemoved = true;
  addPoints((card->value == kKing ? kKingPoints : kTrashCardPoints) * pointsMultiplier());
  return true;
}

// The game is lost when the rebuilds and the reshuffle are used up, the stock is empty, the apex
// still stands and there is no hint.
bool pmdEngine::pmdCheckHasLoose() {
  const Card* apex = pyramid[0].card;
  if (stockTurns < maxStockTurns || shufflesUsed == 0 || !stock.empty() || !apex || !hints.empty()) return false;
  // A king alone at the apex can still be removed, but fillPyramidHints lists a free king only
  // when another pyramid card remains, so the empty hint list does not mean a loss here.
  return pyramid[1].card || pyramid[2].card || apex->value != kKing;
}

void pmdEngine::pmdUpdatePontos(unsigned long n) { addPoints(static_cast<int64_t>(n) * pointsMultiplier()); }

// Takes one point a call whatever time has passed, stops at 0, and waits for the player's first
// move.
void pmdEngine::pmdTimerBonus(float) {
  if (gameStarted && timeBonus > 0) timeBonus -= 1;
}

// The level does not multiply this: 3 cards in the stock, 2 on trash1 and 1 on trash2 give 300
// plus the time bonus.
long pmdEngine::pmdGetBonus() {
  return static_cast<long>(kBonusPerCardLeft * static_cast<int64_t>(stock.size() + trash1.size() + trash2.size()) +
                           timeBonus);
}

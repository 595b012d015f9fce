// Construction, the deck, the reset and the deal, levels and locks.
#include "Classes/pmdEngine.h"

#include <algorithm>
#include <cstdio>

#include "vwlib/vwUtil.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Log.h"

namespace {

constexpr int kRowCount = 7;

struct LevelRules {
  int32_t maxStockTurns;
  int32_t shufflesUsed;
};

// Indexed by level minus one. Level 1 allows one stock turn, levels 2 and 3 none, and level 3
// starts with a shuffle already counted as used.
constexpr LevelRules kLevelRules[] = {{1, 0}, {0, 0}, {0, 1}};

bool isKnownLevel(int level) { return level >= 1 && level <= 3; }

// The level must have passed isKnownLevel: 0 or 4 would read outside the table.
const LevelRules& rulesFor(int level) { return kLevelRules[level - 1]; }

}  // namespace

pmdEngine::pmdEngine() : vkCardsGameEngine(1, "notdef", CheckStart::ByDerivedClass) {
  pmdInitDeck();
  pmdInitVars();
  // Set after pmdInitVars, which writes some of the same fields. The 0 in partidas lasts until the
  // first pmdNewGame makes it 1, which also replaces maxStockTurns with the level's rule.
  level = 1;
  newLevel = 1;
  maxStockTurns = 2;
  partidas = 0;
  saveFilePath = vwUtil::vkuFormat("%s/game_Ketrolav2.dat", engine::FileUtils::instance().writablePath().c_str());
  cgeStartConversionCheck();
}

pmdEngine::~pmdEngine() { cgeStopConversionCheck(); }

void pmdEngine::pmdInitDeck() {
  for (int32_t suit = 0; suit < 4; ++suit) {
    for (int32_t value = 1; value <= 13; ++value) {
      Card& card = cards[static_cast<size_t>(13 * suit + value - 1)];
      card.suit = suit;
      card.value = value;
      card.color = (suit == 0 || suit == 2) ? 1 : 0;
      // The id equals the card's place in cards, which pmdNewGame relies on: suit 2, value 5 is
      // 30.
      card.id = 13 * suit + value - 1;
      card.faceDown = false;
      card.selected = false;
      card.place = PLACE_NONE;
    }
  }
}

void pmdEngine::pmdInitVars() {
  for (Card& card : cards) {
    card.place = PLACE_NONE;
    card.index = -1;
  }

  // Must be read before the pyramid and the removed cards are cleared below.
  const bool previousGameWon = pyramid[0].card == nullptr && removed.size() >= kSlotCount;
  bool runGoesOn = false;
  if (previousGameWon) {
    gameStarted = false;
    // A win continues the run only at an unchanged level: after winning game 3, partidas becomes 4
    // and pontosAcumulados is kept. Otherwise the run restarts at game 1 and the chosen level
    // takes effect.
    if (newLevel == level) {
      partidas += 1;
      runGoesOn = true;
    }
  }
  if (!runGoesOn) {
    partidas = 1;
    pontosAcumulados = 0;
    level = newLevel;
  }

  if (isKnownLevel(newLevel)) {
    maxStockTurns = rulesFor(newLevel).maxStockTurns;
    shufflesUsed = rulesFor(newLevel).shufflesUsed;
  }

  int32_t slot = 0;
  for (int32_t row = 1; row <= kRowCount; ++row) {
    for (int32_t column = 0; column < row; ++column, ++slot) {
      PyramidSlot& each = pyramid[static_cast<size_t>(slot)];
      each.card = nullptr;
      each.row = row;
      // The two slots lying on this one in the next row: slot 4 in row 3 is covered by 7 and 8.
      // For the last row these numbers point past the pyramid, so the row must be checked before
      // they are used.
      each.coverLeft = slot + row;
      each.coverRight = slot + row + 1;
    }
  }

  cardRemoved = false;
  stockTurns = 0;
  stock.clear();
  trash1.clear();
  trash2.clear();
  removed.clear();
  undoStack.clear();
  pontos = 0;
}

void pmdEngine::pmdNewGame() {
  gameStarted = false;
  cardRemoved = false;
  selectedCard = nullptr;
  pmdInitVars();

  // Each drawn id goes to the front of the deal sequence.
  std::array<int32_t, kCardCount> left{};
  for (int32_t id = 0; id < kCardCount; ++id) left[static_cast<size_t>(id)] = id;
  std::array<int32_t, kCardCount> sequence{};
  // Draws without repeats: each drawn id is taken out and the later ones move down. After drawing
  // 2 from 0, 1, 2, 3 the list holds 0, 1, 3. The sequence fills from its end, so the first id
  // drawn goes to the last pyramid slot.
  for (int drawn = 0; drawn < kCardCount; ++drawn) {
    const auto count = static_cast<uint32_t>(kCardCount - drawn);
    const uint32_t r = engine::Random::uniformBelow(count);
    const int32_t id = left[r];
    std::copy(left.begin() + r + 1, left.begin() + count, left.begin() + r);
    sequence[static_cast<size_t>(kCardCount - 1 - drawn)] = id;
    cards[static_cast<size_t>(id)].selected = false;
  }

  stock.reserve(kCardCount);
  for (int i = 0; i < kStockSize; ++i) {
    Card* card = &cards[static_cast<size_t>(sequence[static_cast<size_t>(i)])];
    card->index = i;
    card->place = PLACE_STOCK;
    stock.push_back(card);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Card* card = &cards[static_cast<size_t>(sequence[static_cast<size_t>(kStockSize + slot)])];
    pyramid[static_cast<size_t>(slot)].card = card;
    card->place = PLACE_PYRAMID;
    card->index = slot;
  }

  pmdFindHints();
  // Saved last, so the first snapshot holds the complete deal.
  pmdUndoSave();
}

// Unknown levels are ignored. Without apply the choice waits in newLevel until the next
// pmdInitVars; with it, the rules of the current game change at once.
void pmdEngine::pmdSetNewLevel(int newChoice, bool apply) {
  if (!isKnownLevel(newChoice)) return;
  newLevel = newChoice;
  if (!apply) return;
  level = newChoice;
  maxStockTurns = rulesFor(newChoice).maxStockTurns;
  shufflesUsed = rulesFor(newChoice).shufflesUsed;
}

// More than a query: on a win it also clears gameStarted.
bool pmdEngine::pmdCheckForVictory() {
  if (pyramid[0].card != nullptr || removed.size() < kSlotCount) return false;
  gameStarted = false;
  return true;
}

// Counts the cards lying on this one, 0 to 2, or gives -1 for a card outside the pyramid.
int pmdEngine::pmdAuxGetPyramidNumLocksForCard(Card* card) {
  if (!card || card->place != PLACE_PYRAMID || card->index < 0 || card->index >= kSlotCount) {
    engine::logText("\nErro\nInvalid input");
    return -1;
  }
  const PyramidSlot& slot = pyramid[static_cast<size_t>(card->index)];
  if (slot.row >= kRowCount) return 0;
  return (pyramid[static_cast<size_t>(slot.coverLeft)].card ? 1 : 0) +
         (pyramid[static_cast<size_t>(slot.coverRight)].card ? 1 : 0);
}

// A card under a single cover still counts as unlocked when the two pair and the cover itself is
// free, since they can go together: a 5 under a free 8 makes 13. Equal values pair as well.
bool pmdEngine::pmdAuxIsCardLocked(Card* card) {
  if (!card || card->place != PLACE_PYRAMID) return false;
  const int locks = pmdAuxGetPyramidNumLocksForCard(card);
  if (locks <= 0) return false;
  if (locks == 2) return true;
  const PyramidSlot& slot = pyramid[static_cast<size_t>(card->index)];
  Card* cover = pyramid[static_cast<size_t>(slot.coverLeft)].card;
  if (!cover) cover = pyramid[static_cast<size_t>(slot.coverRight)].card;
  const bool pairs = cover->value == card->value || cover->value + card->value == 13;
  return !(pairs && pmdAuxGetPyramidNumLocksForCard(cover) == 0);
}

char pmdEngine::pmdGetCardRep(Card card) { return cgenGetCardRep(card); }

std::string pmdEngine::pmdGetSuitRep(Card card) { return cgenGetSuitRep(card); }

void pmdEngine::pmdPrintGame() {}

long pmdEngine::pmdSolveCurrentGame() { return 0; }

/*
 * Lays hand-made tables into a game engine and checks that an engine's table is consistent. A
 * card's position is stored twice, in the slot or pile that points to it and in the card's own
 * place and index, so layTable writes both sides and tableInvariantProblem compares them. The
 * piles hold pointers into engine.cards and own nothing. The fixture class supplies an engine
 * built after the random generator was seeded.
 */
#include "tests/support/EngineFixture.h"

#include <stdexcept>

#include "platform/engine/Random.h"

namespace testsupport {
namespace {

// The order of both strings defines the card ids. Ten is written D, so "DD" is the ten of
// diamonds.
constexpr const char* kRanks = "A23456789DJQK";
constexpr const char* kSuits = "SHCD";

// The index is taken before the card is added, so it equals the card's position in the pile.
void putOnPile(std::vector<Card*>& pile, Card& card, int32_t place) {
  card.place = place;
  card.index = static_cast<int64_t>(pile.size());
  pile.push_back(&card);
}

std::optional<std::string> checkPile(const pmdEngine& engine, const std::vector<Card*>& pile, int32_t place,
                                     const char* name) {
  for (size_t i = 0; i < pile.size(); ++i) {
    const Card* card = pile[i];
    if (!card) return std::string(name) + " has an empty position " + std::to_string(i);
    // The pointer is compared with the deck's bounds before it is followed, so a stray one is
    // reported and not read.
    if (card < engine.cards.data() || card >= engine.cards.data() + engine.cards.size()) {
      return std::string(name) + " points outside the deck";
    }
    if (card->place != place || card->index != static_cast<int64_t>(i)) {
      return std::string(name) + " position " + std::to_string(i) + " holds card " + std::to_string(card->id) +
             " with place " + std::to_string(card->place) + " index " + std::to_string(card->index);
    }
  }
  return std::nullopt;
}

}  // namespace

// An id is suit position times 13 plus rank position: "8D" gives 3 * 13 + 7 = 46. Any other length
// or letter throws.
int cardId(const std::string& name) {
  const std::string ranks = kRanks;
  const std::string suits = kSuits;
  if (name.size() != 2 || ranks.find(name[0]) == std::string::npos || suits.find(name[1]) == std::string::npos) {
    throw std::invalid_argument("bad card name " + name);
  }
  return static_cast<int>(suits.find(name[1]) * 13 + ranks.find(name[0]));
}

void layTable(pmdEngine& engine, const TableLayout& layout) {
  // Level, run and counters stay as they are; only the table is replaced.
  for (Card& card : engine.cards) {
    card.selected = false;
    card.place = PLACE_NONE;
    card.index = -1;
  }
  for (PyramidSlot& slot : engine.pyramid) slot.card = nullptr;
  for (auto* pile : {&engine.stock, &engine.trash1, &engine.trash2, &engine.removed}) pile->clear();
  engine.undoStack.clear();
  engine.selectedCard = nullptr;
  std::vector<bool> placed(pmdEngine::kCardCount, false);
  const auto take = [&](const std::string& name) -> Card& {
    const int id = cardId(name);
    // A card can lie in one place only. The throw comes after the old table was cleared, so the
    // engine is then left partly laid.
    if (placed[static_cast<size_t>(id)]) throw std::invalid_argument("card laid twice: " + name);
    placed[static_cast<size_t>(id)] = true;
    return engine.cards[static_cast<size_t>(id)];
  };
  for (const auto& [slot, name] : layout.pyramid) {
    Card& card = take(name);
    card.place = PLACE_PYRAMID;
    card.index = slot;
    // at() throws for a slot outside the pyramid, negative ones included, since the cast turns
    // them into huge numbers.
    engine.pyramid.at(static_cast<size_t>(slot)).card = &card;
  }
  for (const auto& name : layout.stock) putOnPile(engine.stock, take(name), PLACE_STOCK);
  for (const auto& name : layout.trash1) putOnPile(engine.trash1, take(name), PLACE_TRASH1);
  for (const auto& name : layout.trash2) putOnPile(engine.trash2, take(name), PLACE_TRASH2);
  // Cards the layout does not name count as removed, so all of the deck is accounted for.
  for (Card& card : engine.cards) {
    if (!placed[static_cast<size_t>(card.id)]) putOnPile(engine.removed, card, PLACE_REMOVED);
  }
  engine.pontos = 0;
  engine.pontosAcumulados = 0;
  engine.cardRemoved = false;
  // Comes last, because hints must be found on the finished table.
  engine.pmdFindHints();
}

std::optional<std::string> tableInvariantProblem(const pmdEngine& engine) {
  std::vector<int> seen(pmdEngine::kCardCount, 0);
  for (int slot = 0; slot < pmdEngine::kSlotCount; ++slot) {
    const Card* card = engine.pyramid[static_cast<size_t>(slot)].card;
    if (!card) continue;
    if (card->place != PLACE_PYRAMID || card->index != slot) {
      return "slot " + std::to_string(slot) + " holds card " + std::to_string(card->id) + " with place " +
             std::to_string(card->place) + " index " + std::to_string(card->index);
    }
    ++seen[static_cast<size_t>(card->id)];
  }
  const struct {
    const std::vector<Card*>* pile;
    int32_t place;
    const char* name;
  } piles[] = {{&engine.stock, PLACE_STOCK, "stock"},
               {&engine.trash1, PLACE_TRASH1, "waste pile 1"},
               {&engine.trash2, PLACE_TRASH2, "waste pile 2"},
               {&engine.removed, PLACE_REMOVED, "removed pile"}};
  for (const auto& each : piles) {
    // The counting below follows each pointer and is reached only once checkPile has found them
    // all valid.
    if (auto problem = checkPile(engine, *each.pile, each.place, each.name)) return problem;
    for (const Card* card : *each.pile) ++seen[static_cast<size_t>(card->id)];
  }
  int selected = 0;
  for (const Card& card : engine.cards) {
    // A card with a place must be held exactly once; 0 means its place names a pile that lacks it,
    // 2 that it is held twice.
    const int expected = card.place == PLACE_NONE ? 0 : 1;
    if (seen[static_cast<size_t>(card.id)] != expected) {
      return "card " + std::to_string(card.id) + " is held " + std::to_string(seen[static_cast<size_t>(card.id)]) +
             " times";
    }
    if (card.selected) {
      ++selected;
      if (engine.selectedCard != &card) return "card " + std::to_string(card.id) + " is selected but not selectedCard";
    }
  }
  if (selected > 1) return "more than one card selected";
  if (engine.selectedCard && !engine.selectedCard->selected) return "selectedCard has no selected flag";
  return std::nullopt;
}

EngineFixture::EngineFixture(uint64_t seed) {
  engine::Random::seed(seed);
  engine_ = std::make_unique<pmdEngine>();
  engine_->cgeWaitForConversionCheck();
}

EngineFixture::~EngineFixture() {
  // The engine goes first, so it is gone before the shared generator is reset.
  engine_.reset();
  engine::Random::reset();
}

}  // namespace testsupport

// The hint list: every move playable now, pyramid pairs from the apex down,
// then waste kings, pyramid cards with waste tops, and the two waste tops.
#include "Classes/pmdEngine.h"
#include "platform/engine/Log.h"

#include <cstdio>

namespace {

constexpr int32_t kKing = 13;
constexpr int kRowCount = 7;

bool makesPair(const Card& a, const Card& b) { return a.value == b.value || a.value + b.value == 13; }

// What the pair search needs to know of one slot, worked out once per search.
struct SlotView {
  Card* card = nullptr;
  int locks = 0;
  bool free = false;
  bool freeKing = false;
};

}  // namespace

void pmdEngine::appendHintUnlessDuplicate(Card* a, Card* b) {
  for (const HINTS& hint : hints) {
    if ((hint.cardA == a && hint.cardB == b) || (hint.cardA == b && hint.cardB == a)) return;
  }
  hints.push_back(HINTS{a, b});
}

void pmdEngine::pmdHintAdd(Card* a, Card* b) { appendHintUnlessDuplicate(a, b); }

void pmdEngine::fillPyramidHints() {
  std::array<SlotView, kSlotCount> view{};
  for (int s = 0; s < kSlotCount; ++s) {
    Card* card = pyramid[static_cast<size_t>(s)].card;
    if (!card) continue;
    if (card->place != PLACE_PYRAMID) {
      engine::logText("\nErro\nInvalid input");
      continue;
    }
    SlotView& each = view[static_cast<size_t>(s)];
    each.card = card;
    const PyramidSlot& slot = pyramid[static_cast<size_t>(s)];
    if (slot.row < kRowCount) {
      each.locks = (pyramid[static_cast<size_t>(slot.coverLeft)].card ? 1 : 0) +
                   (pyramid[static_cast<size_t>(slot.coverRight)].card ? 1 : 0);
    }
    each.free = each.locks == 0;
    each.freeKing = each.free && card->value == kKing;
  }

  std::array<int, kSlotCount> occupied{};
  int occupiedCount = 0;
  for (int s = 0; s < kSlotCount; ++s) {
    if (view[static_cast<size_t>(s)].card) occupied[static_cast<size_t>(occupiedCount++)] = s;
  }
  const auto covers = [this](int coverer, int covered) {
    const PyramidSlot& slot = pyramid[static_cast<size_t>(covered)];
    return slot.row < kRowCount && (slot.coverLeft == coverer || slot.coverRight == coverer);
  };

  // Every ordered pair (i, j) of occupied slots, as the rule reads; a pair
  // met again as (j, i) repeats what (i, j) found, so only j > i is visited,
  // and a free king at i gives the same hint for every j.
  for (int x = 0; x < occupiedCount; ++x) {
    const int i = occupied[static_cast<size_t>(x)];
    const SlotView& a = view[static_cast<size_t>(i)];
    if (a.freeKing) {
      if (occupiedCount > 1) appendHintUnlessDuplicate(a.card, a.card);
      continue;
    }
    for (int y = x + 1; y < occupiedCount; ++y) {
      const int j = occupied[static_cast<size_t>(y)];
      const SlotView& b = view[static_cast<size_t>(j)];
      if (b.freeKing) {
        appendHintUnlessDuplicate(b.card, b.card);
      } else if (!makesPair(*a.card, *b.card)) {
        continue;
      } else if ((a.free && b.free) || (a.free && b.locks == 1 && covers(i, j)) ||
                 (b.free && a.locks == 1 && covers(j, i))) {
        hints.push_back(HINTS{a.card, b.card});  // (i, j) is met once: never a duplicate
      }
    }
  }
}

void pmdEngine::fillTrashHints() {
  Card* top1 = trash1.empty() ? nullptr : trash1.back();
  Card* top2 = trash2.empty() ? nullptr : trash2.back();
  if (top1 && top1->value == kKing) appendHintUnlessDuplicate(top1, top1);
  if (top2 && top2->value == kKing) appendHintUnlessDuplicate(top2, top2);

  for (int s = 0; s < kSlotCount; ++s) {
    Card* card = pyramid[static_cast<size_t>(s)].card;
    if (!card) continue;
    if (card->place != PLACE_PYRAMID) {
      engine::logText("\nErro\nInvalid input");
      continue;
    }
    const PyramidSlot& slot = pyramid[static_cast<size_t>(s)];
    const bool free = slot.row >= kRowCount || (!pyramid[static_cast<size_t>(slot.coverLeft)].card &&
                                                !pyramid[static_cast<size_t>(slot.coverRight)].card);
    if (!free || card->value == kKing) continue;
    for (Card* top : {top1, top2}) {
      if (top && top->value != kKing && makesPair(*card, *top)) appendHintUnlessDuplicate(card, top);
    }
  }

  if (top1 && top2 && top1->value != kKing && top2->value != kKing && makesPair(*top1, *top2)) {
    appendHintUnlessDuplicate(top1, top2);
  }
}

long pmdEngine::pmdFindHints() {
  hints.clear();
  fillPyramidHints();
  fillTrashHints();
  pmdHintsFindClickHints();
  return static_cast<long>(hints.size());
}

void pmdEngine::pmdHintsFindClickHints() {
  clickHints.clear();
  if (!selectedCard) return;
  for (const HINTS& hint : hints) {
    if (hint.cardA == selectedCard) {
      clickHints.push_back(hint.cardB);
    } else if (hint.cardB == selectedCard) {
      clickHints.push_back(hint.cardA);
    }
  }
}

// Proofs that a position is lost, short of searching it.
#include "solver/pmdSolverSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "solver/pmdSolverBits.h"

using namespace pmdSolverBits;

bool pmdSolverSearch::hasPartner(int local, uint64_t reachable, const State& state) const {
  const auto l = static_cast<size_t>(local);
  if (localValue_[l] == kKing || (state.pyramid & localPyramidPartners_[l])) return true;
  // With the stock's top in play a waste card meets the stock cards above it.
  if (rules_.stockTopPlayable) return (reachable & localLocalPartners_[l]) != 0;
  // On the last pass two cards of one waste pile never meet.
  const Layout& layout = layouts_[state.layout];
  const uint64_t otherPile = layout.pileCards[0] & bit64(local) ? layout.pileCards[1] : layout.pileCards[0];
  return (reachable & localLocalPartners_[l] & otherPile) != 0;
}

uint64_t pmdSolverSearch::reachableLocals(const State& state) const {
  uint64_t reachable = allLocal_ & ~state.gone;
  const Layout& layout = layouts_[state.layout];
  if (layout.rebuildsLeft > 0) return reachable;  // a rebuild brings every card back
  for (bool buried = true; buried;) {
    buried = false;
    for (size_t p = 0; p < 2; ++p) {
      const auto& cards = layout.pile[p];
      for (int k = layout.dealt[p][state.turned] - 1; k > 0; --k) {
        const uint8_t local = cards[static_cast<size_t>(k)];
        if (!(reachable & bit64(local)) || hasPartner(local, reachable, state)) continue;
        // It stays for good, and so does everything under it.
        for (int below = 0; below < k; ++below) {
          const uint64_t card = bit64(cards[static_cast<size_t>(below)]);
          if (reachable & card) {
            reachable &= ~card;
            buried = true;
          }
        }
        break;
      }
    }
  }
  return reachable;
}

int pmdSolverSearch::pairsWithin(size_t pairClass, uint32_t pyramid) const {
  size_t subset = 0;
  size_t k = 0;
  for (uint32_t left = classSlots_[pairClass]; left; left &= left - 1, ++k) {
    if (pyramid & (left & (~left + 1))) subset |= size_t{1} << k;
  }
  return classPairs_[pairClass][subset];
}

namespace {

// Whether a class can pair off its leavers: with `cards` pyramid cards of
// which at least `lowest` need a waste card, and a leavers from waste pile 1
// and b from pile 2, the b that work for any a in a0..a1, as bits.
struct PairOffTable {
  using Row = std::array<std::array<uint16_t, 9>, 9>;  // [a0][a1] -> bits of b
  std::array<std::array<Row, 9>, 9> rows{};            // [cards][lowest]

  static const PairOffTable& instance() {
    static const PairOffTable table;
    return table;
  }

 private:
  PairOffTable() {
    for (int cards = 0; cards <= 8; ++cards) {
      for (int lowest = 0; lowest <= cards; ++lowest) {
        for (int a0 = 0; a0 <= 8; ++a0) {
          uint16_t bits = 0;
          for (int a1 = a0; a1 <= 8; ++a1) {
            for (int b = 0; b <= 8; ++b) {
              const bool fits =
                  (cards + a1 + b) % 2 == 0 && std::max(std::abs(a1 - b), lowest) <= std::min(a1 + b, cards);
              if (fits) bits |= static_cast<uint16_t>(1u << b);
            }
            rows[static_cast<size_t>(cards)][static_cast<size_t>(lowest)][static_cast<size_t>(a0)][static_cast<size_t>(a1)] = bits;
          }
        }
      }
    }
  }
};

}  // namespace

bool pmdSolverSearch::splitsCanClear(const State& state) const {
  // On the last pass a waste pile only loses cards from its top, so of the
  // cards it holds now some stay at its bottom and all those above them leave
  // (cards still to come may stay or leave as wished). Within a class the
  // leavers pair off: pyramid cards among themselves where they can, the rest
  // with waste cards, waste cards with waste cards of the other pile. No split
  // of the piles that lets every class pair off means no win.
  const Layout& layout = layouts_[state.layout];
  std::array<std::array<uint8_t, 52>, 2> kinds;  // pile cards out now, bottom first
  std::array<int, 2> left{};
  std::array<std::array<int, 7>, 2> toCome{};
  for (size_t p = 0; p < 2; ++p) {
    const int out = layout.dealt[p][state.turned];
    for (int k = 0; k < out; ++k) {
      const uint8_t local = layout.pile[p][static_cast<size_t>(k)];
      if (!(state.gone & bit64(local))) kinds[p][static_cast<size_t>(left[p]++)] = localKind_[local];
    }
    for (size_t k = static_cast<size_t>(out); k < layout.pile[p].size(); ++k) ++toCome[p][layout.kinds[p][k]];
  }
  std::array<const PairOffTable::Row*, 7> pairOff{};
  for (size_t c = 1; c <= 6; ++c) {
    const uint32_t inPyramid = state.pyramid & classSlots_[c];
    const int cards = countBits(inPyramid);
    pairOff[c] = &PairOffTable::instance().rows[static_cast<size_t>(cards)][static_cast<size_t>(cards - 2 * pairsWithin(c, inPyramid))];
  }
  // For pile 2, which numbers of cards kept at its bottom leave b cards of
  // each class above them.
  std::array<std::array<uint64_t, 9>, 7> keptFor{};
  std::array<int, 7> above{};
  const auto keepsBetween = [](int low, int high) {  // bits low..high
    return (high >= 63 ? ~uint64_t{0} : (uint64_t{2} << high) - 1) & ~((uint64_t{1} << low) - 1);
  };
  std::array<int, 7> highestKeep;
  highestKeep.fill(left[1]);
  for (int k = left[1] - 1; k >= 0; --k) {
    const size_t c = kinds[1][static_cast<size_t>(k)];
    // Keeping k + 1 .. highestKeep cards leaves above[c] cards of the class above.
    keptFor[c][static_cast<size_t>(std::min(8, above[c]))] |= keepsBetween(k + 1, highestKeep[c]);
    ++above[c];
    highestKeep[c] = k;
  }
  for (size_t c = 1; c <= 6; ++c) keptFor[c][static_cast<size_t>(std::min(8, above[c]))] |= keepsBetween(0, highestKeep[c]);
  const uint64_t anyKept = keepsBetween(0, left[1]);
  above = {};
  for (int keep0 = left[0]; keep0 >= 0; --keep0) {
    if (keep0 < left[0]) ++above[kinds[0][static_cast<size_t>(keep0)]];
    uint64_t kept = anyKept;
    for (size_t c = 1; c <= 6 && kept; ++c) {
      const int a = std::min(8, above[c]);
      uint32_t bits = (*pairOff[c])[static_cast<size_t>(a)][static_cast<size_t>(std::min(8, a + toCome[0][c]))];
      // Cards still to come onto pile 2 may join the leavers.
      for (int more = 0, widened = static_cast<int>(bits); more < toCome[1][c]; ++more) {
        widened >>= 1;
        bits |= static_cast<uint32_t>(widened);
      }
      uint64_t fitting = 0;
      for (; bits; bits &= bits - 1) fitting |= keptFor[c][static_cast<size_t>(std::countr_zero(bits))];
      kept &= fitting;
    }
    if (kept) return true;
  }
  return false;
}

bool pmdSolverSearch::strandsACard(const State& state, uint64_t reachable) const {
  const uint64_t inPlay = allLocal_ & ~state.gone;
  if (layouts_[state.layout].rebuildsLeft == 0 && reachable != inPlay) return true;  // buried for good
  for (uint64_t left = inPlay; left; left &= left - 1) {
    const int local = std::countr_zero(left);
    const auto l = static_cast<size_t>(local);
    if (localValue_[l] != kKing && !(state.pyramid & localPyramidPartners_[l]) && !(inPlay & localLocalPartners_[l])) {
      return true;
    }
  }
  return false;
}

bool pmdSolverSearch::isHopeless(const State& state) const {
  if (!proofsHold_) return false;
  // Every pyramid card of a class {v, 13 - v} needs a partner of its class: one
  // of the class's pyramid cards it can ever meet, or a distinct stock or waste
  // card that can still be played.
  const uint64_t reachable = reachableLocals(state);
  if (allCards_ && strandsACard(state, reachable)) return true;
  for (size_t c = 1; c <= 6; ++c) {
    const uint32_t inPyramid = state.pyramid & classSlots_[c];
    if (!inPyramid) continue;
    const int pairs = pairsWithin(c, inPyramid);
    const int cards = countBits(inPyramid);
    const int locals = countBits(reachable & classLocals_[c]);
    if (rules_.equalValuesPair) {
      if (cards - 2 * pairs > locals) return true;
      continue;
    }
    // Classic: v pairs only with 13 - v, so each side needs cards of the other.
    const int lowCards = countBits(inPyramid & classLowSlots_[c]);
    const int lowLocals = countBits(reachable & classLowLocals_[c]);
    if (lowCards - pairs > locals - lowLocals || cards - lowCards - pairs > lowLocals) return true;
  }
  // The dearer test, where the order of the waste piles tells.
  const Layout& layout = layouts_[state.layout];
  return layout.rebuildsLeft == 0 && rules_.equalValuesPair && rules_.wastePiles == 2 && !splitsCanClear(state);
}

bool pmdSolverSearch::pyramidLostWithCardsAtHand(const State& state) const {
  // Cards at hand, counted by the kind they pair with: four bits per kind.
  constexpr int kKinds = 14;
  std::array<uint8_t, kKinds> atHand{};
  for (uint64_t left = allLocal_ & ~state.gone; left; left &= left - 1) {
    const int value = localValue_[static_cast<size_t>(std::countr_zero(left))];
    if (value != kKing) ++atHand[static_cast<size_t>(rules_.equalValuesPair ? classOf(value) : value)];
  }
  const auto partnerKind = [this](int value) { return rules_.equalValuesPair ? classOf(value) : 13 - value; };
  struct Position {
    uint32_t pyramid;
    std::array<uint8_t, kKinds> atHand;
  };
  // Up to 8 cards of a class (4 bits each), or 4 of a value in the classic game (3 bits).
  const int kinds = rules_.equalValuesPair ? 6 : 12;
  const int bits = rules_.equalValuesPair ? 4 : 3;
  const auto keyOf = [kinds, bits](const Position& p) {
    uint64_t key = p.pyramid;
    for (int kind = 1; kind <= kinds; ++kind) key = key << bits | p.atHand[static_cast<size_t>(kind)];
    return key;
  };
  constexpr size_t kBound = 200000;
  std::unordered_map<uint64_t, bool> seen;
  std::vector<Position> stack{{state.pyramid, atHand}};
  seen.emplace(keyOf(stack.back()), true);
  while (!stack.empty()) {
    const Position at = stack.back();
    stack.pop_back();
    if (at.pyramid == 0) return false;
    const uint32_t free = freeSlots(at.pyramid);
    const auto visit = [&](Position next) {
      if (seen.size() < kBound && seen.emplace(keyOf(next), true).second) stack.push_back(next);
    };
    if (const uint32_t kings = free & kingSlots_) {
      visit({at.pyramid & ~(kings & (~kings + 1)), at.atHand});
      continue;
    }
    for (uint32_t left = at.pyramid; left; left &= left - 1) {
      const int slot = std::countr_zero(left);
      const auto s = static_cast<size_t>(slot);
      const uint32_t onIt = at.pyramid & coveredBy_[s];
      if (!onIt) {
        const auto kind = static_cast<size_t>(partnerKind(slotValue_[s]));
        if (at.atHand[kind] > 0) {
          Position next{at.pyramid & ~bit32(slot), at.atHand};
          --next.atHand[kind];
          visit(next);
        }
        for (uint32_t partners = pyramidPartners_[s] & free & ~((bit32(slot) << 1) - 1); partners;
             partners &= partners - 1) {
          visit({at.pyramid & ~bit32(slot) & ~(partners & (~partners + 1)), at.atHand});
        }
      } else if (countBits(onIt) == 1 && (free & onIt) && (pyramidPartners_[s] & onIt)) {
        visit({at.pyramid & ~bit32(slot) & ~onIt, at.atHand});
      }
    }
  }
  return seen.size() < kBound;
}


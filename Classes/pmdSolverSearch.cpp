#include "Classes/pmdSolverSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr int kKing = 13;
constexpr uint32_t kMaxLayouts = uint32_t{1} << 29;  // what the key holds

constexpr uint32_t bit32(int n) { return uint32_t{1} << n; }
constexpr uint64_t bit64(int n) { return uint64_t{1} << n; }

// The pair class of a value: 1..6 for v and 13 - v, 0 for a king.
constexpr int classOf(int value) { return value == kKing ? 0 : std::min(value, 13 - value); }

int highestSlot(uint32_t mask) { return 31 - std::countl_zero(mask); }

// std::popcount turns into a library call unless the build targets a
// processor with the instruction; a few shifts are quicker than that call.
inline int countBits(uint64_t x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

}  // namespace

pmdSolverSearch::pmdSolverSearch(const pmdSolverTable& table, const pmdSolverRules& rules, size_t byteLimit,
                                 uint64_t coarseLookAfter)
    : rules_(rules), byteLimit_(byteLimit), coarseLookAfter_(coarseLookAfter), seen_(byteLimit) {
  prepareGeometry();
  readTable(table);
  preparePartners();
}

void pmdSolverSearch::prepareGeometry() {
  for (int slot = 0, row = 1; row <= 7; ++row) {
    for (int k = 0; k < row; ++k, ++slot) {
      coveredBy_[static_cast<size_t>(slot)] = row < 7 ? bit32(slot + row) | bit32(slot + row + 1) : 0;
    }
  }
}

void pmdSolverSearch::readTable(const pmdSolverTable& table) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int id = table.pyramid[static_cast<size_t>(slot)];
    slotCard_[static_cast<size_t>(slot)] = id;
    slotValue_[static_cast<size_t>(slot)] = id == pmdSolverTable::kNoCard ? 0 : pmdSolverTable::valueOf(id);
    if (id == pmdSolverTable::kNoCard) continue;
    root_.pyramid |= bit32(slot);
    if (slotValue_[static_cast<size_t>(slot)] == kKing) kingSlots_ |= bit32(slot);
  }

  const auto addLocal = [this](int id) {
    const auto local = static_cast<uint8_t>(localCard_.size());
    localCard_.push_back(id);
    localValue_.push_back(pmdSolverTable::valueOf(id));
    const int value = localValue_.back();
    localKind_.push_back(static_cast<uint8_t>(rules_.equalValuesPair ? classOf(value) : value));
    allLocal_ |= bit64(local);
    return local;
  };
  std::array<std::vector<uint8_t>, 2> base;
  for (int id : table.trash1) base[0].push_back(addLocal(id));
  for (int id : table.trash2) base[1].push_back(addLocal(id));
  std::vector<uint8_t> turnOrder;
  for (auto it = table.stock.rbegin(); it != table.stock.rend(); ++it) turnOrder.push_back(addLocal(*it));

  layouts_.push_back(makeLayout(std::move(base), std::move(turnOrder), table.rebuildsLeft));
  layoutBytes_ += layoutCost(layouts_.back());
  root_.layout = 0;
}

void pmdSolverSearch::preparePartners() {
  // below[s]: every slot that must leave before s is free (its covers, theirs, ...).
  std::array<uint32_t, kSlots> below{};
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    uint32_t cone = coveredBy_[static_cast<size_t>(slot)];
    for (uint32_t covers = cone; covers; covers &= covers - 1) {
      cone |= below[static_cast<size_t>(std::countr_zero(covers))];
    }
    below[static_cast<size_t>(slot)] = cone;
  }
  const size_t locals = localValue_.size();
  localPyramidPartners_.assign(locals, 0);
  localLocalPartners_.assign(locals, 0);
  for (int s = 0; s < kSlots; ++s) {
    if (!(root_.pyramid & bit32(s))) continue;
    const int value = slotValue_[static_cast<size_t>(s)];
    for (int t = 0; t < kSlots; ++t) {
      if (t == s || !(root_.pyramid & bit32(t)) || !rules_.pairs(value, slotValue_[static_cast<size_t>(t)])) continue;
      // A card pairs with one in its cone only when that one covers it directly.
      const bool tUnderS = (below[static_cast<size_t>(t)] & bit32(s)) != 0;
      const bool sUnderT = (below[static_cast<size_t>(s)] & bit32(t)) != 0;
      const bool direct = (coveredBy_[static_cast<size_t>(s)] & bit32(t)) || (coveredBy_[static_cast<size_t>(t)] & bit32(s));
      if ((tUnderS || sUnderT) && !direct) continue;
      pyramidPartners_[static_cast<size_t>(s)] |= bit32(t);
    }
    for (size_t l = 0; l < locals; ++l) {
      if (rules_.pairs(value, localValue_[l])) localPyramidPartners_[l] |= bit32(s);
    }
    const auto pairClass = static_cast<size_t>(classOf(value));
    classSlots_[pairClass] |= bit32(s);
    if (value == static_cast<int>(pairClass)) classLowSlots_[pairClass] |= bit32(s);
  }
  for (size_t l = 0; l < locals; ++l) {
    for (size_t m = 0; m < locals; ++m) {
      if (m != l && rules_.pairs(localValue_[l], localValue_[m])) localLocalPartners_[l] |= bit64(static_cast<int>(m));
    }
    const auto pairClass = static_cast<size_t>(classOf(localValue_[l]));
    classLocals_[pairClass] |= bit64(static_cast<int>(l));
    if (localValue_[l] == static_cast<int>(pairClass)) classLowLocals_[pairClass] |= bit64(static_cast<int>(l));
  }
  // The most pairs each subset of a class's pyramid cards can make among
  // themselves (subsets numbered by the class's slots in increasing order).
  for (size_t c = 1; c <= 6; ++c) {
    std::vector<int> slots;
    for (uint32_t left = classSlots_[c]; left; left &= left - 1) slots.push_back(std::countr_zero(left));
    const size_t count = slots.size();
    auto& pairs = classPairs_[c];
    pairs.assign(size_t{1} << count, 0);
    for (size_t subset = 1; subset < pairs.size(); ++subset) {
      const size_t first = static_cast<size_t>(std::countr_zero(subset));
      const size_t rest = subset & ~(size_t{1} << first);
      int best = pairs[rest];
      for (size_t k = first + 1; k < count; ++k) {
        if ((rest & (size_t{1} << k)) &&
            (pyramidPartners_[static_cast<size_t>(slots[first])] & bit32(slots[k]))) {
          best = std::max(best, 1 + pairs[rest & ~(size_t{1} << k)]);
        }
      }
      pairs[subset] = static_cast<int8_t>(best);
    }
  }
}

pmdSolverSearch::Layout pmdSolverSearch::makeLayout(std::array<std::vector<uint8_t>, 2> base,
                                                    std::vector<uint8_t> turnOrder, int rebuildsLeft) {
  Layout layout;
  layout.rebuildsLeft = rebuildsLeft;
  layout.pile = std::move(base);
  const auto piles = static_cast<size_t>(rules_.wastePiles);
  for (size_t p = 0; p < 2; ++p) layout.dealt[p].push_back(static_cast<uint8_t>(layout.pile[p].size()));
  for (size_t j = 0; j < turnOrder.size(); ++j) {
    layout.pile[j % piles].push_back(turnOrder[j]);
    for (size_t p = 0; p < 2; ++p) layout.dealt[p].push_back(static_cast<uint8_t>(layout.pile[p].size()));
  }
  std::string kinds(1, static_cast<char>(rebuildsLeft));
  for (size_t p = 0; p < 2; ++p) {
    kinds += static_cast<char>(layout.pile[p].size());
    kinds += static_cast<char>(layout.dealt[p][0]);
    for (const uint8_t local : layout.pile[p]) {
      layout.pileCards[p] |= bit64(local);
      layout.kinds[p].push_back(localKind_[local]);
      kinds += static_cast<char>(localKind_[local]);
    }
  }
  // Layouts that show the same kinds of card in the same places play alike.
  layout.kindId = kindIds_.emplace(std::move(kinds), static_cast<uint32_t>(kindIds_.size())).first->second;
  layout.turnOrder = std::move(turnOrder);
  return layout;
}

size_t pmdSolverSearch::layoutCost(const Layout& layout) const {
  return sizeof(Layout) + 4 * layout.turnOrder.size() + 160;
}

int pmdSolverSearch::topOf(const State& state, int pile) const {
  const Layout& layout = layouts_[state.layout];
  const auto& cards = layout.pile[static_cast<size_t>(pile)];
  for (int k = layout.dealt[static_cast<size_t>(pile)][state.turned]; k > 0; --k) {
    const uint8_t local = cards[static_cast<size_t>(k - 1)];
    if (!(state.gone & bit64(local))) return local;
  }
  return kNone;
}

uint32_t pmdSolverSearch::freeSlots(uint32_t pyramid) const {
  uint32_t free = 0;
  for (uint32_t left = pyramid; left; left &= left - 1) {
    const int slot = std::countr_zero(left);
    if (!(pyramid & coveredBy_[static_cast<size_t>(slot)])) free |= bit32(slot);
  }
  return free;
}

bool pmdSolverSearch::hasPartner(int local, uint64_t reachable, const State& state) const {
  const auto l = static_cast<size_t>(local);
  if (localValue_[l] == kKing || (state.pyramid & localPyramidPartners_[l])) return true;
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

bool pmdSolverSearch::endgameCanClear(const State& state) const {
  // The stock is spent on the last pass: each waste pile can only lose cards
  // from its top, so some number of cards stays at the bottom of each and all
  // the others leave with the pyramid. Within a class the leavers pair off:
  // pyramid cards among themselves where they can, the rest with waste cards,
  // and waste cards with waste cards of the other pile. No split of the piles
  // that lets every class pair off means no win.
  const Layout& layout = layouts_[state.layout];
  std::array<std::array<uint8_t, 28>, 2> kinds{};  // pile cards left, bottom first
  std::array<int, 2> left{};
  for (size_t p = 0; p < 2; ++p) {
    for (int k = 0; k < layout.dealt[p][state.turned]; ++k) {
      const uint8_t local = layout.pile[p][static_cast<size_t>(k)];
      if (!(state.gone & bit64(local))) kinds[p][static_cast<size_t>(left[p]++)] = localKind_[local];
    }
  }
  std::array<int, 7> cards{};
  std::array<int, 7> lowest{};  // fewest pyramid cards of the class that need a waste card
  for (size_t c = 1; c <= 6; ++c) {
    const uint32_t inPyramid = state.pyramid & classSlots_[c];
    cards[c] = countBits(inPyramid);
    lowest[c] = cards[c] - 2 * pairsWithin(c, inPyramid);
  }
  // Leaving cards of each class above a split, pile 0 and pile 1.
  std::array<std::array<int, 7>, 2> above{};
  for (int keep0 = left[0]; keep0 >= 0; --keep0) {
    if (keep0 < left[0]) ++above[0][kinds[0][static_cast<size_t>(keep0)]];
    above[1] = {};
    for (int keep1 = left[1]; keep1 >= 0; --keep1) {
      if (keep1 < left[1]) ++above[1][kinds[1][static_cast<size_t>(keep1)]];
      bool fits = true;
      for (size_t c = 1; c <= 6 && fits; ++c) {
        const int a = above[0][c];
        const int b = above[1][c];
        const int low = std::max(std::abs(a - b), lowest[c]);
        const int high = std::min(a + b, cards[c]);
        fits = (cards[c] + a + b) % 2 == 0 && low <= high;
      }
      if (fits) return true;
    }
  }
  return false;
}

bool pmdSolverSearch::isHopeless(const State& state) const {
  // Every pyramid card of a class {v, 13 - v} needs a partner of its class: one
  // of the class's pyramid cards it can ever meet, or a distinct stock or waste
  // card that can still be played.
  const Layout& layout = layouts_[state.layout];
  if (layout.rebuildsLeft == 0 && state.turned == layout.turnOrder.size() && rules_.equalValuesPair &&
      rules_.wastePiles == 2 && !endgameCanClear(state)) {
    return true;
  }
  const uint64_t reachable = reachableLocals(state);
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
  return false;
}

uint64_t pmdSolverSearch::canonicalGone(const State& state) const {
  // Within a pass the piles' future is fixed, and cards of one kind pair alike:
  // two positions whose piles show the same kinds in the same order are one
  // position. Each pile's cards left are replaced by the lowest cards of the
  // pile that show the same kinds, and named by their place in the layout.
  const Layout& layout = layouts_[state.layout];
  uint64_t gone = 0;
  for (size_t p = 0, first = 0; p < 2; first += layout.pile[p].size(), ++p) {
    const uint8_t* cards = layout.pile[p].data();
    const uint8_t* kinds = layout.kinds[p].data();
    const int out = layout.dealt[p][state.turned];
    int lowest = 0;  // never past k: the card at k itself shows its kind
    for (int k = 0; k < out; ++k) {
      if (state.gone & bit64(cards[k])) continue;
      while (kinds[lowest] != kinds[k]) gone |= bit64(static_cast<int>(first) + lowest++);
      ++lowest;
    }
    while (lowest < out) gone |= bit64(static_cast<int>(first) + lowest++);
  }
  return gone;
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

pmdSolverTranspositionTable::Key pmdSolverSearch::keyOf(const State& state) const {
  return {uint64_t{state.pyramid} | uint64_t{state.turned} << 28 | uint64_t{layouts_[state.layout].kindId} << 34 | bit64(63),
          canonicalGone(state)};
}

void pmdSolverSearch::listSteps(const State& state) {
  const uint32_t pyramid = state.pyramid;
  const uint32_t free = freeSlots(pyramid);
  // A free pyramid king goes at once: it pairs with nothing and removing it
  // only frees cards (a stock turn onto empty piles covers nothing).
  if (const uint32_t kings = free & kingSlots_) {
    steps_.push_back({kKingPyramid, static_cast<int8_t>(std::countr_zero(kings)), 0});
    return;
  }
  const Layout& layout = layouts_[state.layout];
  const std::array<int, 2> top = {topOf(state, 0), rules_.wastePiles > 1 ? topOf(state, 1) : kNone};
  const auto topValue = [&](int pile) { return localValue_[static_cast<size_t>(top[static_cast<size_t>(pile)])]; };
  // On the last pass a waste king only hides the card below it. Before a
  // rebuild it is a real choice: it changes the order of the rebuilt stock.
  if (layout.rebuildsLeft == 0) {
    for (int pile = 0; pile < 2; ++pile) {
      if (top[static_cast<size_t>(pile)] != kNone && topValue(pile) == kKing) {
        steps_.push_back({kKingWaste, static_cast<int8_t>(pile), 0});
        return;
      }
    }
  }
  const auto value = [this](int slot) { return slotValue_[static_cast<size_t>(slot)]; };
  if (listForcedPair(state, free, top)) return;

  // A covered card with the one card covering it; then two free cards; the
  // bottom rows first.
  for (uint32_t covered = pyramid & ~free; covered; covered &= ~bit32(highestSlot(covered))) {
    const int slot = highestSlot(covered);
    const uint32_t covers = pyramid & coveredBy_[static_cast<size_t>(slot)];
    if (countBits(covers) != 1) continue;
    const int cover = std::countr_zero(covers);
    if ((free & covers) && rules_.pairs(value(slot), value(cover))) {
      steps_.push_back({kPairPyramid, static_cast<int8_t>(cover), static_cast<int8_t>(slot)});
    }
  }
  for (uint32_t outer = free; outer; outer &= ~bit32(highestSlot(outer))) {
    const int a = highestSlot(outer);
    for (uint32_t inner = outer & ~bit32(a); inner; inner &= ~bit32(highestSlot(inner))) {
      const int b = highestSlot(inner);
      if (rules_.pairs(value(a), value(b))) {
        steps_.push_back({kPairPyramid, static_cast<int8_t>(a), static_cast<int8_t>(b)});
      }
    }
  }
  for (uint32_t outer = free; outer; outer &= ~bit32(highestSlot(outer))) {
    const int slot = highestSlot(outer);
    for (int pile = 0; pile < 2; ++pile) {
      if (top[static_cast<size_t>(pile)] != kNone && rules_.pairs(value(slot), topValue(pile))) {
        steps_.push_back({kPairPyramidWaste, static_cast<int8_t>(slot), static_cast<int8_t>(pile)});
      }
    }
  }
  if (top[0] != kNone && top[1] != kNone && rules_.pairs(topValue(0), topValue(1))) {
    steps_.push_back({kPairWaste, 0, 1});
  }
  for (int pile = 0; pile < 2; ++pile) {
    if (top[static_cast<size_t>(pile)] != kNone && topValue(pile) == kKing) {
      steps_.push_back({kKingWaste, static_cast<int8_t>(pile), 0});
    }
  }
  if (state.turned < layout.turnOrder.size()) {
    steps_.push_back({kTurn, 0, 0});
  } else if (layout.rebuildsLeft > 0 && (top[0] != kNone || top[1] != kNone)) {
    // Rebuilding from two empty piles would only spend the rebuild.
    steps_.push_back({kRebuild, 0, 0});
  }
}

bool pmdSolverSearch::listForcedPair(const State& state, uint32_t free, const std::array<int, 2>& top) {
  const Layout& layout = layouts_[state.layout];
  const bool lastPass = layout.rebuildsLeft == 0;
  const uint64_t inPlay = allLocal_ & ~state.gone;
  const auto classOfTop = [&](int pile) {
    return static_cast<size_t>(classOf(localValue_[static_cast<size_t>(top[static_cast<size_t>(pile)])]));
  };
  for (size_t c = 1; c <= 6; ++c) {
    const uint32_t inPyramid = state.pyramid & classSlots_[c];
    const uint64_t locals = inPlay & classLocals_[c];
    if (countBits(inPyramid) + countBits(locals) != 2) continue;
    // The last two cards of a class can only ever leave together: taking them
    // as soon as they can be taken loses nothing. Before a rebuild a waste card
    // is a different matter, as it shapes the rebuilt stock.
    if (countBits(inPyramid) == 2) {
      const int a = highestSlot(inPyramid);
      const int b = std::countr_zero(inPyramid);
      const bool bothFree = (free & inPyramid) == inPyramid;
      const bool aOnB = (free & bit32(a)) && (state.pyramid & coveredBy_[static_cast<size_t>(b)]) == bit32(a);
      if ((bothFree || aOnB) && rules_.pairs(slotValue_[static_cast<size_t>(a)], slotValue_[static_cast<size_t>(b)])) {
        steps_.push_back({kPairPyramid, static_cast<int8_t>(a), static_cast<int8_t>(b)});
        return true;
      }
      continue;
    }
    if (!lastPass) continue;
    for (int pile = 0; pile < 2; ++pile) {
      const int local = top[static_cast<size_t>(pile)];
      if (local == kNone || !(locals & bit64(local))) continue;
      if (inPyramid && (free & inPyramid) && rules_.pairs(slotValue_[static_cast<size_t>(std::countr_zero(inPyramid))],
                                                           localValue_[static_cast<size_t>(local)])) {
        steps_.push_back({kPairPyramidWaste, static_cast<int8_t>(std::countr_zero(inPyramid)), static_cast<int8_t>(pile)});
        return true;
      }
    }
  }
  // On the last pass two waste cards that no pyramid card needs only hide
  // what lies under them.
  if (lastPass && top[0] != kNone && top[1] != kNone && classOfTop(0) == classOfTop(1) && classOfTop(0) != 0 &&
      !(state.pyramid & classSlots_[classOfTop(0)]) &&
      rules_.pairs(localValue_[static_cast<size_t>(top[0])], localValue_[static_cast<size_t>(top[1])])) {
    steps_.push_back({kPairWaste, 0, 1});
    return true;
  }
  return false;
}

void pmdSolverSearch::turnStock(State& state) const {
  const auto left = static_cast<uint32_t>(layouts_[state.layout].turnOrder.size()) - state.turned;
  state.turned += std::min(left, static_cast<uint32_t>(rules_.wastePiles));
}

bool pmdSolverSearch::rebuildStock(State& state) {
  const LayoutKey key{state.layout, state.gone};
  if (const auto found = rebuilt_.find(key); found != rebuilt_.end()) {
    state.layout = found->second;
    state.turned = 0;
    return true;
  }
  // Both piles go back onto the stock from their tops, one card of each in
  // turn, waste pile 1 first; the last card put back is turned first.
  std::array<std::vector<uint8_t>, 2> left;
  const Layout& from = layouts_[state.layout];
  for (size_t p = 0; p < 2; ++p) {
    const auto out = from.dealt[p][state.turned];
    for (size_t k = 0; k < out; ++k) {
      if (!(state.gone & bit64(from.pile[p][k]))) left[p].push_back(from.pile[p][k]);
    }
  }
  const int rebuildsLeft = from.rebuildsLeft - 1;
  std::vector<uint8_t> putBack;
  while (!left[0].empty() || !left[1].empty()) {
    for (auto& pile : left) {
      if (pile.empty()) continue;
      putBack.push_back(pile.back());
      pile.pop_back();
    }
  }
  std::reverse(putBack.begin(), putBack.end());
  Layout layout = makeLayout({}, std::move(putBack), rebuildsLeft);
  const size_t cost = layoutCost(layout) + sizeof(LayoutKey) + 32 + (layout.kindId + 1 == kindIds_.size() ? 96 : 0);
  if (kindIds_.size() >= kMaxLayouts || bytesInUse() + cost > byteLimit_) return false;
  layouts_.push_back(std::move(layout));
  layoutBytes_ += cost;
  seen_.setOtherBytes(bytesInUse() - seen_.bytes());
  const auto id = static_cast<uint32_t>(layouts_.size() - 1);
  rebuilt_.emplace(key, id);
  state.layout = id;
  state.turned = 0;
  return true;
}

bool pmdSolverSearch::afterRemoval(State& state) {
  if (!rules_.turnWhenWasteEmpty || topOf(state, 0) != kNone || topOf(state, 1) != kNone) return true;
  const Layout& layout = layouts_[state.layout];
  if (state.turned < layout.turnOrder.size()) {
    turnStock(state);
    return true;
  }
  if (layout.rebuildsLeft > 0) return rebuildStock(state);
  return true;
}

bool pmdSolverSearch::play(const State& from, const Step& step, State& to) {
  to = from;
  switch (step.kind) {
    case kKingPyramid:
      to.pyramid &= ~bit32(step.a);
      break;
    case kKingWaste:
      to.gone |= bit64(topOf(from, step.a));
      break;
    case kPairPyramid:
      to.pyramid &= ~(bit32(step.a) | bit32(step.b));
      break;
    case kPairPyramidWaste:
      to.pyramid &= ~bit32(step.a);
      to.gone |= bit64(topOf(from, step.b));
      break;
    case kPairWaste:
      to.gone |= bit64(topOf(from, 0)) | bit64(topOf(from, 1));
      break;
    case kTurn:
      turnStock(to);
      return true;
    case kRebuild:
      return rebuildStock(to);
  }
  return afterRemoval(to);
}

size_t pmdSolverSearch::bytesInUse() const {
  return seen_.bytes() + layoutBytes_ + stack_.capacity() * sizeof(Frame) + steps_.capacity() * sizeof(Step);
}

void pmdSolverSearch::notePeak() { peakBytes_ = std::max({peakBytes_, seen_.peakBytes(), bytesInUse()}); }

pmdSolverSearch::Outcome pmdSolverSearch::run() {
  line_.clear();
  lineStates_.clear();
  positions_ = 1;
  const auto finish = [this](Outcome outcome) {
    notePeak();
    return outcome;
  };
  if (root_.pyramid == 0) {
    lineStates_.push_back(root_);
    return finish(Outcome::Won);
  }
  if (isHopeless(root_)) return finish(Outcome::Lost);
  if (coarseLookAfter_ <= 1 && pyramidLostWithCardsAtHand(root_)) return finish(Outcome::Lost);
  if (seen_.insert(keyOf(root_)) == pmdSolverTranspositionTable::Insert::Full) {
    return finish(Outcome::OutOfMemory);
  }
  listSteps(root_);
  stack_.push_back({root_, 0, static_cast<uint32_t>(steps_.size()), 0});

  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    if (frame.next == frame.end) {
      steps_.resize(frame.first);
      stack_.pop_back();
      continue;
    }
    const Step step = steps_[frame.next++];
    const State from = frame.state;
    State child;
    if (!play(from, step, child)) return finish(Outcome::OutOfMemory);
    if (child.pyramid == 0) {
      for (const Frame& taken : stack_) {
        line_.push_back(steps_[taken.next - 1]);
        lineStates_.push_back(taken.state);
      }
      lineStates_.push_back(child);
      return finish(Outcome::Won);
    }
    const auto inserted = seen_.insert(keyOf(child));
    if (inserted == pmdSolverTranspositionTable::Insert::Present) continue;
    if (inserted == pmdSolverTranspositionTable::Insert::Full) return finish(Outcome::OutOfMemory);
    if (isHopeless(child)) continue;
    if (++positions_ % 4096 == 0) {
      notePeak();
      seen_.setOtherBytes(bytesInUse() - seen_.bytes());
    }
    // Most tables are settled long before this; for the others a coarse look
    // at the pyramid alone may settle them at once.
    if (positions_ == coarseLookAfter_ && pyramidLostWithCardsAtHand(root_)) return finish(Outcome::Lost);
    const auto first = static_cast<uint32_t>(steps_.size());
    listSteps(child);
    stack_.push_back({child, first, static_cast<uint32_t>(steps_.size()), first});
  }
  return finish(Outcome::Lost);
}

pmdSolverMove::Spot pmdSolverSearch::pileSpot(const State& state, int pile) const {
  const int local = topOf(state, pile);
  return {localCard_[static_cast<size_t>(local)], pile == 0 ? pmdSolverMove::Where::Waste1 : pmdSolverMove::Where::Waste2,
          -1};
}

pmdSolverMove pmdSolverSearch::describe(const State& before, const Step& step, const State& after) const {
  pmdSolverMove move;
  const auto pyramidSpot = [this](int slot) {
    return pmdSolverMove::Spot{slotCard_[static_cast<size_t>(slot)], pmdSolverMove::Where::Pyramid, slot};
  };
  const auto turnedBetween = [this](const State& a, const State& b) {
    std::vector<int> cards;
    const Layout& layout = layouts_[a.layout];
    for (uint32_t k = a.turned; k < b.turned; ++k) cards.push_back(localCard_[layout.turnOrder[k]]);
    return cards;
  };
  switch (step.kind) {
    case kKingPyramid:
      move.kind = pmdSolverMove::Kind::RemoveKing;
      move.first = pyramidSpot(step.a);
      break;
    case kKingWaste:
      move.kind = pmdSolverMove::Kind::RemoveKing;
      move.first = pileSpot(before, step.a);
      break;
    case kPairPyramid:
      move.kind = pmdSolverMove::Kind::RemovePair;
      move.first = pyramidSpot(step.a);
      move.second = pyramidSpot(step.b);
      break;
    case kPairPyramidWaste:
      move.kind = pmdSolverMove::Kind::RemovePair;
      move.first = pyramidSpot(step.a);
      move.second = pileSpot(before, step.b);
      break;
    case kPairWaste:
      move.kind = pmdSolverMove::Kind::RemovePair;
      move.first = pileSpot(before, 0);
      move.second = pileSpot(before, 1);
      break;
    case kTurn:
      move.kind = pmdSolverMove::Kind::TurnStock;
      move.turned = turnedBetween(before, after);
      return move;
    case kRebuild:
      move.kind = pmdSolverMove::Kind::RebuildStock;
      return move;
  }
  if (after.layout != before.layout) {
    move.autoRebuilt = true;
  } else {
    move.autoTurned = turnedBetween(before, after);
  }
  return move;
}

std::vector<pmdSolverMove> pmdSolverSearch::winningLine() const {
  std::vector<pmdSolverMove> moves;
  for (size_t k = 0; k < line_.size(); ++k) moves.push_back(describe(lineStates_[k], line_[k], lineStates_[k + 1]));
  return moves;
}

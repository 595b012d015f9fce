// Setting up the compact model of a table, the position key, and the search loop.
#include "solver/pmdSolverSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "solver/pmdSolverBits.h"

using namespace pmdSolverBits;

pmdSolverSearch::pmdSolverSearch(const pmdSolverTable& table, const pmdSolverRules& rules, size_t byteLimit,
                                 uint64_t coarseLookAfter, const std::atomic<bool>* cancel)
    : rules_(rules), byteLimit_(byteLimit), coarseLookAfter_(coarseLookAfter), cancel_(cancel), seen_(byteLimit) {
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

void pmdSolverSearch::readGoal(const pmdSolverTable& table) {
  if (rules_.goal != pmdSolverRules::Goal::Game) {
    // The whole pyramid, and for AllCards every card besides.
    localsToRemove_ = 0;
    proofsHold_ = true;
    allCards_ = rules_.goal == pmdSolverRules::Goal::AllCards;
    return;
  }
  // The game's victory test: the apex empty and at least 28 cards removed.
  const int inTable = table.pyramidCount() + static_cast<int>(localCard_.size());
  const int removedBefore = pmdSolverTable::kCardCount - inTable;
  // The cards that must leave before the apex: those covering it, through
  // cards present. In any table the game deals that is the whole pyramid.
  uint32_t mustLeave = root_.pyramid & 1;
  for (int slot = 1; slot < kSlots; ++slot) {
    const int row = pmdSolverTable::rowOf(slot);
    const int first = row * (row - 1) / 2;
    const int left = slot - row;  // the slots it covers, one row up
    const uint32_t covered = (slot > first ? bit32(left) : 0) | (slot < first + row - 1 ? bit32(left + 1) : 0);
    if ((root_.pyramid & bit32(slot)) && (mustLeave & covered)) mustLeave |= bit32(slot);
  }
  const int pyramidCards = countBits(root_.pyramid);
  localsToRemove_ = static_cast<uint32_t>(std::max(0, pmdSolverTable::kRemovedForVictory - removedBefore - pyramidCards));
  // The proofs of a lost position take it that every pyramid card must leave
  // and nothing more; off such tables the search goes without them.
  proofsHold_ = mustLeave == root_.pyramid && localsToRemove_ == 0;
}

bool pmdSolverSearch::isWon(const State& state) const {
  if (rules_.goal != pmdSolverRules::Goal::Game) return state.pyramid == 0 && (!allCards_ || state.gone == allLocal_);
  if (state.pyramid & 1) return false;
  if (localsToRemove_ == 0 && proofsHold_) return true;
  const int removed = countBits(root_.pyramid & ~state.pyramid) + countBits(state.gone);
  return removed >= pmdSolverTable::kRemovedForVictory - (pmdSolverTable::kCardCount - countBits(root_.pyramid) -
                                                          static_cast<int>(localCard_.size()));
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
  readGoal(table);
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
      if ((tUnderS || sUnderT) && (!direct || !rules_.overlap)) continue;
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

int pmdSolverSearch::stockTopOf(const State& state) const {
  const Layout& layout = layouts_[state.layout];
  if (!rules_.stockTopPlayable || state.turned >= layout.turnOrder.size()) return kNone;
  return layout.turnOrder[state.turned];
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

pmdSolverTranspositionTable::Key pmdSolverSearch::keyOf(const State& state) const {
  return {uint64_t{state.pyramid} | uint64_t{state.turned} << 28 | uint64_t{layouts_[state.layout].kindId} << 34 | bit64(63),
          canonicalGone(state)};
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
  if (isWon(root_)) {
    lineStates_.push_back(root_);
    return finish(Outcome::Won);
  }
  if (isHopeless(root_)) return finish(Outcome::Lost);
  if (proofsHold_ && coarseLookAfter_ <= 1 && pyramidLostWithCardsAtHand(root_)) return finish(Outcome::Lost);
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
    if (isWon(child)) {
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
      if (cancel_ && cancel_->load(std::memory_order_relaxed)) return finish(Outcome::Cancelled);
      notePeak();
      seen_.setOtherBytes(bytesInUse() - seen_.bytes());
    }
    // Most tables are settled long before this; for the others a coarse look
    // at the pyramid alone may settle them at once.
    if (proofsHold_ && positions_ == coarseLookAfter_ && pyramidLostWithCardsAtHand(root_)) {
      return finish(Outcome::Lost);
    }
    const auto first = static_cast<uint32_t>(steps_.size());
    listSteps(child);
    stack_.push_back({child, first, static_cast<uint32_t>(steps_.size()), first});
  }
  return finish(Outcome::Lost);
}


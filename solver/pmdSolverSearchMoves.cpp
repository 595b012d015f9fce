// The moves of a position, best first, and playing them on the compact model.
#include "solver/pmdSolverSearch.h"

#include <algorithm>
#include <bit>

#include "solver/pmdSolverBits.h"

using namespace pmdSolverBits;

namespace {

// Lists the steps open to a position, plays one of them on the compact model and later turns a
// found line into moves for the caller. listSteps appends to the shared steps_: either one step
// that can be taken at once without loss, or all the candidates. play copies the position and
// changes the copy, and each removal then passes through afterRemoval, which may turn or rebuild
// the stock by rule. Rebuilding adds to layouts_, so it can fail at the byte limit. describe needs
// the positions both before and after a step.
constexpr uint32_t kMaxLayouts = uint32_t{1} << 29;  // what the key holds

}  // namespace

void pmdSolverSearch::listSteps(const State& state) {
  const uint32_t pyramid = state.pyramid;
  const uint32_t free = freeSlots(pyramid);
  // A free pyramid king goes at once: it pairs with nothing and removing it
  // only frees cards (a stock turn onto empty piles covers nothing).
  if (const uint32_t kings = free & kingSlots_) {
    // Of several free kings the lowest slot goes now; the others are still free in the next
    // position and go there, one step each.
    steps_.push_back({kKingPyramid, static_cast<int8_t>(std::countr_zero(kings)), 0});
    return;
  }
  const Layout& layout = layouts_[state.layout];
  // With a single waste pile the second entry stays kNone, so the loops over two piles below need
  // no test of the rules.
  const std::array<int, 2> top = {topOf(state, 0), rules_.wastePiles > 1 ? topOf(state, 1) : kNone};
  // Call this only for a pile whose top is not kNone: kNone is -1 and would index far outside
  // localValue_.
  const auto topValue = [&](int pile) { return localValue_[static_cast<size_t>(top[static_cast<size_t>(pile)])]; };
  // On the last pass a waste king only hides the card below it. Before a
  // rebuild it is a real choice: it changes the order of the rebuilt stock
  // (of two piles put back in turn; one pile keeps its order without it).
  // A king on top of the stock only stands in its way.
  const int stockTop = stockTopOf(state);
  if (stockTop != kNone && localValue_[static_cast<size_t>(stockTop)] == kKing) {
    steps_.push_back({kKingStock, 0, 0});
    return;
  }
  if (layout.rebuildsLeft == 0 || rules_.wastePiles == 1) {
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
    // The mask keeps the covering cards still in place: with two of them left the pair cannot go,
    // with one it can, provided that one is free itself.
    const uint32_t covers = pyramid & coveredBy_[static_cast<size_t>(slot)];
    if (!rules_.overlap || countBits(covers) != 1) continue;
    const int cover = std::countr_zero(covers);
    if ((free & covers) && rules_.pairs(value(slot), value(cover))) {
      // The covering card comes first, as in listForcedPair.
      steps_.push_back({kPairPyramid, static_cast<int8_t>(cover), static_cast<int8_t>(slot)});
    }
  }
  for (uint32_t outer = free; outer; outer &= ~bit32(highestSlot(outer))) {
    const int a = highestSlot(outer);
    // The inner loop starts below a, so each pair is listed once. Free slots 27, 25 and 22 are
    // tried as 27-25, 27-22 and 25-22.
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
  if (stockTop != kNone) {
    const int stockValue = localValue_[static_cast<size_t>(stockTop)];
    for (uint32_t outer = free; outer; outer &= ~bit32(highestSlot(outer))) {
      const int slot = highestSlot(outer);
      if (rules_.pairs(value(slot), stockValue)) {
        steps_.push_back({kPairPyramidStock, static_cast<int8_t>(slot), 0});
      }
    }
  }
  if (top[0] != kNone && top[1] != kNone && rules_.pairs(topValue(0), topValue(1))) {
    steps_.push_back({kPairWaste, 0, 1});
  }
  // Only waste pile 1 meets the stock's top card; play takes the top of that pile for this step
  // without looking at a or b.
  if (stockTop != kNone && top[0] != kNone && rules_.pairs(localValue_[static_cast<size_t>(stockTop)], topValue(0))) {
    steps_.push_back({kPairStockWaste, 0, 0});
  }
  // A waste king gets this far only with two piles and a rebuild left, because otherwise it was
  // returned above as the only step. Here it is one choice among the others.
  for (int pile = 0; pile < 2; ++pile) {
    if (top[static_cast<size_t>(pile)] != kNone && topValue(pile) == kKing) {
      steps_.push_back({kKingWaste, static_cast<int8_t>(pile), 0});
    }
  }
  // Turning and rebuilding exclude each other: the stock has to be turned to its end before it can
  // be rebuilt. If neither is possible and nothing was listed above, steps_ has not grown.
  if (state.turned < layout.turnOrder.size()) {
    steps_.push_back({kTurn, 0, 0});
  } else if (layout.rebuildsLeft > 0 && (top[0] != kNone || top[1] != kNone)) {
    // Rebuilding from two empty piles would only spend the rebuild.
    steps_.push_back({kRebuild, 0, 0});
  }
}

// Appends one step at most. On true the caller must list nothing more, since the pair replaces all
// other choices; on false steps_ is untouched.
bool pmdSolverSearch::listForcedPair(const State& state, uint32_t free, const std::array<int, 2>& top) {
  const Layout& layout = layouts_[state.layout];
  const bool lastPass = layout.rebuildsLeft == 0;
  // This includes cards still waiting in the stock, so a class counts as down to two cards only
  // when no third one is yet to come.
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
      // The pair may also go while a is the one card left on b. Only this direction is tested, a
      // being the higher slot of the two.
      const bool aOnB = rules_.overlap && (free & bit32(a)) && (state.pyramid & coveredBy_[static_cast<size_t>(b)]) == bit32(a);
      // Sharing a class is not enough in the classic game: 5 and 8 are both in class 5, but two
      // fives left over do not pair.
      if ((bothFree || aOnB) && rules_.pairs(slotValue_[static_cast<size_t>(a)], slotValue_[static_cast<size_t>(b)])) {
        steps_.push_back({kPairPyramid, static_cast<int8_t>(a), static_cast<int8_t>(b)});
        return true;
      }
      continue;
    }
    // From here on at least one of the two cards lies outside the pyramid.
    if (!lastPass) continue;
    for (int pile = 0; pile < 2; ++pile) {
      const int local = top[static_cast<size_t>(pile)];
      // The other card of the class may still be in the stock or under other cards; then no top
      // matches and the pair waits for a later position.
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
    // Unlike in the loop above, the class may have more than two cards left, as long as none of
    // them is in the pyramid.
    steps_.push_back({kPairWaste, 0, 1});
    return true;
  }
  return false;
}

// Turns one card per waste pile, or what is left. With two piles and 5 cards left turned grows by
// 2, with 1 left by 1, so it never passes the end of turnOrder.
void pmdSolverSearch::turnStock(State& state) const {
  const auto left = static_cast<uint32_t>(layouts_[state.layout].turnOrder.size()) - state.turned;
  state.turned += std::min(left, static_cast<uint32_t>(rules_.wastePiles));
}

// Moves the state to the layout of the next pass. On false the state, layouts_ and rebuilt_ are as
// they were.
bool pmdSolverSearch::rebuildStock(State& state) {
  // turned can stay out of the key: a rebuild happens only once the whole stock is turned, so the
  // old layout and the cards gone settle which cards are left and in what order.
  const LayoutKey key{state.layout, state.gone};
  if (const auto found = rebuilt_.find(key); found != rebuilt_.end()) {
    state.layout = found->second;
    state.turned = 0;
    return true;
  }
  // Both piles go back onto the stock from their tops, one card of each in
  // turn, waste pile 1 first; the last card put back is turned first.
  std::array<std::vector<uint8_t>, 2> left;
  // This reference points into layouts_ and must not be used after the push_back below, which may
  // move the elements.
  const Layout& from = layouts_[state.layout];
  for (size_t p = 0; p < 2; ++p) {
    const auto out = from.dealt[p][state.turned];
    for (size_t k = 0; k < out; ++k) {
      if (!(state.gone & bit64(from.pile[p][k]))) left[p].push_back(from.pile[p][k]);
    }
  }
  const int rebuildsLeft =
      from.rebuildsLeft == pmdSolverTable::kUnlimitedRebuilds ? from.rebuildsLeft : from.rebuildsLeft - 1;
  std::vector<uint8_t> putBack;
  // Piles A B C and D E, bottom first, are put back as C E B D A and reversed to the turning order
  // A D B E C. When one pile runs out the other continues alone. A single pile A B C comes out as
  // A B C again.
  while (!left[0].empty() || !left[1].empty()) {
    for (auto& pile : left) {
      if (pile.empty()) continue;
      putBack.push_back(pile.back());
      pile.pop_back();
    }
  }
  std::reverse(putBack.begin(), putBack.end());
  Layout layout = makeLayout({}, std::move(putBack), rebuildsLeft);
  // The cost is worked out before anything is stored, so that a layout over the limit is dropped
  // instead of added.
  const size_t cost = layoutCost(layout) + sizeof(LayoutKey) + 32 + (layout.kindId + 1 == kindIds_.size() ? 96 : 0);
  if (kindIds_.size() >= kMaxLayouts || bytesInUse() + cost > byteLimit_) return false;
  layouts_.push_back(std::move(layout));
  layoutBytes_ += cost;
  // Follows the growth of layoutBytes_ so that the table hears of the new layout's bytes as well.
  seen_.setOtherBytes(bytesInUse() - seen_.bytes());
  const auto id = static_cast<uint32_t>(layouts_.size() - 1);
  rebuilt_.emplace(key, id);
  state.layout = id;
  state.turned = 0;
  return true;
}

// Applies the rule that turns the stock by itself once both waste piles are empty. The removal
// must already be in the state, because topOf has to see the piles without the removed cards.
// False comes only from a rebuild that breaks the byte limit.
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

// The step must come from listSteps for this same position: the tops are not tested again, and an
// empty pile would give a shift by -1. On false the copy may have the removal done without the
// rebuild, so it is not a valid position.
bool pmdSolverSearch::play(const State& from, const Step& step, State& to) {
  to = from;
  switch (step.kind) {
    case kKingPyramid:
      to.pyramid &= ~bit32(step.a);
      break;
    case kKingWaste:
      // Tops are read from the old position throughout, since the copy shows the next card down
      // once a card is marked gone.
      to.gone |= bit64(topOf(from, step.a));
      break;
    case kKingStock:
      to.gone |= bit64(stockTopOf(from));
      // The card counts as turned and gone in one go: with turned at 5, the card at index 5 is
      // marked gone and turned becomes 6, so the next stock card is at index 6.
      ++to.turned;
      break;
    case kPairPyramid:
      to.pyramid &= ~(bit32(step.a) | bit32(step.b));
      break;
    case kPairPyramidWaste:
      to.pyramid &= ~bit32(step.a);
      to.gone |= bit64(topOf(from, step.b));
      break;
    case kPairPyramidStock:
      to.pyramid &= ~bit32(step.a);
      to.gone |= bit64(stockTopOf(from));
      ++to.turned;
      break;
    case kPairWaste:
      to.gone |= bit64(topOf(from, 0)) | bit64(topOf(from, 1));
      break;
    case kPairStockWaste:
      to.gone |= bit64(topOf(from, 0)) | bit64(stockTopOf(from));
      ++to.turned;
      break;
    case kTurn:
      // Turning and rebuilding skip afterRemoval, because the automatic turn follows removals
      // only.
      turnStock(to);
      return true;
    case kRebuild:
      return rebuildStock(to);
  }
  return afterRemoval(to);
}

// The pile must hold a card, as the result of topOf is used as an index unchecked. The -1 stands
// where a pyramid card has its slot.
pmdSolverMove::Spot pmdSolverSearch::pileSpot(const State& state, int pile) const {
  const int local = topOf(state, pile);
  return {localCard_[static_cast<size_t>(local)], pile == 0 ? pmdSolverMove::Where::Waste1 : pmdSolverMove::Where::Waste2,
          -1};
}

pmdSolverMove pmdSolverSearch::describe(const State& before, const Step& step, const State& after) const {
  pmdSolverMove move;
  const auto stockSpot = [this](const State& state) {
    return pmdSolverMove::Spot{localCard_[static_cast<size_t>(stockTopOf(state))], pmdSolverMove::Where::Stock, -1};
  };
  const auto pyramidSpot = [this](int slot) {
    return pmdSolverMove::Spot{slotCard_[static_cast<size_t>(slot)], pmdSolverMove::Where::Pyramid, slot};
  };
  // Both positions must belong to the same layout. With turned at 4 before and 6 after, it gives
  // the cards at 4 and 5 in turning order; with equal counts it gives none.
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
    case kKingStock:
      move.kind = pmdSolverMove::Kind::RemoveKing;
      move.first = stockSpot(before);
      // Steps that play the stock's top return here, because they raise turned themselves and the
      // comparison at the end would report the played card as turned automatically.
      return move;
    case kPairPyramidStock:
      move.kind = pmdSolverMove::Kind::RemovePair;
      move.first = pyramidSpot(step.a);
      move.second = stockSpot(before);
      return move;
    case kPairStockWaste:
      move.kind = pmdSolverMove::Kind::RemovePair;
      move.first = stockSpot(before);
      move.second = pileSpot(before, 0);
      return move;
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
  // Only removals from the pyramid and waste piles get here, so a changed layout means
  // afterRemoval rebuilt the stock. turned then starts again from 0, and comparing the two counts
  // would mean nothing.
  if (after.layout != before.layout) {
    move.autoRebuilt = true;
  } else {
    move.autoTurned = turnedBetween(before, after);
  }
  return move;
}

std::vector<pmdSolverMove> pmdSolverSearch::winningLine() const {
  std::vector<pmdSolverMove> moves;
  // lineStates_ must hold one entry more than line_: the position at index k is the one before
  // step k, and k + 1 the one after. An empty line gives no moves.
  for (size_t k = 0; k < line_.size(); ++k) moves.push_back(describe(lineStates_[k], line_[k], lineStates_[k + 1]));
  return moves;
}

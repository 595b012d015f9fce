// The depth-first search behind pmdSolver: a compact model of one table (bit
// masks for the pyramid and for the cards gone from the stock and waste piles,
// one fixed layout per pass through the stock), an explicit stack instead of
// recursion, a transposition table of lost positions, pruning of hopeless
// positions and forced moves. Used once per table; the reshuffle is left out.
// Its definitions: pmdSolverSearch.cpp (the model, the key, the loop),
// pmdSolverSearchMoves.cpp and pmdSolverSearchPruning.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/pmdSolverMove.h"
#include "solver/pmdSolverRules.h"
#include "solver/pmdSolverTable.h"
#include "solver/pmdSolverTranspositionTable.h"

class pmdSolverSearch {
 public:
  enum class Outcome { Won, Lost, OutOfMemory, Cancelled };

  // The table must be free of problems (pmdSolverTable::problem). After
  // coarseLookAfter positions (at once for 0 or 1) the search also tries the
  // coarse proof of pyramidLostWithCardsAtHand.
  pmdSolverSearch(const pmdSolverTable& table, const pmdSolverRules& rules, size_t byteLimit,
                  uint64_t coarseLookAfter, const std::atomic<bool>* cancel = nullptr);
  pmdSolverSearch(const pmdSolverSearch&) = delete;
  pmdSolverSearch& operator=(const pmdSolverSearch&) = delete;

  Outcome run();
  // After a win: the moves from the table to the victory.
  [[nodiscard]] std::vector<pmdSolverMove> winningLine() const;
  [[nodiscard]] uint64_t positions() const { return positions_; }
  [[nodiscard]] size_t peakBytes() const { return peakBytes_; }

 private:
  static constexpr int kSlots = pmdSolverTable::kSlotCount;
  static constexpr int kNone = -1;

  // Cards outside the pyramid are numbered 0..n-1 ("local" cards).
  struct State {
    uint32_t pyramid = 0;  // slots still holding a card
    uint32_t layout = 0;   // which pass through the stock, see Layout
    uint64_t gone = 0;     // local cards removed
    uint32_t turned = 0;   // stock cards turned in this pass
  };

  // One pass through the stock fixes where every card goes: the order in which
  // the stock turns, and each waste pile as the cards it held at the pass's
  // start followed by the cards turned onto it. A position in the pass is then
  // the number of cards turned plus the cards gone.
  struct Layout {
    std::vector<uint8_t> turnOrder;         // local cards, the first turned first
    std::array<std::vector<uint8_t>, 2> pile;  // bottom first
    std::array<std::vector<uint8_t>, 2> dealt;  // pile cards out after t turned, t = 0..size
    std::array<uint64_t, 2> pileCards{};        // every card of each pile, out or to come
    std::array<std::vector<uint8_t>, 2> kinds;  // the kind of each pile card
    int rebuildsLeft = 0;
    uint32_t kindId = 0;                        // same for layouts that differ only in cards of one kind
  };

  // The *Stock steps play the stock's top card (the classic game).
  enum StepKind : uint8_t {
    kKingPyramid, kKingWaste, kKingStock, kPairPyramid, kPairPyramidWaste, kPairPyramidStock, kPairWaste,
    kPairStockWaste, kTurn, kRebuild,
  };
  struct Step {
    StepKind kind;
    int8_t a;  // slot, or pile
    int8_t b;  // second slot, or pile
  };

  struct Frame {
    State state;
    uint32_t first;  // this position's steps in steps_
    uint32_t end;
    uint32_t next;
  };

  struct LayoutKey {
    uint32_t parent;
    uint64_t gone;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    size_t operator()(const LayoutKey& key) const { return key.gone * 0x9E3779B97F4A7C15ull ^ key.parent; }
  };

  void readTable(const pmdSolverTable& table);
  void readGoal(const pmdSolverTable& table);
  [[nodiscard]] bool isWon(const State& state) const;
  void prepareGeometry();
  void preparePartners();
  [[nodiscard]] Layout makeLayout(std::array<std::vector<uint8_t>, 2> base, std::vector<uint8_t> turnOrder,
                                  int rebuildsLeft);
  [[nodiscard]] size_t layoutCost(const Layout& layout) const;

  [[nodiscard]] int topOf(const State& state, int pile) const;
  // The stock's top card when the rules let it play, else kNone. A card
  // played off the stock counts as turned onto waste pile 1 and taken from
  // there, so the stock's cards are never gone before they are turned.
  [[nodiscard]] int stockTopOf(const State& state) const;
  // The goal wants every card out, and this one can never leave.
  [[nodiscard]] bool strandsACard(const State& state, uint64_t reachable) const;
  [[nodiscard]] uint32_t freeSlots(uint32_t pyramid) const;
  [[nodiscard]] bool isHopeless(const State& state) const;
  // Cards of the stock and waste piles that can still be played: on the last
  // pass a card that can never leave buries the cards below it for good.
  [[nodiscard]] uint64_t reachableLocals(const State& state) const;
  [[nodiscard]] bool hasPartner(int local, uint64_t reachable, const State& state) const;
  [[nodiscard]] int pairsWithin(size_t pairClass, uint32_t pyramid) const;
  [[nodiscard]] bool splitsCanClear(const State& state) const;
  // The pyramid alone, with every stock and waste card at hand whenever it is
  // wanted (each still used once): if even that cannot clear it, nothing can.
  // False also when that search runs past its own small bound.
  [[nodiscard]] bool pyramidLostWithCardsAtHand(const State& state) const;
  // The same key for positions that play alike (see canonicalGone).
  [[nodiscard]] pmdSolverTranspositionTable::Key keyOf(const State& state) const;
  [[nodiscard]] uint64_t canonicalGone(const State& state) const;

  // Appends the position's steps to steps_, best first.
  void listSteps(const State& state);
  // A pair that can be taken at once without losing anything; true when listed.
  bool listForcedPair(const State& state, uint32_t free, const std::array<int, 2>& top);
  // False when a new layout would break the byte limit.
  [[nodiscard]] bool play(const State& from, const Step& step, State& to);
  void turnStock(State& state) const;
  [[nodiscard]] bool rebuildStock(State& state);
  [[nodiscard]] bool afterRemoval(State& state);
  [[nodiscard]] size_t bytesInUse() const;
  void notePeak();

  [[nodiscard]] pmdSolverMove describe(const State& before, const Step& step, const State& after) const;
  [[nodiscard]] pmdSolverMove::Spot pileSpot(const State& state, int pile) const;

  pmdSolverRules rules_;
  size_t byteLimit_;
  uint64_t coarseLookAfter_;
  const std::atomic<bool>* cancel_;  // looked at every few thousand positions

  std::array<int, kSlots> slotCard_{};
  std::array<int, kSlots> slotValue_{};
  std::array<uint32_t, kSlots> coveredBy_{};  // the (at most two) slots covering each slot
  std::array<uint32_t, kSlots> pyramidPartners_{};  // slots a card could ever pair with
  std::vector<uint32_t> localPyramidPartners_;  // per local card: the slots it pairs with
  std::vector<uint64_t> localLocalPartners_;    // ... and the local cards
  uint32_t kingSlots_ = 0;
  std::vector<int> localCard_;
  std::vector<int> localValue_;
  std::vector<uint8_t> localKind_;  // cards of one kind pair alike: the class here, the value in the classic game
  uint64_t allLocal_ = 0;
  // Per pair class (values v and 13 - v, v = 1..6): its cards, and for each
  // subset of its pyramid cards the most pairs they can make among themselves.
  std::array<uint32_t, 7> classSlots_{};
  std::array<uint64_t, 7> classLocals_{};
  std::array<uint32_t, 7> classLowSlots_{};   // the cards of value v: the classic game
  std::array<uint64_t, 7> classLowLocals_{};  // pairs v only with 13 - v
  std::array<std::vector<int8_t>, 7> classPairs_;

  State root_;
  uint32_t localsToRemove_ = 0;  // besides the pyramid, to reach the removed count of a victory
  bool proofsHold_ = true;       // the goal needs the whole pyramid cleared, and nothing more unless allCards_
  bool allCards_ = false;        // the goal is every card of the deck
  std::vector<Layout> layouts_;
  size_t layoutBytes_ = 0;
  std::unordered_map<LayoutKey, uint32_t, LayoutKeyHash> rebuilt_;
  std::unordered_map<std::string, uint32_t> kindIds_;
  pmdSolverTranspositionTable seen_;
  std::vector<Frame> stack_;
  std::vector<Step> steps_;

  // The line found: the steps taken from the root and the position after each.
  std::vector<Step> line_;
  std::vector<State> lineStates_;

  uint64_t positions_ = 0;
  size_t peakBytes_ = 0;
};

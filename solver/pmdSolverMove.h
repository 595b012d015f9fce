// One move of a line the solver found: the cards it takes and where they lie,
// and what the stock did by itself afterwards, so that the line can be printed
// in plain words or played through pmdEngine's operations (pmdLineReplay).
#pragma once

#include <string>
#include <vector>

#include "solver/pmdSolverRules.h"

struct pmdSolverMove {
  enum class Kind { RemoveKing, RemovePair, TurnStock, RebuildStock };
  enum class Where { Pyramid, Waste1, Waste2, Stock };  // Stock: its top card, in the classic game

  struct Spot {
    int card = -1;
    Where where = Where::Pyramid;
    int slot = -1;  // pyramid slot, when in the pyramid

    bool operator==(const Spot&) const = default;
  };

  Kind kind = Kind::TurnStock;
  Spot first;   // the king, or the card of a pair to touch first (always a free one)
  Spot second;  // the other card of a pair
  std::vector<int> turned;      // cards a touch of the stock turned, the one onto waste pile 1 first
  std::vector<int> autoTurned;  // after a removal that emptied both waste piles: the cards the stock turned
  bool autoRebuilt = false;     // ... or the empty stock that was rebuilt instead

  bool operator==(const pmdSolverMove&) const = default;

  // "Pair 8♠ (pyramid, row 7, card 1) with 5♥ (waste pile 2)".
  [[nodiscard]] std::string words(const pmdSolverRules& rules) const;
};

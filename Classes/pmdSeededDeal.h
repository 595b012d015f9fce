// The table the game shows after starting with a seed, dealt draw for draw as
// the table scene's start makes it, so pyramid-solve, its statistics and the
// benchmark solve exactly what the player sees after `pyramid --seed N`.
//
//   pmdSeededDeal::deal(engine, 5, pmdSolverRules::game());
#pragma once

#include <cstdint>

#include "solver/pmdSolverRules.h"
#include "solver/pmdSolverTable.h"

class pmdEngine;

class pmdSeededDeal {
 public:
  // Seeds the program's random source and deals on the engine, at its level.
  // The classic game starts from the untouched stock.
  static void deal(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules);

  // The same deal read for the solver; the classic game gets the rebuilds of its passes and
  // no reshuffle.
  [[nodiscard]] static pmdSolverTable table(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules);
};

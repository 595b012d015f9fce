// The game's state read as the solver's table: the running engine, or one
// record of the undo history or the saved game. The game's side of the
// solver: the solver itself knows nothing of pmdEngine.
#pragma once

#include "solver/pmdSolverTable.h"

class pmdEngine;
struct UndoSnapshot;

class pmdGameTable {
 public:
  // Copies the engine's table; the engine is only read.
  [[nodiscard]] static pmdSolverTable read(const pmdEngine& engine);

  // The table of one record, in a game that allows this many rebuilds of
  // the stock (pmdEngine::maxStockTurns).
  [[nodiscard]] static pmdSolverTable ofSnapshot(const UndoSnapshot& snapshot, int maxStockTurns);
  // The rebuilds a level allows (1 at level 1, none at levels 2 and 3).
  [[nodiscard]] static int maxStockTurnsOf(int level) { return level == 1 ? 1 : 0; }
};

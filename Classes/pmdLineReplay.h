// Plays a solver's line through pmdEngine's public operations, touch by touch
// as the table scene would (pyramid clicks, waste-pile clicks, the stock), and
// checks after each move that the engine did what the line says. Tests and
// pyramid-solve use it to hold the solver and the engine against each other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/pmdSolverMove.h"

class pmdEngine;

class pmdLineReplay {
 public:
  // Changes the engine it is given. Null when every move went through as
  // described and the pyramid ends cleared; otherwise what went wrong first.
  [[nodiscard]] static std::optional<std::string> play(pmdEngine& engine, const std::vector<pmdSolverMove>& moves);

  // One move; null when the engine did what the move says.
  [[nodiscard]] static std::optional<std::string> playMove(pmdEngine& engine, const pmdSolverMove& move);
};

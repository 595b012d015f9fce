// The classic game played card by card on a pmdSolverTable, written plainly
// from its rules and apart from the search: which moves a position allows,
// playing one with every check, and whether the goal is reached. It replays
// the solver's classic lines (as pmdEngine replays the game's) and serves
// tests as the judge of a plain exhaustive search.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/pmdSolverMove.h"
#include "solver/pmdSolverRules.h"
#include "solver/pmdSolverTable.h"

class pmdSolverClassicGame {
 public:
  // The table's waste pile 1 is the waste pile; its rebuilds come from the rules.
  pmdSolverClassicGame(const pmdSolverTable& table, const pmdSolverRules& rules);

  // Every move the position allows.
  [[nodiscard]] std::vector<pmdSolverMove> moves() const;
  // Plays a move; null when it was allowed, otherwise why not (nothing changes then).
  [[nodiscard]] std::optional<std::string> play(const pmdSolverMove& move);
  [[nodiscard]] bool won() const;
  // The whole position as text, for telling positions apart.
  [[nodiscard]] std::string key() const;

  // Plays a whole line from the table: null when every move was allowed and
  // the goal is reached at its end; otherwise what went wrong first.
  [[nodiscard]] static std::optional<std::string> replay(const pmdSolverTable& table, const pmdSolverRules& rules,
                                                         const std::vector<pmdSolverMove>& line);

 private:
  [[nodiscard]] bool isFree(int slot) const;
  // The one card lying on a slot when exactly one does, else -1.
  [[nodiscard]] int onlyCoverOf(int slot) const;
  [[nodiscard]] std::optional<std::string> checkPlayable(const pmdSolverMove::Spot& spot) const;
  void take(const pmdSolverMove::Spot& spot);
  [[nodiscard]] std::vector<pmdSolverMove::Spot> playableSpots() const;

  pmdSolverRules rules_;
  std::vector<int> pyramid_;  // card per slot, or kNoCard
  std::vector<int> stock_;    // the last card is the top
  std::vector<int> waste_;    // the last card is the top
  int rebuildsLeft_ = 0;
};

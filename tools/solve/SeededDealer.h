// Deals tables exactly as the game shows them after a start with a seed
// (pmdSeededDeal: both deals of the table scene's start, the draws
// between them, the automatic first touch of the stock). One engine serves
// every deal; its writable directory is a temporary one, removed with the
// dealer, so dealing never touches the player's files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "solver/pmdSolverRules.h"
#include "solver/pmdSolverTable.h"

class pmdEngine;

class SeededDealer {
 public:
  explicit SeededDealer(int level);
  ~SeededDealer();
  SeededDealer(const SeededDealer&) = delete;
  SeededDealer& operator=(const SeededDealer&) = delete;

  // The engine after the deal, for replaying a line on it.
  pmdEngine& deal(uint64_t seed, const pmdSolverRules& rules);
  [[nodiscard]] pmdSolverTable table(uint64_t seed, const pmdSolverRules& rules);

 private:
  std::string directory_;
  std::unique_ptr<pmdEngine> engine_;
};

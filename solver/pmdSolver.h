// Decides whether the pyramid can still be cleared from a table, under this
// game's rules or the classic ones, and gives one winning line when it can.
// Reads a pmdSolverTable; each solve is independent, so one solver may serve
// many tables and threads at once.
// The reshuffle is random and left out of the search: a table lost without
// it whose reshuffle is unused depends on it (every game reaches the spent
// stock that offers it), unless reshuffleCannotHelp proves otherwise.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "solver/pmdSolverResult.h"
#include "solver/pmdSolverRules.h"
#include "solver/pmdSolverTable.h"

class pmdSolver {
 public:
  static constexpr size_t kDefaultMemoryLimit = size_t{200} << 20;

  struct Options {
    pmdSolverRules rules = pmdSolverRules::game();
    // Past this the search stops and answers Unknown.
    size_t memoryLimit = kDefaultMemoryLimit;
    // A long search also tries a coarse proof on the pyramid alone (every
    // stock and waste card at hand whenever wanted) after this many
    // positions; 0 tries it first. Most tables never get there.
    uint64_t coarseLookAfter = 16384;
    // When set, the search stops soon after it turns true and answers Unknown.
    const std::atomic<bool>* cancel = nullptr;
  };

  pmdSolver() = default;
  explicit pmdSolver(Options options) : options_(options) {}

  [[nodiscard]] pmdSolverResult solve(const pmdSolverTable& table) const;

  [[nodiscard]] const Options& options() const { return options_; }

  // Why no reshuffle can save this table, whatever it deals; null when that
  // cannot be shown. Pairs never leave a class of values {v, 13 - v}, so a class
  // with an odd number of cards in play keeps one card for good; no card ever
  // joins the stock or the waste piles (the reshuffle gives back at most as many
  // as they hold), so more such classes than cards there leave one in the pyramid.
  [[nodiscard]] static std::optional<std::string> reshuffleCannotHelp(const pmdSolverTable& table);

 private:
  Options options_;
};

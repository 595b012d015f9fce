// What the solver found for one table: the verdict, a winning line when there
// is one, why the table is lost when that is proven, and what the search cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/pmdSolverMove.h"

struct pmdSolverResult {
  enum class Verdict {
    Winnable,            // the pyramid can be cleared without the reshuffle; see moves
    NotWinnable,         // not even with the reshuffle, whatever it deals; see reason
    DependsOnReshuffle,  // lost without the reshuffle, which is still to come
    Unknown,             // the search hit its memory bound, or the table could not be read
  };

  Verdict verdict = Verdict::Unknown;
  std::vector<pmdSolverMove> moves;
  std::string reason;
  uint64_t positions = 0;  // positions searched
  size_t peakBytes = 0;    // largest memory the search held
  double seconds = 0;

  // The classic game has no reshuffle, and its texts say so.
  [[nodiscard]] static const char* verdictText(Verdict verdict, bool classic = false);
};

// Solves a run of seeded deals on every core and sums them up: how many fall
// under each verdict (with a 95 % Wilson interval), the median and largest
// time of one solve, the largest search and the process's peak memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "solver/pmdSolver.h"
#include "solver/pmdSolverTable.h"

class StatsRunner {
 public:
  struct Summary {
    uint64_t deals = 0;
    uint64_t counts[4] = {};  // by pmdSolverResult::Verdict
    double medianSeconds = 0;
    double maxSeconds = 0;
    uint64_t slowestSeed = 0;
    size_t largestSearchBytes = 0;
    uint64_t largestSearchSeed = 0;
    long peakResidentKilobytes = 0;
    double wallSeconds = 0;
    unsigned threads = 0;
    std::vector<uint64_t> unknownSeeds;  // to solve again with a larger memory bound
  };

  StatsRunner(const pmdSolver& solver, unsigned threads) : solver_(solver), threads_(threads) {}

  // tables[k] is the deal of seed firstSeed + k.
  [[nodiscard]] Summary run(const std::vector<pmdSolverTable>& tables, uint64_t firstSeed) const;

  // 95 % Wilson score interval of a proportion, as fractions.
  static void wilson(uint64_t hits, uint64_t total, double& low, double& high);

  static void print(std::FILE* out, const Summary& summary, bool classic);

 private:
  const pmdSolver& solver_;
  unsigned threads_;
};

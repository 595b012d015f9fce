/*
 * Solves a list of tables on several threads and reduces the outcomes to the Summary that print
 * writes out. In run the workers draw indices from one shared counter and store each outcome in
 * the slot of that index. The totals are made by the calling thread after the workers have joined,
 * so they need no lock. wilson turns a count into the interval that print shows beside each share.
 */
#include "tools/solve/StatsRunner.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// What is kept of one result; the moves are dropped, so a long run stays small in memory.
struct Solved {
  pmdSolverResult::Verdict verdict = pmdSolverResult::Verdict::Unknown;
  double seconds = 0;
  size_t bytes = 0;
};

}  // namespace

StatsRunner::Summary StatsRunner::run(const std::vector<pmdSolverTable>& tables, uint64_t firstSeed) const {
  Summary summary;
  summary.deals = tables.size();
  // hardware_concurrency may return 0 when the number of cores is not known; without at least one
  // worker nothing would be solved.
  summary.threads = threads_ ? threads_ : std::max(1u, std::thread::hardware_concurrency());
  std::vector<Solved> solved(tables.size());
  std::atomic<size_t> next{0};
  const auto started = std::chrono::steady_clock::now();
  const auto work = [&] {
    // next++ hands out each index once, so no two workers share a slot. A slow deal holds up its
    // own worker while the others go on drawing.
    for (size_t k = next++; k < tables.size(); k = next++) {
      // All workers call solve on the same solver at once, so it must keep no unguarded state
      // between or during calls.
      const pmdSolverResult result = solver_.solve(tables[k]);
      solved[k] = {result.verdict, result.seconds, result.peakBytes};
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < summary.threads; ++t) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::vector<double> times;
  times.reserve(solved.size());
  for (size_t k = 0; k < solved.size(); ++k) {
    const Solved& each = solved[k];
    // The verdict's numeric value is the index, so a new verdict needs a larger counts array.
    ++summary.counts[static_cast<size_t>(each.verdict)];
    if (each.verdict == pmdSolverResult::Verdict::Unknown) summary.unknownSeeds.push_back(firstSeed + k);
    times.push_back(each.seconds);
    // With >= a tie goes to the later seed, and the first deal sets slowestSeed even if its time
    // is 0.
    if (each.seconds >= summary.maxSeconds) {
      summary.maxSeconds = each.seconds;
      summary.slowestSeed = firstSeed + k;
    }
    if (each.bytes >= summary.largestSearchBytes) {
      summary.largestSearchBytes = each.bytes;
      summary.largestSearchSeed = firstSeed + k;
    }
  }
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    // Of 5 sorted times this takes entry 2; of 4 it takes the mean of entries 1 and 2.
    summary.medianSeconds = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  }
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) summary.peakResidentKilobytes = usage.ru_maxrss;
  return summary;
}

void StatsRunner::wilson(uint64_t hits, uint64_t total, double& low, double& high) {
  // Without trials nothing is known about the proportion, so the interval is the whole range.
  if (total == 0) {
    low = 0;
    high = 1;
    return;
  }
  constexpr double z = 1.959963984540054;
  const double n = static_cast<double>(total);
  const double p = static_cast<double>(hits) / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  // The clamps keep rounding from pushing a bound outside 0..1. For 0 hits of 100, centre and half
  // are both about 0.0185, giving 0 to 0.037: the interval keeps a width even when p is 0.
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

void StatsRunner::print(std::FILE* out, const Summary& summary, bool classic) {
  using Verdict = pmdSolverResult::Verdict;
  const Verdict order[] = {Verdict::Winnable, Verdict::DependsOnReshuffle, Verdict::NotWinnable, Verdict::Unknown};
  for (const Verdict verdict : order) {
    if (classic && verdict == Verdict::DependsOnReshuffle) continue;
    const uint64_t count = summary.counts[static_cast<size_t>(verdict)];
    double low = 0;
    double high = 0;
    wilson(count, summary.deals, low, high);
    // The share divides by deals, which must not be 0; SolveOptions::parse refuses --stats 0.
    std::fprintf(out, "  %-40s %7llu  %6.2f %%  (95 %% CI %.2f %% .. %.2f %%)\n",
                 pmdSolverResult::verdictText(verdict, classic), static_cast<unsigned long long>(count),
                 100.0 * static_cast<double>(count) / static_cast<double>(summary.deals), 100 * low, 100 * high);
  }
  std::fprintf(out, "time per deal: median %.3f ms, maximum %.1f ms (seed %llu)\n", summary.medianSeconds * 1e3,
               summary.maxSeconds * 1e3, static_cast<unsigned long long>(summary.slowestSeed));
  std::fprintf(out, "peak memory: largest search %.1f MB (seed %llu); whole process %.1f MB with %u searches at once\n",
               static_cast<double>(summary.largestSearchBytes) / (1 << 20),
               static_cast<unsigned long long>(summary.largestSearchSeed),
               static_cast<double>(summary.peakResidentKilobytes) / 1024, summary.threads);
  std::fprintf(out, "wall time %.1f s on %u threads\n", summary.wallSeconds, summary.threads);
  if (!summary.unknownSeeds.empty()) {
    std::fprintf(out, "unknown at seeds:");
    // The list stops after 50 seeds, and the dots below tell that there are more.
    for (size_t k = 0; k < summary.unknownSeeds.size() && k < 50; ++k) {
      std::fprintf(out, " %llu", static_cast<unsigned long long>(summary.unknownSeeds[k]));
    }
    std::fprintf(out, summary.unknownSeeds.size() > 50 ? " ...\n" : "\n");
  }
}

/*
 * Turns one table into a verdict: it checks a private copy, runs a pmdSolverSearch over it and
 * translates the outcome into a reason or a winning line. Under classic rules the copy's rebuilds
 * and reshuffle flag are overwritten first, so the check and the search both see what the rules
 * give. Only a search that ran out of lines with a reshuffle still unused goes on to the counting
 * argument, which separates a table lost for good from one that depends on the deal.
 */
#include "solver/pmdSolver.h"

#include <array>
#include <chrono>

#include "solver/pmdSolverSearch.h"

const char* pmdSolverResult::verdictText(Verdict verdict, bool classic) {
  switch (verdict) {
    case Verdict::Winnable:
      return classic ? "winnable" : "winnable without the reshuffle";
    case Verdict::NotWinnable:
      return classic ? "not winnable" : "not winnable, even with the reshuffle";
    case Verdict::DependsOnReshuffle:
      return "depends on the reshuffle";
    case Verdict::Unknown:
      return "unknown";
  }
  return "unknown";
}

std::optional<std::string> pmdSolver::reshuffleCannotHelp(const pmdSolverTable& table) {
  // Indexed by the lower value of each pair class, so an 8 counts under 5. Kings are skipped
  // because they leave alone, and entry 0 stays unused.
  std::array<int, 7> inPlay{};
  const auto count = [&inPlay](int id) {
    const int value = pmdSolverTable::valueOf(id);
    if (value != 13) ++inPlay[static_cast<size_t>(std::min(value, 13 - value))];
  };
  for (int id : table.pyramid) {
    if (id != pmdSolverTable::kNoCard) count(id);
  }
  for (const auto* pile : {&table.stock, &table.trash1, &table.trash2}) {
    for (int id : *pile) count(id);
  }
  int oddClasses = 0;
  std::string which;
  for (int c = 1; c <= 6; ++c) {
    if (inPlay[static_cast<size_t>(c)] % 2 == 0) continue;
    ++oddClasses;
    which += (which.empty() ? "" : ", ") + std::to_string(c) + "/" + std::to_string(13 - c);
  }
  const size_t outside = table.stock.size() + table.trash1.size() + table.trash2.size();
  // Each odd class strands a different card. With four odd classes and three cards outside, one
  // stranded card must sit in the pyramid; with four outside, all could lie there and nothing is
  // proven.
  if (static_cast<size_t>(oddClasses) <= outside) return std::nullopt;
  return std::to_string(oddClasses) + " kinds of pair (" + which +
         ") have an odd number of cards in play, so at least one card of each stays for good, "
         "and only " + std::to_string(outside) + " cards lie outside the pyramid";
}

pmdSolverResult pmdSolver::solve(const pmdSolverTable& given) const {
  const auto started = std::chrono::steady_clock::now();
  pmdSolverResult result;
  pmdSolverTable table = given;
  if (options_.rules.isClassic()) {
    // The classic game's passes come from its rules; it has no reshuffle.
    table.rebuildsLeft = options_.rules.classicRebuilds();
    table.reshuffleLeft = false;
  }
  // This must follow the classic overrides, so that the values checked are those searched. A table
  // refused here returns with positions, peakBytes and seconds still 0.
  if (const auto problem = table.problem(options_.rules)) {
    result.verdict = pmdSolverResult::Verdict::Unknown;
    result.reason = "the table cannot be read: " + *problem;
    return result;
  }
  pmdSolverSearch search(table, options_.rules, options_.memoryLimit, options_.coarseLookAfter, options_.cancel);
  const auto outcome = search.run();
  result.positions = search.positions();
  result.peakBytes = search.peakBytes();
  switch (outcome) {
    case pmdSolverSearch::Outcome::Won:
      result.verdict = pmdSolverResult::Verdict::Winnable;
      result.moves = search.winningLine();
      break;
    case pmdSolverSearch::Outcome::OutOfMemory:
      result.verdict = pmdSolverResult::Verdict::Unknown;
      // The shift turns bytes into whole megabytes, rounding down: the default limit prints as
      // 200.
      result.reason = "the search reached its memory bound of " + std::to_string(options_.memoryLimit >> 20) + " MB";
      break;
    case pmdSolverSearch::Outcome::Cancelled:
      result.verdict = pmdSolverResult::Verdict::Unknown;
      result.reason = "the search was cancelled";
      break;
    case pmdSolverSearch::Outcome::Lost:
      // The search never plays a reshuffle, so running out of lines is final only when none can
      // come.
      if (options_.rules.isClassic() || !table.reshuffleLeft) {
        result.verdict = pmdSolverResult::Verdict::NotWinnable;
        result.reason = options_.rules.isClassic() ? "every line was searched"
                                                   : "every line was searched and no reshuffle is left";
      } else if (auto proof = reshuffleCannotHelp(table)) {
        result.verdict = pmdSolverResult::Verdict::NotWinnable;
        result.reason = *proof;
      } else {
        result.verdict = pmdSolverResult::Verdict::DependsOnReshuffle;
        result.reason = "every line without the reshuffle was searched; the reshuffle is still to come";
      }
      break;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

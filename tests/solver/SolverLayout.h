// Small tables for the solver's tests, written by card names:
//
//   const pmdSolverTable table = solvertest::tableOf({.pyramid = {{0, "5S"}}, .trash1 = {"8D"}});
#pragma once

#include <map>
#include <string>
#include <vector>

#include "solver/pmdSolverTable.h"
#include "tests/support/EngineFixture.h"

namespace solvertest {

// Piles are written bottom first, so the last name is the card on top. A layout that names no
// counts has no rebuild and no reshuffle left.
struct Layout {
  std::map<int, std::string> pyramid{};
  std::vector<std::string> stock{};  // bottom first
  std::vector<std::string> trash1{};
  std::vector<std::string> trash2{};
  int rebuildsLeft = 0;
  bool reshuffleLeft = false;
};

inline std::vector<int> idsOf(const std::vector<std::string>& names) {
  std::vector<int> ids;
  for (const auto& name : names) ids.push_back(testsupport::cardId(name));
  return ids;
}

inline pmdSolverTable tableOf(const Layout& layout) {
  pmdSolverTable table;
  // Only the named slots are written; the others keep what a fresh pmdSolverTable holds. The key
  // serves directly as the index, so it must be from 0 to below kSlotCount.
  for (const auto& [slot, name] : layout.pyramid) table.pyramid[static_cast<size_t>(slot)] = testsupport::cardId(name);
  table.stock = idsOf(layout.stock);
  table.trash1 = idsOf(layout.trash1);
  table.trash2 = idsOf(layout.trash2);
  table.rebuildsLeft = layout.rebuildsLeft;
  table.reshuffleLeft = layout.reshuffleLeft;
  return table;
}

}  // namespace solvertest

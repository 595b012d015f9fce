// Reads a saved-game file for the solver the way the game restores one: every
// record through the snapshot codec and its checks, the newest record as the
// table. Nothing is written and no engine is touched.
#pragma once

#include <optional>
#include <string>

#include "solver/pmdSolverTable.h"

class pmdSavedGameReader {
 public:
  struct Loaded {
    std::optional<std::string> error;  // why the file cannot be used; the rest is then unset
    pmdSolverTable table;
    int level = 1;
    std::string levelSource;  // how the level was chosen
    size_t records = 0;
  };

  // The file holds no level: give one, or it is told from the records where
  // they show it (a deal with no reshuffle offered is level 3, a rebuilt stock
  // level 1) and otherwise taken as level 1.
  [[nodiscard]] static Loaded load(const std::string& path, std::optional<int> level);
};

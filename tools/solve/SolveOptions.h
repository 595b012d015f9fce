// The command line of pyramid-solve, read into one plain record; every value
// is checked here so the commands can trust it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/pmdSolverRules.h"

struct SolveOptions {
  enum class Command { Help, File, Seed, Stats };

  Command command = Command::Help;
  std::string file;
  uint64_t seed = 0;        // --seed, or the first seed of --stats
  uint64_t count = 0;       // --stats
  std::optional<int> level;  // 1..3
  pmdSolverRules rules = pmdSolverRules::game();
  size_t memoryLimit = 0;   // bytes; 0: the solver's default
  unsigned threads = 0;     // 0: every core
  bool quiet = false;       // --seed and FILE: verdict only, no moves

  // Null and a message on a bad command line.
  [[nodiscard]] static std::optional<SolveOptions> parse(const std::vector<std::string>& args, std::string& error);
  [[nodiscard]] static const char* usage();
};

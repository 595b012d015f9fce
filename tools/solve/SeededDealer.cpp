/*
 * Runs one pmdEngine inside a temporary writable directory and turns seeds into dealt tables. The
 * constructor points FileUtils at that directory before the engine exists, and both dealing
 * methods reuse the one engine, so each deal replaces the last.
 */
#include "tools/solve/SeededDealer.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "Classes/pmdEngine.h"
#include "Classes/pmdSeededDeal.h"
#include "platform/engine/FileUtils.h"

namespace {

std::string makeTemporaryDirectory() {
  std::error_code ignored;
  std::string pattern = (std::filesystem::temp_directory_path(ignored) / "pyramid-solve-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string; an empty
  // result means no directory was made.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

SeededDealer::SeededDealer(int level) : directory_(makeTemporaryDirectory()) {
  if (!directory_.empty()) engine::FileUtils::instance().setWritablePath(directory_);
  engine_ = std::make_unique<pmdEngine>();
  engine_->pmdSetNewLevel(level, true);
}

SeededDealer::~SeededDealer() {
  // The engine goes first, while the writable path and its directory are still in place.
  engine_.reset();
  engine::FileUtils::instance().setWritablePath("");
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

pmdEngine& SeededDealer::deal(uint64_t seed, const pmdSolverRules& rules) {
  pmdSeededDeal::deal(*engine_, seed, rules);
  return *engine_;
}

pmdSolverTable SeededDealer::table(uint64_t seed, const pmdSolverRules& rules) {
  return pmdSeededDeal::table(*engine_, seed, rules);
}

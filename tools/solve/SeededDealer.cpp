#include "tools/solve/SeededDealer.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "Classes/pmdEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"

namespace {

std::string makeTemporaryDirectory() {
  std::error_code ignored;
  std::string pattern = (std::filesystem::temp_directory_path(ignored) / "pyramid-solve-XXXXXX").string();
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
  engine_.reset();
  engine::FileUtils::instance().setWritablePath("");
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

pmdEngine& SeededDealer::deal(uint64_t seed, const pmdSolverRules& rules) {
  engine::Random::seed(seed);
  engine_->pmdNewGame();
  if (!rules.isClassic()) engine_->pmdStock2Trash();
  return *engine_;
}

pmdSolverTable SeededDealer::table(uint64_t seed, const pmdSolverRules& rules) {
  pmdSolverTable table = pmdSolverTable::fromEngine(deal(seed, rules));
  if (rules.isClassic()) {
    // The classic game: one pass, no reshuffle.
    table.rebuildsLeft = 0;
    table.reshuffleLeft = false;
  }
  return table;
}

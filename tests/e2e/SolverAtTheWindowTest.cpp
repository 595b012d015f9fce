// The solver at the real window: `pyramid --seed N --level 3` deals the table
// pyramid-solve decides for that seed, and the layout dump says what the
// table's solver found: lost for a deal that cannot be won, winnable for one
// that can (the mark shows only for the first).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/WindowSession.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;

struct Deal {
  uint64_t seed;
  const char* level;  // as --level takes it
  const char* verdict;
};

void PrintTo(const Deal& deal, std::ostream* out) { *out << "seed " << deal.seed << " level " << deal.level; }

class SolverAtTheWindow : public e2e::WindowSession, public testing::WithParamInterface<Deal> {
 protected:
  // The solver's word once it has answered for the dealt table.
  std::string verdictOf(uint64_t seed, const std::string& level) {
    e2e::writeSettings(dataDir(), 1);  // the tutorial seen; --level must win over the stored level 1
    const std::unique_ptr<PyramidPlayer> game =
        start({"--seed", std::to_string(seed), "--level", level}, "the solver's answer on a dealt table",
              [](const TableLayout& t) {
                return t.cardsIn("pyramid").size() == 28 && t.game("level") == 3 &&
                       (t.text.find("\nsolver winnable\n") != std::string::npos ||
                        t.text.find("\nsolver lost\n") != std::string::npos);
              });
    if (!first_) return "no answer";
    return first_->text.find("\nsolver lost\n") != std::string::npos ? "lost" : "winnable";
  }
};

TEST_P(SolverAtTheWindow, TheDumpSaysLostForADealThatCannotBeWonAndWinnableOtherwise) {
  const Deal deal = GetParam();
  EXPECT_EQ(verdictOf(deal.seed, deal.level), deal.verdict);
}

// What pyramid-solve --seed N --level 3 says of each deal.
INSTANTIATE_TEST_SUITE_P(Deals, SolverAtTheWindow,
                         testing::Values(Deal{125, "3", "lost"}, Deal{1, "Hard", "winnable"}),
                         [](const testing::TestParamInfo<Deal>& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace

// The solver at the real window: `pyramid --seed N --level 3` deals the table
// pyramid-solve decides for that seed, and the layout dump says what the
// table's solver found: lost for a deal that cannot be won, winnable for one
// that can (the mark shows only for the first).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/XSession.h"
#include "tests/support/TempDir.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;

class SolverAtTheWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktopDir_ = std::make_unique<testsupport::TempDir>();
    desktop_ = std::make_unique<e2e::XSession>(desktopDir_->path());
  }
  static void TearDownTestSuite() {
    desktop_.reset();
    desktopDir_.reset();
  }
  void SetUp() override {
    if (!desktop_->skipReason().empty()) GTEST_SKIP() << desktop_->skipReason();
  }

  // The solver's word once it has answered for the dealt table.
  std::string verdictOf(uint64_t seed, const std::string& level) {
    testsupport::TempDir scratch;
    e2e::writeSettings(scratch.file("data"), 1);  // the tutorial seen; --level must win over the stored level 1
    PyramidPlayer game(*desktop_, scratch.file("data"), scratch.path(),
                       {"--seed", std::to_string(seed), "--level", level});
    const auto table = game.waitForTable("the solver's answer on a dealt table", [](const TableLayout& t) {
      return t.cardsIn("pyramid").size() == 28 && t.game("level") == 3 &&
             (t.text.find("\nsolver winnable\n") != std::string::npos ||
              t.text.find("\nsolver lost\n") != std::string::npos);
    });
    if (!table) return "no answer";
    return table->text.find("\nsolver lost\n") != std::string::npos ? "lost" : "winnable";
  }

  static inline std::unique_ptr<testsupport::TempDir> desktopDir_;
  static inline std::unique_ptr<e2e::XSession> desktop_;
};

TEST_F(SolverAtTheWindow, TheDumpSaysLostForADealThatCannotBeWonAndWinnableOtherwise) {
  // pyramid-solve --seed 125 --level 3: not winnable; --seed 1: winnable.
  EXPECT_EQ(verdictOf(125, "3"), "lost");
  EXPECT_EQ(verdictOf(1, "Hard"), "winnable");
}

}  // namespace

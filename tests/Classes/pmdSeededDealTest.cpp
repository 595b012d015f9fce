// pyramid-solve's seeded deal against the table scene's own start: the same
// seed must give the very table the player sees once the start has played out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "Classes/pmdSeededDeal.h"
#include "solver/pmdSolverTable.h"
#include "platform/engine/Random.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

struct StartCase {
  uint64_t seed;
  int level;
  int width;
  int height;
  // A first frame this long after the creation (a slow start), 0 for none.
  float firstFrame = 0.0f;
};

// The table of a fresh start of the scene with this seed, after the deal, the
// first stock turn and the redraws have played out.
pmdSolverTable sceneStart(const StartCase& c) {
  tabletest::TableFixture t(c.width, c.height);
  t.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
  t.settings().setIntegerForKey("varLevel", c.level);
  engine::Random::seed(c.seed);
  if (!t.create()) return {};
  if (c.firstFrame > 0.0f) t.advanceInOneFrame(c.firstFrame);
  t.advance(2.0f);
  return pmdGameTable::read(t.game());
}

TEST(SeededDeal, IsTheTableTheSceneShowsAfterItsStart) {
  for (const StartCase& c : std::vector<StartCase>{
           {5, 2, 480, 320}, {1, 1, 480, 320}, {77, 3, 320, 480}, {12345, 2, 1024, 768}, {9, 1, 540, 1080},
           {5, 2, 480, 320, 0.25f}, {31, 3, 1024, 768, 0.5f}}) {
    const pmdSolverTable shown = sceneStart(c);
    testsupport::EngineFixture fixture;
    fixture.engine().pmdSetNewLevel(c.level, true);
    const pmdSolverTable dealt = pmdSeededDeal::table(fixture.engine(), c.seed, pmdSolverRules::game());
    EXPECT_EQ(dealt, shown) << "seed " << c.seed << " level " << c.level << "\nthe tool deals\n"
                            << dealt.text() << "the scene shows\n"
                            << shown.text();
  }
}

TEST(SeededDeal, ClassicGameStartsFromTheSameCardsWithTheStockUntouched) {
  testsupport::EngineFixture fixture;
  fixture.engine().pmdSetNewLevel(3, true);
  const pmdSolverTable game = pmdSeededDeal::table(fixture.engine(), 42, pmdSolverRules::game());
  const pmdSolverTable classic = pmdSeededDeal::table(fixture.engine(), 42, pmdSolverRules::classic());
  EXPECT_EQ(classic.pyramid, game.pyramid);
  EXPECT_TRUE(classic.trash1.empty());
  EXPECT_TRUE(classic.trash2.empty());
  ASSERT_EQ(classic.stock.size(), 24u);
  // The first touch turns the stock's top two cards, one onto each waste pile.
  EXPECT_EQ(std::vector<int>(classic.stock.begin(), classic.stock.end() - 2), game.stock);
  EXPECT_FALSE(classic.reshuffleLeft);
  EXPECT_EQ(classic.rebuildsLeft, 0);
}

}  // namespace

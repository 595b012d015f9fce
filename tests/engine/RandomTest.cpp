/*
 * Checks the engine's shared random generator: repeatable draws for a seed, draws within their
 * bound, and a separate sequence for animations. The generator's state is global, so each test
 * seeds it before drawing and calls reset at the end, leaving no fixed seed behind for other
 * tests.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Seeds first, so the result depends on the arguments alone and not on earlier draws; the caller
// does the reset.
std::vector<uint32_t> draws(uint64_t seed, int count, uint32_t bound) {
  engine::Random::seed(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(engine::Random::uniformBelow(bound));
  return out;
}

TEST(Random, SameSeedGivesSameDraws) {
  EXPECT_EQ(draws(42, 100, 52), draws(42, 100, 52));
  EXPECT_NE(draws(42, 100, 52), draws(43, 100, 52));
  engine::Random::reset();
}

TEST(Random, DrawsStayBelowTheBoundAndCoverIt) {
  engine::Random::seed(7);
  std::set<uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t r = engine::Random::uniformBelow(5);
    ASSERT_LT(r, 5u);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
  // No number lies below 0, so a bound of 0 is a special case that gives 0.
  EXPECT_EQ(engine::Random::uniformBelow(0), 0u);
  EXPECT_EQ(engine::Random::uniformBelow(1), 0u);
  engine::Random::reset();
}

TEST(Random, AnimationDrawsLeaveTheGamesSequenceAlone) {
  const std::vector<uint32_t> plain = draws(42, 20, 52);
  engine::Random::seed(42);
  std::vector<uint32_t> mixed;
  for (int i = 0; i < 20; ++i) {
    // Puts 0, 1, 2 or 3 animation draws before each game draw; if both shared one sequence, mixed
    // would drift from plain at the second draw.
    for (int k = 0; k < i % 4; ++k) (void)engine::Random::animationBelow(10);
    mixed.push_back(engine::Random::uniformBelow(52));
  }
  EXPECT_EQ(mixed, plain);
  // Seeding restarts the animation sequence too, so its first draw repeats.
  engine::Random::seed(42);
  const uint32_t first = engine::Random::animationBelow(1000);
  engine::Random::seed(42);
  EXPECT_EQ(engine::Random::animationBelow(1000), first);
  engine::Random::reset();
}

}  // namespace

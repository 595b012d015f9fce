#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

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
  EXPECT_EQ(engine::Random::uniformBelow(0), 0u);
  EXPECT_EQ(engine::Random::uniformBelow(1), 0u);
  engine::Random::reset();
}

}  // namespace

// The one uniform random source of the program (deals, reshuffles,
// animations). Unseeded by default; PYRAMID_SEED=N in the environment, or
// seed() from a test or the command line, makes every draw reproducible.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // A uniform value in [0, bound); 0 when bound is 0.
  [[nodiscard]] static uint32_t uniformBelow(uint32_t bound);
  static void seed(uint64_t value);
  // Back to the environment's choice (PYRAMID_SEED or unseeded).
  static void reset();
};

}  // namespace engine

// The program's uniform random sources: one for the game (deals, reshuffles),
// one for the looks (animation times and paths), so the number of frames an
// animation happens to draw never changes the next deal. Unseeded by default;
// PYRAMID_SEED=N in the environment, or seed() from a test or the command
// line, makes every draw of both reproducible.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // A uniform value in [0, bound) from the game's source; 0 when bound is 0.
  [[nodiscard]] static uint32_t uniformBelow(uint32_t bound);
  // The same from the animations' source.
  [[nodiscard]] static uint32_t animationBelow(uint32_t bound);
  static void seed(uint64_t value);
  // Back to the environment's choice (PYRAMID_SEED or unseeded).
  static void reset();
};

}  // namespace engine

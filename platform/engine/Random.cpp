/*
 * Draws bounded random integers from two separate generators held in one shared, mutex-guarded
 * state. The first draw seeds both, from the environment or the random device, unless an explicit
 * seed came first. Resetting only clears the ready flag, so the next draw seeds again.
 */
#include "platform/engine/Random.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>

namespace engine {
namespace {

// Keeps the animations' draws apart from the game's for the same seed.
constexpr uint64_t kAnimationStream = 0x9e3779b97f4a7c15ULL;

struct Sources {
  std::mutex mutex;
  std::mt19937_64 game;
  std::mt19937_64 animation;
  bool ready = false;
};

Sources& sources() {
  // Built on first use, so static initialisation order elsewhere does not matter.
  static Sources s;
  return s;
}

std::optional<uint64_t> environmentSeed() {
  const char* text = std::getenv("PYRAMID_SEED");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Trailing text such as "12a" rejects the whole value, and the random device seeds instead.
  if (!end || *end != '\0') return std::nullopt;
  return value;
}

void seedBoth(Sources& s, uint64_t value) {
  s.game.seed(value);
  s.animation.seed(value ^ kAnimationStream);
  s.ready = true;
}

// Called with the mutex held, like seedBoth().
void seedFromEnvironment(Sources& s) {
  if (const std::optional<uint64_t> value = environmentSeed()) {
    seedBoth(s, *value);
    return;
  }
  std::random_device device;
  std::seed_seq gameSeq{device(), device(), device(), device()};
  std::seed_seq animationSeq{device(), device(), device(), device()};
  s.game.seed(gameSeq);
  s.animation.seed(animationSeq);
  s.ready = true;
}

uint32_t drawBelow(std::mt19937_64 Sources::*generator, uint32_t bound) {
  // Checked first, as bound - 1 below would wrap to the largest uint32_t; no number is drawn.
  if (bound == 0) return 0;
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  if (!s.ready) seedFromEnvironment(s);
  std::uniform_int_distribution<uint32_t> distribution(0, bound - 1);
  return distribution(s.*generator);
}

}  // namespace

uint32_t Random::uniformBelow(uint32_t bound) { return drawBelow(&Sources::game, bound); }

uint32_t Random::animationBelow(uint32_t bound) { return drawBelow(&Sources::animation, bound); }

void Random::seed(uint64_t value) {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  seedBoth(s, value);
}

void Random::reset() {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  s.ready = false;
}

}  // namespace engine

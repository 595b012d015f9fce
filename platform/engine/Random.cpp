#include "platform/engine/Random.h"

#include <cstdlib>
#include <mutex>
#include <random>

namespace engine {
namespace {

struct Source {
  std::mutex mutex;
  std::mt19937_64 generator;
  bool ready = false;
};

Source& source() {
  static Source s;
  return s;
}

void seedFromEnvironment(Source& s) {
  const char* text = std::getenv("PYRAMID_SEED");
  char* end = nullptr;
  if (text && *text) {
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end && *end == '\0') {
      s.generator.seed(value);
      s.ready = true;
      return;
    }
  }
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  s.generator.seed(seq);
  s.ready = true;
}

}  // namespace

uint32_t Random::uniformBelow(uint32_t bound) {
  if (bound == 0) return 0;
  Source& s = source();
  std::lock_guard lock(s.mutex);
  if (!s.ready) seedFromEnvironment(s);
  std::uniform_int_distribution<uint32_t> distribution(0, bound - 1);
  return distribution(s.generator);
}

void Random::seed(uint64_t value) {
  Source& s = source();
  std::lock_guard lock(s.mutex);
  s.generator.seed(value);
  s.ready = true;
}

void Random::reset() {
  Source& s = source();
  std::lock_guard lock(s.mutex);
  s.ready = false;
}

}  // namespace engine

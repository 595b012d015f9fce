// Small bit helpers shared by the solver's search files.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace pmdSolverBits {

constexpr int kKing = 13;

constexpr uint32_t bit32(int n) { return uint32_t{1} << n; }
constexpr uint64_t bit64(int n) { return uint64_t{1} << n; }

// The pair class of a value: 1..6 for v and 13 - v, 0 for a king.
constexpr int classOf(int value) { return value == kKing ? 0 : std::min(value, 13 - value); }

inline int highestSlot(uint32_t mask) { return 31 - std::countl_zero(mask); }

// std::popcount turns into a library call unless the build targets a
// processor with the instruction; a few shifts are quicker than that call.
inline int countBits(uint64_t x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

}  // namespace pmdSolverBits

/*
 * Keeps 128-bit position keys in one flat array and resolves collisions by stepping to the next
 * slot. insert(), contains() and grow() all go through find(), which returns either the key's slot
 * or the empty slot where it belongs. Keys are never removed, so a probe may stop at the first
 * empty slot.
 */
#include "solver/pmdSolverTranspositionTable.h"

#include <algorithm>

namespace {

constexpr size_t kFirstSlots = size_t{1} << 12;

}  // namespace

pmdSolverTranspositionTable::pmdSolverTranspositionTable(size_t byteLimit) : byteLimit_(byteLimit) {
  // Halving keeps the slot count a power of two, which the mask in find() depends on.
  size_t first = kFirstSlots;
  while (first > 16 && first * sizeof(Key) * 2 > byteLimit_) first /= 2;
  slots_.assign(first, Key{});
  peakBytes_ = bytes();
}

uint64_t pmdSolverTranspositionTable::hashOf(const Key& key) {
  uint64_t h = key.low * 0x9E3779B97F4A7C15ull ^ (key.high + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

size_t pmdSolverTranspositionTable::find(const Key& key) const {
  const size_t mask = slots_.size() - 1;
  // The probe ends because insert() leaves at least an eighth of the slots empty.
  size_t at = hashOf(key) & mask;
  while (slots_[at].low != 0 && !(slots_[at] == key)) at = (at + 1) & mask;
  return at;
}

bool pmdSolverTranspositionTable::contains(const Key& key) const { return slots_[find(key)].low != 0; }

bool pmdSolverTranspositionTable::mayGrow() const {
  // Growing holds the old and the new table at once.
  return slots_.size() * sizeof(Key) * 3 + otherBytes_ <= byteLimit_;
}

void pmdSolverTranspositionTable::grow() {
  std::vector<Key> old = std::move(slots_);
  slots_.assign(old.size() * 2, Key{});
  peakBytes_ = std::max(peakBytes_, bytes() + old.capacity() * sizeof(Key) + otherBytes_);
  // The doubled mask changes where keys belong, so each one is placed afresh.
  for (const Key& key : old) {
    if (key.low != 0) slots_[find(key)] = key;
  }
}

pmdSolverTranspositionTable::Insert pmdSolverTranspositionTable::insert(const Key& key) {
  size_t at = find(key);
  if (slots_[at].low != 0) return Insert::Present;
  // Half full: grow when allowed; at the limit, fill up to seven eighths.
  if ((count_ + 1) * 2 > slots_.size()) {
    if (mayGrow()) {
      grow();
      // The earlier index belonged to the smaller array.
      at = find(key);
    } else if ((count_ + 1) * 8 > slots_.size() * 7) {
      // With 16 slots the 15th key is refused: 15 * 8 = 120 exceeds 16 * 7 = 112.
      return Insert::Full;
    }
  }
  slots_[at] = key;
  ++count_;
  return Insert::Added;
}

// The positions the solver has already searched. The search stops at its first
// win, so every position in here is lost: meeting one again ends that branch.
// Open addressing on 128-bit keys, grown by doubling, never past a byte limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class pmdSolverTranspositionTable {
 public:
  // A whole position; low is never 0 (0 marks an empty slot).
  struct Key {
    uint64_t low = 0;
    uint64_t high = 0;

    bool operator==(const Key&) const = default;
  };

  enum class Insert { Added, Present, Full };

  explicit pmdSolverTranspositionTable(size_t byteLimit);

  // Full when the key is new and the table may not grow any further.
  Insert insert(const Key& key);
  // Memory the caller holds besides this table; growing keeps the sum in the limit.
  void setOtherBytes(size_t bytes) { otherBytes_ = bytes; }
  [[nodiscard]] bool contains(const Key& key) const;
  [[nodiscard]] size_t size() const { return count_; }
  // Memory held now; the most held at once with the caller's (growing holds two tables).
  [[nodiscard]] size_t bytes() const { return slots_.capacity() * sizeof(Key); }
  [[nodiscard]] size_t peakBytes() const { return peakBytes_; }

 private:
  [[nodiscard]] static uint64_t hashOf(const Key& key);
  [[nodiscard]] size_t find(const Key& key) const;
  [[nodiscard]] bool mayGrow() const;
  void grow();

  std::vector<Key> slots_;
  size_t count_ = 0;
  size_t byteLimit_;
  size_t otherBytes_ = 0;
  size_t peakBytes_ = 0;
};

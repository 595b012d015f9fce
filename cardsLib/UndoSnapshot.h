// A whole table frozen in one record: the undo history, the saved-game file
// and the data file are made of these. The 2152-byte little-endian form is
// written and read field by field, independent of the compiler's layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cardsLib/Card.h"

struct UndoSnapshot {
  static constexpr size_t kCardCount = 52;
  static constexpr size_t kByteSize = 2152;
  static constexpr size_t kCardByteSize = 40;

  std::array<Card, kCardCount> cards{};  // by id
  int64_t stockCount = 0;
  int64_t removedCount = 0;
  int64_t trash1Count = 0;
  int64_t trash2Count = 0;
  int32_t shufflesUsed = 0;
  int32_t stockTurns = 0;
  int32_t pontos = 0;  // low 32 bits of the game's points
  int64_t pontosAcumulados = 0;
  int32_t partidas = 0;  // low 32 bits of the game number

  bool operator==(const UndoSnapshot&) const = default;

  using Bytes = std::array<uint8_t, kByteSize>;

  // Reserved bytes are written as zeros and ignored on reading.
  void encodeTo(std::span<uint8_t, kByteSize> out) const;
  [[nodiscard]] Bytes encode() const;
  [[nodiscard]] static UndoSnapshot decode(std::span<const uint8_t, kByteSize> in);

  // Every complete record of a file, oldest first; a trailing partial record
  // is dropped. Null when the file cannot be opened for reading.
  [[nodiscard]] static std::optional<std::vector<UndoSnapshot>> readFile(const std::string& path);

  // Why this record cannot describe a table (ids, suits, values, colours,
  // places, every card dealt, indices inside the stored counts, each slot and position used
  // once, no position left empty); null when it can.
  [[nodiscard]] std::optional<std::string> tableProblem() const;
};

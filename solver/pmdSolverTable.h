// The table as the solver sees it: the card in each pyramid slot, the stock and
// the two waste piles, and what the game still allows (rebuilds, the
// reshuffle). The game reads its own into one (pmdGameTable); tests write
// them by hand. Cards are ids 0..51 (suit * 13 + value - 1).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "solver/pmdSolverRules.h"

struct pmdSolverTable {
  static constexpr int kSlotCount = 28;
  static constexpr int kCardCount = 52;
  static constexpr int kRemovedForVictory = 28;  // the victory test also wants this many cards removed
  static constexpr int kNoCard = -1;
  static constexpr int kUnlimitedRebuilds = 127;  // rebuildsLeft that never runs out

  std::array<int, kSlotCount> pyramid = emptyPyramid();  // card id per slot, or kNoCard
  std::vector<int> stock;   // bottom first; the last card is turned next
  std::vector<int> trash1;  // bottom first; the last card is the playable top
  std::vector<int> trash2;
  int rebuildsLeft = 0;        // times the empty stock may still be rebuilt, up to kUnlimitedRebuilds
  bool reshuffleLeft = false;  // the reshuffle has not been used yet

  bool operator==(const pmdSolverTable&) const = default;

  // Why the solver cannot read this table under these rules (a card id out of
  // range or used twice, a second waste pile in the classic game); null when fine.
  [[nodiscard]] std::optional<std::string> problem(const pmdSolverRules& rules) const;

  [[nodiscard]] int pyramidCount() const;
  // The pyramid row by row, then the stock and the waste piles, as text.
  [[nodiscard]] std::string text() const;

  [[nodiscard]] static int valueOf(int id) { return id % 13 + 1; }
  // "10♥", "K♠": rank and suit.
  [[nodiscard]] static std::string cardName(int id);
  // "row 7, card 1" for slot 21.
  [[nodiscard]] static std::string slotName(int slot);
  [[nodiscard]] static int rowOf(int slot);

 private:
  [[nodiscard]] static std::array<int, kSlotCount> emptyPyramid() {
    std::array<int, kSlotCount> slots{};
    slots.fill(kNoCard);
    return slots;
  }
};

// One playing card as the rules engine keeps it: the engine owns 52 of these
// and every pile, slot and hint points into that array. The same record is
// stored, field by field, in undo snapshots and in the saved-game file.
#pragma once

#include <cstdint>

// Place codes: where a card lies.
constexpr int32_t PLACE_PYRAMID = 2003;  // index = slot 0..27
constexpr int32_t PLACE_TRASH1 = 2004;   // waste pile 1
constexpr int32_t PLACE_TRASH2 = 2005;   // waste pile 2
constexpr int32_t PLACE_REMOVED = 2006;  // taken out of play
constexpr int32_t PLACE_NONE = 2007;     // not dealt
constexpr int32_t PLACE_STOCK = 2008;    // in the stock

struct Card {
  int32_t suit = 0;   // 0 spades, 1 hearts, 2 clubs, 3 diamonds
  int32_t value = 0;  // 1 ace .. 13 king
  int32_t color = 0;  // 1 black (spades, clubs), 0 red
  bool faceDown = false;
  bool selected = false;
  int32_t place = 0;
  int64_t index = 0;  // position within the place (0 = bottom); -1 when not dealt
  int32_t id = 0;     // suit * 13 + value - 1; also the index of the card's sprite

  bool operator==(const Card&) const = default;
};

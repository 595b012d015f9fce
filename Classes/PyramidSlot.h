// One position of the pyramid: the card lying there and the two positions
// that cover it. Slot 0 is the apex; row r holds r slots, left to right.
#pragma once

#include <cstdint>

#include "cardsLib/Card.h"

struct PyramidSlot {
  Card* card = nullptr;  // null when the slot is empty
  int32_t row = 0;       // 1..7
  int32_t coverLeft = 0;   // slot + row; not read for row 7
  int32_t coverRight = 0;  // slot + row + 1; not read for row 7
};

// One playable move as the hint finder lists it: two cards that pair, or the
// same king twice for a king removed alone.
#pragma once

#include "cardsLib/Card.h"

struct HINTS {
  Card* cardA = nullptr;
  Card* cardB = nullptr;

  bool operator==(const HINTS&) const = default;
};

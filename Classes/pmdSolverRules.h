// Which rules the solver plays by: this game's (two waste piles, two cards a
// turn, equal values pair too, the stock turns by itself when both waste piles
// run empty) or the classic game (one waste pile, one card a turn, pairs that
// add up to 13, one pass), kept so results can be set beside other figures.
#pragma once

struct pmdSolverRules {
  enum class Kind { Game, Classic };

  Kind kind = Kind::Game;
  int wastePiles = 2;     // also the number of cards one touch of the stock turns
  bool equalValuesPair = true;
  bool turnWhenWasteEmpty = true;  // a removal that empties both waste piles touches the stock

  [[nodiscard]] static pmdSolverRules game() { return {}; }
  [[nodiscard]] static pmdSolverRules classic() { return {Kind::Classic, 1, false, false}; }

  [[nodiscard]] bool isClassic() const { return kind == Kind::Classic; }
  [[nodiscard]] bool pairs(int valueA, int valueB) const {
    if (valueA == 13 || valueB == 13) return false;  // kings leave alone
    return valueA + valueB == 13 || (equalValuesPair && valueA == valueB);
  }
  [[nodiscard]] const char* name() const { return isClassic() ? "classic" : "game"; }
};

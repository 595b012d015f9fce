// Which rules the solver plays by: this game's (two waste piles, two cards a
// turn, equal values pair too, the stock turns by itself when both waste piles
// run empty) or the classic game as it is commonly published (one waste pile,
// one card a turn, the tops of the stock and of the waste pile both in play
// and free to pair with each other, pairs that add up to 13, one pass, the
// pyramid cleared wins), with the classic game's usual variants.
#pragma once

#include <string>

struct pmdSolverRules {
  enum class Kind { Game, Classic };
  // What wins: the game's own test (the apex gone and 28 cards removed), the
  // whole pyramid cleared, or every card of the deck removed.
  enum class Goal { Game, Pyramid, AllCards };

  static constexpr int kUnlimitedPasses = 0;
  static constexpr int kMaxPasses = 100;

  Kind kind = Kind::Game;
  int wastePiles = 2;     // also the number of cards one touch of the stock turns
  bool equalValuesPair = true;
  bool turnWhenWasteEmpty = true;  // a removal that empties both waste piles touches the stock
  bool stockTopPlayable = false;   // the stock's top card plays as a waste pile's top does
  bool overlap = true;             // a card may pair with the one card covering it
  Goal goal = Goal::Game;
  int passes = 1;  // the classic game's passes through the stock; kUnlimitedPasses for no limit

  [[nodiscard]] static pmdSolverRules game() { return {}; }
  [[nodiscard]] static pmdSolverRules classic() {
    pmdSolverRules rules;
    rules.kind = Kind::Classic;
    rules.wastePiles = 1;
    rules.equalValuesPair = false;
    rules.turnWhenWasteEmpty = false;
    rules.stockTopPlayable = true;
    rules.goal = Goal::Pyramid;
    return rules;
  }

  [[nodiscard]] bool isClassic() const { return kind == Kind::Classic; }
  [[nodiscard]] bool pairs(int valueA, int valueB) const {
    if (valueA == 13 || valueB == 13) return false;  // kings leave alone
    return valueA + valueB == 13 || (equalValuesPair && valueA == valueB);
  }
  [[nodiscard]] const char* name() const { return isClassic() ? "classic" : "game"; }
  // The classic game's rebuilds of the empty stock, from its passes
  // (pmdSolverTable::kUnlimitedRebuilds for no limit).
  [[nodiscard]] int classicRebuilds() const;
  // "classic rules: goal pyramid, 1 pass, overlap yes".
  [[nodiscard]] std::string text() const;
};

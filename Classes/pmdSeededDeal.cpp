#include "Classes/pmdSeededDeal.h"

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "platform/engine/Random.h"

// The table scene's start, in the order its timers run:
//   init      the engine deals (a table to draw before the real deal);
//   0.1 s     the first redraw sends each card to its place (its animation
//             times come from the animations' source, not the game's);
//   0.2 s     msAuxNewGame deals again: the table the player gets;
//   1.4 s     msAuxNewGameEnd turns the stock once.
// Nothing else draws from the game's source before the second deal.
void pmdSeededDeal::deal(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules) {
  engine::Random::seed(seed);
  engine.pmdNewGame();
  engine.pmdNewGame();
  if (!rules.isClassic()) engine.pmdStock2Trash();
}

pmdSolverTable pmdSeededDeal::table(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules) {
  deal(engine, seed, rules);
  pmdSolverTable table = pmdGameTable::read(engine);
  if (rules.isClassic()) {
    // The classic game: its passes from its rules, no reshuffle.
    table.rebuildsLeft = rules.classicRebuilds();
    table.reshuffleLeft = false;
  }
  return table;
}

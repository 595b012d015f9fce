#include "Classes/pmdSolverSeededDeal.h"

#include "Classes/pmdEngine.h"
#include "platform/engine/Random.h"

// The table scene's start, in the order its timers run:
//   init      the engine deals (a table to draw before the real deal);
//   0.1 s     the first redraw sends each card to its place (its animation
//             times come from the animations' source, not the game's);
//   0.2 s     msAuxNewGame deals again: the table the player gets;
//   1.4 s     msAuxNewGameEnd turns the stock once.
// Nothing else draws from the game's source before the second deal.
void pmdSolverSeededDeal::deal(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules) {
  engine::Random::seed(seed);
  engine.pmdNewGame();
  engine.pmdNewGame();
  if (!rules.isClassic()) engine.pmdStock2Trash();
}

pmdSolverTable pmdSolverSeededDeal::table(pmdEngine& engine, uint64_t seed, const pmdSolverRules& rules) {
  deal(engine, seed, rules);
  pmdSolverTable table = pmdSolverTable::fromEngine(engine);
  if (rules.isClassic()) {
    // The classic game: one pass, no reshuffle.
    table.rebuildsLeft = 0;
    table.reshuffleLeft = false;
  }
  return table;
}

/*
 * Derives the classic rebuild count and describes the rules in one line.
 */
#include "solver/pmdSolverRules.h"

#include "solver/pmdSolverTable.h"

int pmdSolverRules::classicRebuilds() const {
  // The first pass needs no rebuild, so 3 passes give 2. Unlimited is tested first because its 0
  // would otherwise give -1.
  return passes == kUnlimitedPasses ? pmdSolverTable::kUnlimitedRebuilds : passes - 1;
}

std::string pmdSolverRules::text() const {
  if (!isClassic()) return "game rules";
  std::string text = "classic rules: goal ";
  text += goal == Goal::AllCards ? "all" : "pyramid";
  text += passes == kUnlimitedPasses ? ", unlimited passes" : ", " + std::to_string(passes) + (passes == 1 ? " pass" : " passes");
  text += overlap ? ", overlap yes" : ", overlap no";
  return text;
}

// The saved-game file: restore whatever the input holds, then undo through
// the whole history; the table must be consistent after every step.
#include "Classes/pmdEngine.h"
#include "fuzz/FuzzSupport.h"

#include "tests/support/EngineFixture.h"

#include <cstdio>
#include <vector>

namespace {

bool isEngineCard(const pmdEngine& game, const Card* card) {
  return card != nullptr && card >= game.cards.data() && card < game.cards.data() + game.cards.size();
}

// The table's own invariants (each card in one place at its index, slots and
// piles pointing back), then hints inside the engine's deck.
void checkTable(const pmdEngine& game) {
  if (const auto problem = testsupport::tableInvariantProblem(game)) fuzzsupport::fail(problem->c_str());
  for (size_t k = 0; k < game.cards.size(); ++k) FUZZ_CHECK(game.cards[k].id == static_cast<int32_t>(k));
  FUZZ_CHECK(game.selectedCard == nullptr);
  for (const HINTS& hint : game.hints) {
    FUZZ_CHECK(isEngineCard(game, hint.cardA));
    FUZZ_CHECK(isEngineCard(game, hint.cardB));
  }
}

pmdEngine& engineUnderTest() {
  (void)fuzzsupport::workDir();  // the save file lies in the writable directory
  static pmdEngine* const game = [] {
    auto* made = new pmdEngine();
    made->cgeWaitForConversionCheck();
    return made;
  }();
  return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pmdEngine& game = engineUnderTest();
  fuzzsupport::writeInput("game_Ketrolav2.dat", data, size);
  (void)fuzzsupport::removeBadCopies(game.saveFilePath);

  const bool restored = game.pmdRestoreGame();
  if (!restored) {
    FUZZ_CHECK(game.undoStack.empty());
    // Refused, never lost: the file stands aside whole.
    FUZZ_CHECK(fuzzsupport::removeBadCopies(game.saveFilePath) == 1);
    return 0;
  }
  FUZZ_CHECK(game.undoStack.size() == size / UndoSnapshot::kByteSize);
  while (!game.undoStack.empty()) {
    const size_t before = game.undoStack.size();
    game.pmdUndoRestore();
    FUZZ_CHECK(game.undoStack.size() == before - 1);
    checkTable(game);
    (void)game.pmdFindRestoreErros();
    (void)game.pmdFindHints();
    checkTable(game);
  }
  return 0;
}

// The versioned data file: any bytes are read into records or refused, and
// an accepted file holds every card at its id's position.
#include "cardsLib/vkCardsGameEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

vkCardsGameEngine& engineUnderTest() {
  (void)fuzzsupport::workDir();
  static vkCardsGameEngine* const game = [] {
    auto* made = new vkCardsGameEngine(1, "notdef");
    made->cgeWaitForConversionCheck();
    return made;
  }();
  return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vkCardsGameEngine& game = engineUnderTest();
  game.dataFilePath = fuzzsupport::writeInput("gendataV1_notdef.dat", data, size);
  const bool accepted = game.cgeRestoreGame();
  FUZZ_CHECK(game.dataRecords.size() == size / UndoSnapshot::kByteSize);
  if (accepted) {
    for (const UndoSnapshot& record : game.dataRecords) {
      for (size_t k = 0; k < UndoSnapshot::kCardCount; ++k) FUZZ_CHECK(record.cards[k].id == static_cast<int32_t>(k));
      // What was read encodes back to the same record.
      FUZZ_CHECK(UndoSnapshot::decode(record.encode()) == record);
    }
  }
  return 0;
}

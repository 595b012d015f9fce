/*
 * Reads a card game's saved records and checks them, turns cards into short text, and ties the
 * conversion check to the engine's lifetime. The constructor either starts the check or leaves
 * that to a derived class, and the destructor stops it.
 */
#include "cardsLib/vkCardsGameEngine.h"

#include "vwlib/vwUtil.h"

namespace {

constexpr const char* kSourceFile = "cardsLib/vkCardsGameEngine";

}  // namespace

vkCardsGameEngine::vkCardsGameEngine(unsigned int version, const char* name)
    : vkCardsGameEngine(version, name, CheckStart::WithConstruction) {}

// The base is told to hold back, so the check starts here at the earliest, when virtual calls
// already reach this class's overrides.
vkCardsGameEngine::vkCardsGameEngine(unsigned int version, const char* name, CheckStart start)
    : vxGamesGameEngine(version, name, CheckStart::ByDerivedClass) {
  if (start == CheckStart::WithConstruction) cgeStartConversionCheck();
}

vkCardsGameEngine::~vkCardsGameEngine() { cgeStopConversionCheck(); }

int vkCardsGameEngine::cgeCheckForEarlierVersionFiles() {
  vwUtil::vkuLogWarningL("cgeCheckForEarlierVersionFiles", kSourceFile, 30,
                         vwUtil::vkuFormat("Implemente o método de conversão na classe filha").c_str());
  return 0;
}

bool vkCardsGameEngine::cgeRestoreGame() {
  // Cleared first, so a file that cannot be opened leaves no old records behind.
  dataRecords.clear();
  auto records = UndoSnapshot::readFile(dataFilePath);
  if (!records) return false;
  dataRecords = std::move(*records);
  for (const UndoSnapshot& record : dataRecords) {
    for (size_t k = 0; k < UndoSnapshot::kCardCount; ++k) {
      const int32_t id = record.cards[k].id;
      // Wanting id k in slot k also rules out duplicate cards: id 7 in slot 6 fails. The records
      // stay loaded then, so go by the result.
      if (id != static_cast<int32_t>(k)) {
        vwUtil::vkuLogErrorL("cgeRestoreGame", kSourceFile, 68,
                             vwUtil::vkuFormat("Doulbe Index in UNDO ELEMENT:%d", id).c_str());
        return false;
      }
    }
  }
  return true;
}

char vkCardsGameEngine::cgenGetCardRep(Card card) {
  switch (card.value) {
    case 1:
      return 'A';
    case 10:
      return 'D';
    case 11:
      return 'J';
    case 12:
      return 'Q';
    case 13:
      return 'K';
    default:
      return card.value >= 2 && card.value <= 9 ? static_cast<char>('0' + card.value) : 'n';
  }
}

std::string vkCardsGameEngine::cgenGetSuitRep(Card card) {
  switch (card.suit) {
    case 0:
      return "♠";
    case 1:
      return "♡";
    case 2:
      return "♣";
    case 3:
      return "♢";
    default:
      return "n";
  }
}

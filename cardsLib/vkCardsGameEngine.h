// Base of the card games' engines: adds the records of the game's data file
// and their reader, which accepts a file only when every record holds the
// 52 cards by id.
#pragma once

#include <string>
#include <vector>

#include "cardsLib/Card.h"
#include "cardsLib/UndoSnapshot.h"
#include "vxLibGames/vxGamesGameEngine.h"

class vkCardsGameEngine : public vxGamesGameEngine {
 public:
  vkCardsGameEngine(unsigned int version, const char* name);
  ~vkCardsGameEngine() override;

  int cgeCheckForEarlierVersionFiles() override;
  // Reads dataFilePath into dataRecords; false when the file cannot be opened
  // or a record holds a card out of its id's position.
  bool cgeRestoreGame() override;

  // One-letter rank: A, 2..9, D for ten, J, Q, K; n for anything else.
  [[nodiscard]] static char cgenGetCardRep(Card card);
  // Suit sign "♠", "♡", "♣", "♢"; "n" for anything else.
  [[nodiscard]] static std::string cgenGetSuitRep(Card card);

  std::vector<UndoSnapshot> dataRecords;

 protected:
  vkCardsGameEngine(unsigned int version, const char* name, CheckStart start);
};

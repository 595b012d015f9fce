// The rules of Pyramid: the deck, the pyramid, the stock and the two waste
// piles, scoring, hints, undo and the saved game. It draws nothing; the table
// scene calls its operations on the player's touches and reads its fields.
// A refused move answers false and prints a line starting "\nErro" on stdout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Classes/HINTS.h"
#include "Classes/PyramidSlot.h"
#include "cardsLib/Card.h"
#include "cardsLib/UndoSnapshot.h"
#include "cardsLib/vkCardsGameEngine.h"

class pmdEngine : public vkCardsGameEngine {
 public:
  static constexpr int kCardCount = 52;
  static constexpr int kSlotCount = 28;
  static constexpr int kStockSize = 24;

  pmdEngine();
  ~pmdEngine() override;
  pmdEngine(const pmdEngine&) = delete;
  pmdEngine& operator=(const pmdEngine&) = delete;

  // Deck, reset, deal and levels.
  void pmdInitDeck();
  void pmdInitVars();
  void pmdNewGame();
  // A level outside 1..3 is ignored; apply puts it in force at once.
  void pmdSetNewLevel(int level, bool apply);
  [[nodiscard]] bool pmdCheckForVictory();
  // Covering cards present (0..2); -1 after an error line for a card outside the pyramid.
  [[nodiscard]] int pmdAuxGetPyramidNumLocksForCard(Card* card);
  // Locked unless free, or covered by one free card it pairs with.
  [[nodiscard]] bool pmdAuxIsCardLocked(Card* card);
  [[nodiscard]] char pmdGetCardRep(Card card);
  [[nodiscard]] std::string pmdGetSuitRep(Card card);
  void pmdPrintGame();
  long pmdSolveCurrentGame();

  // Stock, pair removal and scoring.
  void pmdStock2Trash();
  void pmdClickTrashIfEmpty();
  bool pmdRemoveCards(Card* a, Card* b);
  bool pmdRemoveCardFromGame(Card* card);
  bool pmdRemoveCardFromTrah(Card* card);
  [[nodiscard]] bool pmdCheckHasLoose();
  void pmdUpdatePontos(unsigned long n);
  void pmdTimerBonus(float dt);
  [[nodiscard]] long pmdGetBonus();

  // The player's moves and the reshuffle.
  bool pmdPyramidClick(int slot);
  void pmdDragging(int id, Card* target);
  void pmdDragging(Card* a, Card* b);
  bool pmdTrahs1Click();
  bool pmdTrahs2Click();
  bool pmdTrashClickGen(std::vector<Card*> pile);
  [[nodiscard]] bool pmdShuffleEnabled();
  void pmdShuffle();

  // Hints.
  long pmdFindHints();
  void pmdHintsFindClickHints();
  void pmdHintAdd(Card* a, Card* b);

  // Undo.
  void pmdUndoSave();
  void pmdUndoRestore();
  void pmdUndoRestoreGame();
  // Does nothing on an empty stack.
  void pmdUndoDiscardLast();

  // Saved game: the undo stack plus the current table, 2152 bytes a record
  // (the newest kMaxSaveRecords at most). Written to a temporary file and
  // renamed over the old one; false on any failure, the old file intact.
  bool pmdSaveGame();
  // The same, handed to the background writer and returning at once; does
  // nothing while the table and its history are those last saved.
  void pmdSaveGameSoon();
  // False when there is no file, or when it is no regular file, too large,
  // not whole records, or any record does not describe a table: then
  // nothing is loaded and the file is kept aside ("<save>.bad-<time>").
  bool pmdRestoreGame();
  [[nodiscard]] bool pmdFindRestoreErros();
  // Keeps the file aside unread (it crashed a start), when there is one.
  void pmdSetSaveAside(const std::string& why);
  static constexpr size_t kMaxSaveRecords = 4096;

  std::array<Card, kCardCount> cards{};  // by id
  std::array<PyramidSlot, kSlotCount> pyramid{};
  std::vector<Card*> stock;   // last = top, the next card turned
  std::vector<Card*> trash1;  // last = top, the only playable card
  std::vector<Card*> trash2;
  std::vector<Card*> removed;  // in the order of removal
  int32_t level = 0;
  Card* selectedCard = nullptr;
  int32_t maxStockTurns = 0;  // rebuilds of the empty stock allowed in this game
  int32_t stockTurns = 0;     // rebuilds done
  int32_t shufflesUsed = 0;   // the reshuffle is offered while below 1
  std::vector<UndoSnapshot> undoStack;  // oldest first
  std::vector<Card*> clickHints;        // partners of selectedCard among the hints
  std::vector<HINTS> hints;
  int32_t newLevel = 0;  // level of the next game
  int64_t partidas = 0;  // number of the game within the run
  int64_t pontos = 0;
  int64_t pontosAcumulados = 0;  // points of the run
  int64_t timeBonus = 0;
  bool gameStarted = false;
  bool cardRemoved = false;  // the table scene reads and clears it
  std::string saveFilePath;
  // A file that could not be read stands at saveFilePath and could not be
  // moved aside: nothing is saved over it.
  bool saveFileHeld = false;

 private:
  // What the last save held, to tell whether the table changed since.
  struct SavedTable {
    size_t undoCount = 0;
    UndoSnapshot table;
    UndoSnapshot newestUndo;
  };
  [[nodiscard]] std::string saveFileContents() const;
  [[nodiscard]] bool tableChangedSinceSave() const;
  void noteSavedTable();
  void keepSaveFileAside(const std::string& why);
  [[nodiscard]] std::optional<std::vector<UndoSnapshot>> readSaveFile(std::string& problem) const;

  [[nodiscard]] int32_t pointsMultiplier() const;
  void addPoints(int64_t amount);
  void dropSelection();
  void moveStockTopTo(std::vector<Card*>& pile, int32_t place);
  void rebuildStockFromTrash();
  void placeOnStock(Card* card);
  [[nodiscard]] bool refusePair(const char* message);
  [[nodiscard]] bool isTopOfItsTrash(const Card& card) const;
  void removeKingAndTurnIfTrashEmpty(Card* king);
  void fillPyramidHints();
  void fillTrashHints();
  void appendHintUnlessDuplicate(Card* a, Card* b);
  [[nodiscard]] UndoSnapshot takeSnapshot() const;
  void applySnapshot(const UndoSnapshot& snapshot);

  std::optional<SavedTable> lastSaved_;
};

/*
 * Reads a saved-game file and rebuilds the solver's table from its last record. load rejects
 * unreadable, incomplete or inconsistent files before it looks at the level, and hands the newest
 * record to tableOf once the level is known. tableOf itself does no such checks: it drops cards
 * whose index does not fit and leaves unfilled places as kNoCard.
 */
#include "Classes/pmdSolverSavedGame.h"

#include <algorithm>

#include "cardsLib/UndoSnapshot.h"

namespace {

// Any level other than 1 allows no rebuild, including numbers outside the known levels.
int maxStockTurnsOf(int level) { return level == 1 ? 1 : 0; }

}  // namespace

pmdSolverTable pmdSolverSavedGame::tableOf(const UndoSnapshot& snapshot, int level) {
  pmdSolverTable table;
  table.stock.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.stockCount)), pmdSolverTable::kNoCard);
  table.trash1.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.trash1Count)), pmdSolverTable::kNoCard);
  table.trash2.assign(static_cast<size_t>(std::max<int64_t>(0, snapshot.trash2Count)), pmdSolverTable::kNoCard);
  // For a pile of 3 cards, indexes 0 to 2 are stored and others are ignored. If two cards claim
  // one index, the later one in the record stays.
  const auto put = [](std::vector<int>& pile, int64_t index, int id) {
    if (index >= 0 && static_cast<size_t>(index) < pile.size()) pile[static_cast<size_t>(index)] = id;
  };
  for (const Card& card : snapshot.cards) {
    switch (card.place) {
      case PLACE_PYRAMID:
        if (card.index >= 0 && card.index < pmdSolverTable::kSlotCount) {
          table.pyramid[static_cast<size_t>(card.index)] = card.id;
        }
        break;
      case PLACE_STOCK:
        put(table.stock, card.index, card.id);
        break;
      case PLACE_TRASH1:
        put(table.trash1, card.index, card.id);
        break;
      case PLACE_TRASH2:
        put(table.trash2, card.index, card.id);
        break;
      default:
        break;
    }
  }
  // At level 1 a record with no stock turn leaves 1 rebuild and a record with one leaves 0.
  table.rebuildsLeft = std::max(0, maxStockTurnsOf(level) - snapshot.stockTurns);
  table.reshuffleLeft = snapshot.shufflesUsed < 1;
  return table;
}

pmdSolverSavedGame::Loaded pmdSolverSavedGame::load(const std::string& path, std::optional<int> level) {
  Loaded loaded;
  const auto records = UndoSnapshot::readFile(path);
  if (!records) {
    loaded.error = "cannot open " + path;
    return loaded;
  }
  if (records->empty()) {
    loaded.error = path + " holds no complete saved-game record";
    return loaded;
  }
  for (size_t k = 0; k < records->size(); ++k) {
    if (const auto problem = (*records)[k].tableProblem()) {
      loaded.error = path + " is not a saved game of this program: record " + std::to_string(k + 1) + " of " +
                     std::to_string(records->size()) + ": " + *problem;
      return loaded;
    }
  }
  const UndoSnapshot& newest = records->back();
  if (newest.stockCount == 0 && newest.trash1Count == 0 && newest.trash2Count == 0 && newest.removedCount == 0) {
    const bool apexEmpty = std::none_of(newest.cards.begin(), newest.cards.end(), [](const Card& card) {
      return card.place == PLACE_PYRAMID && card.index == 0;
    });
    if (apexEmpty) {
      loaded.error = path + " holds an empty table";
      return loaded;
    }
  }
  // The order matters: a given level overrides the records. Without one, the first record is
  // tested, because a reshuffle already counted there was not spent during later play. A rebuild
  // in any record then points to level 1, the only level that allows one.
  if (level) {
    loaded.level = *level;
    loaded.levelSource = "given";
  } else if (records->front().shufflesUsed >= 1) {
    loaded.level = 3;
    loaded.levelSource = "the deal offers no reshuffle";
  } else if (std::any_of(records->begin(), records->end(), [](const UndoSnapshot& r) { return r.stockTurns > 0; })) {
    loaded.level = 1;
    loaded.levelSource = "the stock was rebuilt";
  } else {
    loaded.level = 1;
    loaded.levelSource = "assumed: the file cannot tell level 1 from level 2";
  }
  loaded.records = records->size();
  loaded.table = tableOf(newest, loaded.level);
  return loaded;
}

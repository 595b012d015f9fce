/*
 * Loads a saved game in stages: read the records, check them, settle the level, then build the
 * table from the newest record. The level has to come before the table because it decides how many
 * rebuilds are still left. Any failure returns early with only the error filled in.
 */
#include "Classes/pmdSavedGameReader.h"

#include <algorithm>

#include "Classes/pmdGameTable.h"
#include "cardsLib/UndoSnapshot.h"

pmdSavedGameReader::Loaded pmdSavedGameReader::load(const std::string& path, std::optional<int> level) {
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
  // One bad record rejects the whole file, since older records also help to decide the level.
  for (size_t k = 0; k < records->size(); ++k) {
    if (const auto problem = (*records)[k].tableProblem()) {
      loaded.error = path + " is not a saved game of this program: record " + std::to_string(k + 1) + " of " +
                     std::to_string(records->size()) + ": " + *problem;
      return loaded;
    }
  }
  const UndoSnapshot& newest = records->back();
  // With no card in the piles or removed, an empty apex (slot 0) means nothing was dealt. A
  // cleared pyramid is still accepted, because its removed cards make removedCount positive.
  if (newest.stockCount == 0 && newest.trash1Count == 0 && newest.trash2Count == 0 && newest.removedCount == 0) {
    const bool apexEmpty = std::none_of(newest.cards.begin(), newest.cards.end(), [](const Card& card) {
      return card.place == PLACE_PYRAMID && card.index == 0;
    });
    if (apexEmpty) {
      loaded.error = path + " holds an empty table";
      return loaded;
    }
  }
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
  loaded.table = pmdGameTable::ofSnapshot(newest, pmdGameTable::maxStockTurnsOf(loaded.level));
  return loaded;
}

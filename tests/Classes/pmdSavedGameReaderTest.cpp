// The solver's reading of saved games: the same table as the engine's restore,
// the same refusals for damaged or foreign files, and the level told from the
// records where they show it.
#include "Classes/pmdSavedGameReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "cardsLib/UndoSnapshot.h"
#include "platform/engine/Random.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SilenceStdout.h"
#include "tests/support/TempDir.h"

namespace {

// The tests let pmdEngine play and save a game, then read the file with pmdSavedGameReader and
// compare the table, the level and the refusals with the engine's own. savePlayedGame makes the
// file and returns its path. readBytes and writeBytes let the damage test take a good file, change
// one byte and put it back under the same path, where both the reader and the engine look for it.
std::vector<char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating drops the old content, so a shorter file leaves no tail of the previous one, and
// binary mode keeps newline bytes as they are.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A level-1 game a few moves in, saved by the engine.
std::string savePlayedGame(pmdEngine& engine, int level, int turns) {
  engine.pmdSetNewLevel(level, true);
  engine::Random::seed(21);
  engine.pmdNewGame();
  for (int k = 0; k < turns; ++k) engine.pmdStock2Trash();
  // This is EXPECT because an ASSERT returns without a value and so cannot stand in a function
  // that returns a string.
  EXPECT_TRUE(engine.pmdSaveGame());
  return engine.saveFilePath;
}

TEST(SolverSavedGame, ReadsTheTableTheEngineRestores) {
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // Each turn takes two cards, so the 24 stock cards are gone after 12 turns and 14 turns must
  // include a rebuild.
  const std::string path = savePlayedGame(engine, 1, 14);  // past the end of the stock: a rebuild
  const pmdSolverTable saved = pmdGameTable::read(engine);

  const auto loaded = pmdSavedGameReader::load(path, std::nullopt);
  ASSERT_FALSE(loaded.error) << *loaded.error;
  // The file holds the undo entries and, as its last record, the table at the time of saving.
  EXPECT_EQ(loaded.records, engine.undoStack.size() + 1);
  EXPECT_EQ(loaded.level, 1);
  // Only level 1 allows a rebuild, so finding one in the records settles the level.
  EXPECT_EQ(loaded.levelSource, "the stock was rebuilt");
  EXPECT_EQ(loaded.table.text(), saved.text());

  testsupport::EngineFixture other;
  pmdEngine& restored = other.engine();
  restored.pmdSetNewLevel(1, true);
  restored.saveFilePath = path;
  ASSERT_TRUE(restored.pmdRestoreGame());
  // The restore puts the records on the undo stack; undoing once applies the last of them, which
  // is the saved table.
  restored.pmdUndoRestore();
  EXPECT_EQ(pmdGameTable::read(restored).text(), loaded.table.text());
}

TEST(SolverSavedGame, TellsLevelThreeFromADealWithoutReshuffleAndTakesAGivenLevel) {
  testsupport::EngineFixture fixture;
  const std::string path = savePlayedGame(fixture.engine(), 3, 1);
  const auto told = pmdSavedGameReader::load(path, std::nullopt);
  ASSERT_FALSE(told.error);
  EXPECT_EQ(told.level, 3);
  EXPECT_FALSE(told.table.reshuffleLeft);
  // A level passed in overrides what the records show: this file was told as level 3 above and is
  // now read as level 1, with its one rebuild unused.
  const auto given = pmdSavedGameReader::load(path, 1);
  EXPECT_EQ(given.level, 1);
  EXPECT_EQ(given.levelSource, "given");
  EXPECT_EQ(given.table.rebuildsLeft, 1);
}

TEST(SolverSavedGame, CannotTellLevelOneFromTwoBeforeARebuildAndSaysSo) {
  testsupport::EngineFixture fixture;
  const std::string path = savePlayedGame(fixture.engine(), 2, 1);
  const auto loaded = pmdSavedGameReader::load(path, std::nullopt);
  ASSERT_FALSE(loaded.error);
  // After a single turn levels 1 and 2 leave the same traces, so the reader falls back to 1 and
  // says in levelSource that this is assumed.
  EXPECT_EQ(loaded.level, 1);
  EXPECT_NE(loaded.levelSource.find("assumed"), std::string::npos);
}

TEST(SolverSavedGame, RefusesDamagedAndForeignFilesLikeTheGame) {
  testsupport::EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  const std::string path = savePlayedGame(engine, 1, 1);
  const std::vector<char> good = readBytes(path);
  // The file must be whole records, because the damage below finds the last record by counting
  // back from the end.
  ASSERT_EQ(good.size() % UndoSnapshot::kByteSize, 0u);

  struct Damage {
    const char* name;
    size_t offset;  // within the last record
    char value;
  };
  // The offsets follow the record's layout: 40 bytes a card, with place at 16, index at 24 and id
  // at 32. So 24 + 40 * 3 is the index of card 3, and 2080 = 52 * 40 is the stock count right
  // after the cards.
  const Damage damages[] = {
      {"an id out of place", 32, 9},
      {"an unknown place", 16, 1},
      {"an index past its pile", 24 + 40 * 3, 100},
      {"a wrong stock count", 2080, 60},
  };
  for (const Damage& damage : damages) {
    // Every round starts from the good bytes, so a refusal can come only from the one byte changed
    // in it.
    std::vector<char> bytes = good;
    bytes[bytes.size() - UndoSnapshot::kByteSize + damage.offset] = damage.value;
    writeBytes(path, bytes);
    const auto loaded = pmdSavedGameReader::load(path, std::nullopt);
    ASSERT_TRUE(loaded.error) << damage.name;
    EXPECT_NE(loaded.error->find("not a saved game of this program"), std::string::npos) << *loaded.error;

    // The game's own restore refuses the same file.
    testsupport::SilenceStdout silence;
    EXPECT_FALSE(engine.pmdRestoreGame()) << damage.name;
    // A refused restore leaves a copy of the bad file beside it; these are removed so that they
    // don't pile up between rounds.
    for (const std::string& copy : testsupport::badCopiesOf(path)) std::remove(copy.c_str());
  }

  // 100 bytes are less than one record, which gets a different message from a full record with bad
  // content.
  writeBytes(path, std::vector<char>(100, 'x'));
  EXPECT_NE(pmdSavedGameReader::load(path, std::nullopt).error->find("no complete"), std::string::npos);
  EXPECT_NE(pmdSavedGameReader::load(path + ".missing", std::nullopt).error->find("cannot open"), std::string::npos);

  // An empty table, as left by a restore that found nothing: refused too
  // (its cards lie on no pile).
  UndoSnapshot empty;
  for (size_t k = 0; k < UndoSnapshot::kCardCount; ++k) {
    Card& card = empty.cards[k];
    // Id, suit, value and color are filled in correctly, for example id 14 gives suit 1, value 2
    // and color 0, so that the missing pile is the only thing left to refuse.
    card.id = static_cast<int32_t>(k);
    card.suit = card.id / 13;
    card.value = card.id % 13 + 1;
    card.color = card.suit % 2 == 0 ? 1 : 0;
    card.place = PLACE_NONE;
    card.index = -1;
  }
  const auto bytes = empty.encode();
  writeBytes(path, std::vector<char>(bytes.begin(), bytes.end()));
  const auto loaded = pmdSavedGameReader::load(path, std::nullopt);
  ASSERT_TRUE(loaded.error);
  EXPECT_NE(loaded.error->find("no pile"), std::string::npos) << *loaded.error;
}

}  // namespace

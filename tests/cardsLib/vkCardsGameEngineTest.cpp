// The card games' engine base: its background check, the data-file reader
// with its id check, and the letter forms of a card.
#include "cardsLib/vkCardsGameEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/pmdEngine.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/TempDir.h"

using testsupport::CaptureStdout;
using testsupport::ScopedWritableDir;
using testsupport::withoutLogStamps;

namespace {

// The tests build a card engine in a temporary writable folder, wait for its background check, and
// compare what it printed, character for character, with expected log blocks in which the time
// stamps are replaced. For the reader, undo records are encoded into the engine's own data file
// and read back by cgeRestoreGame, which fills dataRecords and reports whether the ids were in
// place. The wait has to come before a capture is closed or a new one is opened, or the check's
// warning could land in the wrong text.
const std::string kWarning =
    "\n###\n‼️WARNING:<stamp>\nFile:cardsLib/vkCardsGameEngine\nFunction:cgeCheckForEarlierVersionFiles\nLine:30\n"
    "📬:Implemente o método de conversão na classe filha\n###\n";

// The path follows the colon with no space between; the comparison is exact, so spacing and line
// breaks count.
std::string debugLogFor(const std::string& path) {
  return "\n====BEGIN LOG====\n⚠️DEBUG:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:vxGamesGameEngine\nLine:41\n"
         "📬Engine Save File:" +
         path + "\n====END LOG====\n";
}

// Builds a record the reader accepts: the card at position k has id k, from 0 to 51.
UndoSnapshot recordWithIds() {
  UndoSnapshot record;
  for (int k = 0; k < 52; ++k) record.cards[static_cast<size_t>(k)].id = k;
  return record;
}

void writeRecords(const std::string& path, const std::vector<UndoSnapshot>& records) {
  // Opening without append empties the file, so a second call replaces the records, and an empty
  // list leaves a file of length zero. Records follow each other with nothing in between.
  std::ofstream file(path, std::ios::binary);
  for (const UndoSnapshot& record : records) {
    const auto bytes = record.encode();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

TEST(CardsEngine, ConstructionLogsTheDataFileThenTheCheckWarning) {
  ScopedWritableDir dir;
  CaptureStdout capture;
  {
    vkCardsGameEngine engine(4, "solitaire");
    // The warning comes from the background check, so waiting here makes sure it is in the capture
    // and that the engine outlives the check.
    engine.cgeWaitForConversionCheck();
  }
  // The version and the name form the file name: 4 and "solitaire" give gendataV4_solitaire.dat.
  // The path must be logged before the warning.
  EXPECT_EQ(withoutLogStamps(capture.finish()), debugLogFor(dir.file("gendataV4_solitaire.dat")) + kWarning);
}

TEST(CardsEngine, PyramidEngineNamesItsDataFileAndCreatesNoFile) {
  ScopedWritableDir dir;
  CaptureStdout capture;
  {
    pmdEngine engine;
    engine.cgeWaitForConversionCheck();
    EXPECT_EQ(engine.dataFilePath, dir.file("gendataV1_notdef.dat"));
    EXPECT_EQ(engine.dataVersion, 1u);
  }
  EXPECT_EQ(withoutLogStamps(capture.finish()), debugLogFor(dir.file("gendataV1_notdef.dat")) + kWarning);
  // Building the engine works out the path but must not create the file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CardsEngine, ReaderRefusesAMissingFile) {
  ScopedWritableDir dir;
  vkCardsGameEngine engine(1, "notdef");
  engine.cgeWaitForConversionCheck();
  // Two records are put in beforehand so that a failed read can be seen to clear them.
  engine.dataRecords.resize(2);
  EXPECT_FALSE(engine.cgeRestoreGame());
  EXPECT_TRUE(engine.dataRecords.empty());
}

TEST(CardsEngine, ReaderLogsTheFirstIdOutOfPlaceAndKeepsWhatItRead) {
  ScopedWritableDir dir;
  vkCardsGameEngine engine(1, "notdef");
  engine.cgeWaitForConversionCheck();
  UndoSnapshot bad = recordWithIds();
  // Position 5 holds id 7 and position 9 holds id 3. The log must name 7, the id found at the
  // first wrong place, and say nothing of the second.
  bad.cards[5].id = 7;
  bad.cards[9].id = 3;
  writeRecords(engine.dataFilePath, {recordWithIds(), bad, recordWithIds()});
  CaptureStdout capture;
  EXPECT_FALSE(engine.cgeRestoreGame());
  EXPECT_EQ(withoutLogStamps(capture.finish()),
            "\n***\n⛔️ERROR:<stamp>\nFile:cardsLib/vkCardsGameEngine\nFunction:cgeRestoreGame\nLine:68\n"
            "📬:Doulbe Index in UNDO ELEMENT:7\n***\n");
  // The record after the bad one is loaded as well: a failed id check returns false but does not
  // cut the list short.
  EXPECT_EQ(engine.dataRecords.size(), 3u);
}

TEST(CardsEngine, ReaderAcceptsRecordsHoldingTheCardsByIdAndAnEmptyFile) {
  ScopedWritableDir dir;
  vkCardsGameEngine engine(1, "notdef");
  engine.cgeWaitForConversionCheck();
  writeRecords(engine.dataFilePath, {recordWithIds(), recordWithIds()});
  // Four extra bytes are too few for a record and must be ignored without an error. The temporary
  // stream closes at the end of the statement, so they are in the file before the read.
  std::ofstream(engine.dataFilePath, std::ios::binary | std::ios::app) << "tail";
  CaptureStdout capture;
  EXPECT_TRUE(engine.cgeRestoreGame());
  EXPECT_EQ(engine.dataRecords.size(), 2u);
  writeRecords(engine.dataFilePath, {});
  // A file with no records is a valid, empty game, unlike a missing file, which is refused.
  EXPECT_TRUE(engine.cgeRestoreGame());
  EXPECT_TRUE(engine.dataRecords.empty());
  EXPECT_EQ(capture.finish(), "");
}

// A rank is a single character, so 10 becomes 'D'. Suit signs take several bytes, hence strings.
// Suits and ranks just outside their ranges give "n": suits -1 and 4, ranks 0 and 14.
TEST(CardsEngine, LetterFormsOfACard) {
  const struct {
    int32_t suit;
    int32_t value;
    char rank;
    const char* sign;
  } cases[] = {{0, 1, 'A', "♠"}, {1, 10, 'D', "♡"}, {2, 11, 'J', "♣"}, {3, 13, 'K', "♢"},
               {4, 0, 'n', "n"}, {-1, 14, 'n', "n"}, {1, 7, '7', "♡"}, {2, 12, 'Q', "♣"}};
  for (const auto& each : cases) {
    Card card;
    card.suit = each.suit;
    card.value = each.value;
    EXPECT_EQ(vkCardsGameEngine::cgenGetCardRep(card), each.rank);
    EXPECT_EQ(vkCardsGameEngine::cgenGetSuitRep(card), each.sign);
  }
}

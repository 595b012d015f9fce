// The saved-game file: its bytes, the atomic write, and the reader against
// hand-built and damaged files.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using testsupport::cardId;
using testsupport::EngineFixture;
using testsupport::layTable;

namespace {

using Bytes = std::vector<uint8_t>;
// 52 cards of 40 bytes fill 2080 bytes, and the counts and scores after them take another 72.
constexpr size_t kRecord = 2152;

// A file that cannot be opened gives an empty vector, not an error, so callers see it as a size or
// content mismatch.
Bytes readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the lowest byte first: 300 in four bytes becomes 2C 01 00 00. The vector must already be
// long enough, as nothing is appended. Negative numbers arrive as their two's complement pattern
// and are cut to size.
void put(Bytes& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Reverses put. Four-byte fields are sign-extended, so FFFFFFD8 comes back as -40 and can be
// compared with a signed field; shorter ones are returned without a sign.
int64_t get(const Bytes& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
  if (size == 4) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int64_t>(value);
}

// The index means the slot for a pyramid card and the position within the pile for the others.
struct CardSpot {
  int32_t place;
  int64_t index;
};

// One record written from the byte table alone. Cards not in `spots` are
// removed, in id order.
Bytes recordFor(const std::map<int, CardSpot>& spots, int32_t shufflesUsed, int32_t pontos, int64_t acumulados,
                int32_t partidas, int32_t stockTurns) {
  // Starting from zeros leaves the gaps between the fields at zero, as the saved file is expected
  // to have them.
  Bytes bytes(kRecord, 0);
  std::map<int32_t, int64_t> counts;
  int64_t removedCount = 0;
  for (int k = 0; k < 52; ++k) {
    const size_t at = 40 * static_cast<size_t>(k);
    // Suit and value follow from the id alone: id 17 is suit 17 / 13 = 1 with value 17 % 13 + 1 =
    // 5. Suits 0 and 2 get colour 1, the others 0.
    put(bytes, at + 0, static_cast<uint32_t>(k / 13), 4);
    put(bytes, at + 4, static_cast<uint32_t>(k % 13 + 1), 4);
    put(bytes, at + 8, (k / 13) % 2 == 0 ? 1 : 0, 4);
    CardSpot spot{PLACE_REMOVED, 0};
    if (const auto found = spots.find(k); found != spots.end()) {
      spot = found->second;
    } else {
      // Numbering as they come gives the removed cards positions 0, 1, 2 and so on without gaps,
      // which the reader demands of a pile.
      spot.index = removedCount++;
    }
    // The record has no count for the pyramid, because its slots may have holes.
    if (spot.place != PLACE_PYRAMID) counts[spot.place] += 1;
    put(bytes, at + 12, spot.place == PLACE_STOCK ? 1 : 0, 1);
    put(bytes, at + 16, static_cast<uint32_t>(spot.place), 4);
    put(bytes, at + 24, static_cast<uint64_t>(spot.index), 8);
    put(bytes, at + 32, static_cast<uint32_t>(k), 4);
  }
  // Looking up a pile that holds no card creates a count of 0, so empty piles need no special
  // case.
  put(bytes, 2080, static_cast<uint64_t>(counts[PLACE_STOCK]), 8);
  put(bytes, 2096, static_cast<uint32_t>(shufflesUsed), 4);
  put(bytes, 2100, static_cast<uint32_t>(pontos), 4);
  put(bytes, 2104, static_cast<uint64_t>(acumulados), 8);
  put(bytes, 2112, static_cast<uint32_t>(partidas), 4);
  put(bytes, 2120, static_cast<uint64_t>(counts[PLACE_REMOVED]), 8);
  put(bytes, 2128, static_cast<uint32_t>(stockTurns), 4);
  put(bytes, 2136, static_cast<uint64_t>(counts[PLACE_TRASH1]), 8);
  put(bytes, 2144, static_cast<uint64_t>(counts[PLACE_TRASH2]), 8);
  return bytes;
}

// A small table: 5S at slot 21, 8H at 22 covering nothing, a stock of two,
// one card on each waste pile.
const std::map<int, CardSpot> kSpots = {
    {cardId("5S"), {PLACE_PYRAMID, 21}}, {cardId("8H"), {PLACE_PYRAMID, 22}}, {cardId("AC"), {PLACE_STOCK, 0}},
    {cardId("2C"), {PLACE_STOCK, 1}},    {cardId("3D"), {PLACE_TRASH1, 0}},   {cardId("JD"), {PLACE_TRASH2, 0}}};

// Two records, oldest first. In the second, 3D and JD have left the waste piles and so become
// removed cards. Its total of 4000000000 does not fit in 32 signed bits and its points are
// negative, which tests the width and sign of both fields.
Bytes handBuiltFile() {
  Bytes file = recordFor(kSpots, 0, 0, 300, 2, 0);
  std::map<int, CardSpot> later = kSpots;
  later.erase(cardId("3D"));
  later.erase(cardId("JD"));
  const Bytes second = recordFor(later, 1, -40, 4000000000LL, 2, 1);
  file.insert(file.end(), second.begin(), second.end());
  return file;
}

// The order of the members matters: engine_ and path_ are initialised from fixture_. path_ is a
// copy and keeps the first path when a test points the engine elsewhere.
class SavedGame : public ::testing::Test {
 protected:
  EngineFixture fixture_{21};
  pmdEngine& engine_ = fixture_.engine();
  std::string path_ = engine_.saveFilePath;
};

}  // namespace

TEST_F(SavedGame, FileAfterTheDealAndTheFirstTurnHoldsThreeRecordsInTheByteLayout) {
  engine_.pmdNewGame();
  engine_.pmdStock2Trash();
  ASSERT_TRUE(engine_.pmdSaveGame());
  const Bytes bytes = readBytes(path_);
  ASSERT_EQ(bytes.size(), 3 * kRecord);
  // The file has one record more than the undo stack, for the table as it stands. Saving must not
  // leave that extra record in the live history.
  EXPECT_EQ(engine_.undoStack.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));

  // The first record is the deal, the last the table now.
  const size_t last = 2 * kRecord;
  for (int k = 0; k < 52; ++k) {
    const size_t at = 40 * static_cast<size_t>(k);
    const Card& card = engine_.cards[static_cast<size_t>(k)];
    EXPECT_EQ(get(bytes, at + 32, 4), k);
    EXPECT_EQ(get(bytes, at + 0, 4), k / 13);
    EXPECT_EQ(get(bytes, at + 4, 4), k % 13 + 1);
    EXPECT_EQ(get(bytes, at + 8, 4), card.color);
    // Right after the deal a card is either in the pyramid or in the stock, 28 and 24 of them.
    EXPECT_TRUE(get(bytes, at + 16, 4) == PLACE_STOCK || get(bytes, at + 16, 4) == PLACE_PYRAMID);
    EXPECT_EQ(get(bytes, last + at + 16, 4), card.place);
    EXPECT_EQ(get(bytes, last + at + 24, 8), card.index);
    for (size_t reserved : {14u, 15u, 20u, 21u, 22u, 23u, 36u, 37u, 38u, 39u}) EXPECT_EQ(bytes[at + reserved], 0);
  }
  EXPECT_EQ(get(bytes, 2080, 8), 24);
  // One turn lays a card on each waste pile, so the stock falls from 24 to 22.
  EXPECT_EQ(get(bytes, last + 2080, 8), 22);
  EXPECT_EQ(get(bytes, last + 2136, 8), 1);
  EXPECT_EQ(get(bytes, last + 2144, 8), 1);
  EXPECT_EQ(get(bytes, last + 2120, 8), 0);
  EXPECT_EQ(get(bytes, last + 2112, 4), 1);
  for (size_t reserved = 2088; reserved < 2096; ++reserved) EXPECT_EQ(bytes[last + reserved], 0);
}

TEST_F(SavedGame, HandBuiltFileRestoresItsTableAndHistory) {
  // These bytes do not come from the engine's own writer, so a mistake shared by writer and reader
  // cannot hide here as it could in a round trip.
  writeBytes(path_, handBuiltFile());
  ASSERT_TRUE(engine_.pmdRestoreGame());
  ASSERT_EQ(engine_.undoStack.size(), 2u);
  // The first undo lays out the newest record; the second one further down goes back to the older
  // record with its waste cards.
  engine_.pmdUndoRestore();
  EXPECT_FALSE(engine_.pmdFindRestoreErros());
  EXPECT_EQ(engine_.pyramid[21].card, fixture_.card("5S"));
  EXPECT_EQ(engine_.pyramid[22].card, fixture_.card("8H"));
  EXPECT_EQ(engine_.stock, (std::vector<Card*>{fixture_.card("AC"), fixture_.card("2C")}));
  EXPECT_TRUE(engine_.trash1.empty());
  EXPECT_TRUE(engine_.trash2.empty());
  // Four cards are still in play, two in the pyramid and two in the stock, and 52 - 4 = 48.
  EXPECT_EQ(engine_.removed.size(), 48u);
  EXPECT_EQ(engine_.shufflesUsed, 1);
  EXPECT_EQ(engine_.stockTurns, 1);
  EXPECT_EQ(engine_.pontos, -40);
  EXPECT_EQ(engine_.pontosAcumulados, 4000000000LL);
  EXPECT_EQ(engine_.partidas, 2);
  EXPECT_TRUE(fixture_.card("AC")->faceDown);
  EXPECT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt);
  // 5S and 8H are both uncovered and add up to 13. With empty waste piles there is nothing else to
  // pair.
  ASSERT_EQ(engine_.hints.size(), 1u);

  engine_.pmdUndoRestore();
  EXPECT_EQ(engine_.trash1, (std::vector<Card*>{fixture_.card("3D")}));
  EXPECT_EQ(engine_.trash2, (std::vector<Card*>{fixture_.card("JD")}));
  EXPECT_EQ(engine_.pontosAcumulados, 300);
  EXPECT_EQ(engine_.stockTurns, 0);
}

TEST_F(SavedGame, SaveRestoreAndUndoContinueTheGameWhereItWas) {
  engine_.pmdSetNewLevel(1, true);
  engine_.pmdNewGame();
  engine_.pmdStock2Trash();
  // Plays a mix of removals and stock turns, so that the history holds snapshots with different
  // piles and points.
  for (int move = 0; move < 12; ++move) {
    if (!engine_.hints.empty()) {
      engine_.pmdDragging(engine_.hints.front().cardA->id, engine_.hints.front().cardB);
    } else {
      engine_.pmdStock2Trash();
    }
    engine_.pmdFindHints();
  }
  // The touch on the next line needs a card on the first waste pile.
  if (engine_.trash1.empty()) engine_.pmdStock2Trash();
  engine_.pmdTrahs1Click();  // a selection, if any, is not saved
  const std::vector<UndoSnapshot> history = engine_.undoStack;
  std::vector<std::pair<int32_t, int64_t>> table;
  for (const Card& card : engine_.cards) table.emplace_back(card.place, card.index);
  const int64_t pontos = engine_.pontos;
  ASSERT_TRUE(engine_.pmdSaveGame());
  EXPECT_EQ(engine_.undoStack, history);

  // A second engine reads the file, so nothing left in the memory of the first can make the
  // comparison pass.
  EngineFixture other(99);
  pmdEngine& restored = other.engine();
  restored.saveFilePath = path_;
  ASSERT_TRUE(restored.pmdRestoreGame());
  restored.pmdUndoRestore();
  std::vector<std::pair<int32_t, int64_t>> restoredTable;
  for (const Card& card : restored.cards) restoredTable.emplace_back(card.place, card.index);
  EXPECT_EQ(restoredTable, table);
  EXPECT_EQ(restored.pontos, pontos);
  EXPECT_EQ(restored.selectedCard, nullptr);
  EXPECT_EQ(restored.undoStack.size(), history.size());
  // One more undo must reach the last snapshot of the original history, which shows that the stack
  // came back in the right order and not just with the right depth.
  restored.pmdUndoRestore();
  for (size_t k = 0; k < 52; ++k) {
    EXPECT_EQ(restored.cards[k].place, history.back().cards[k].place);
    EXPECT_EQ(restored.cards[k].index, history.back().cards[k].index);
  }
}

TEST_F(SavedGame, LevelIsNotSavedAndTheStoredLevelHolds) {
  engine_.pmdSetNewLevel(2, true);
  engine_.pmdNewGame();
  ASSERT_TRUE(engine_.pmdSaveGame());
  EngineFixture other;
  pmdEngine& restored = other.engine();
  restored.saveFilePath = path_;
  // The record has no field for the level, so the one set here must survive a restore of a game
  // saved on level 2.
  restored.pmdSetNewLevel(3, true);
  ASSERT_TRUE(restored.pmdRestoreGame());
  restored.pmdUndoRestore();
  EXPECT_EQ(restored.level, 3);
  EXPECT_EQ(restored.newLevel, 3);
  EXPECT_EQ(restored.shufflesUsed, 0);  // from the file: the level-2 deal still offers its reshuffle
}

TEST_F(SavedGame, MissingFileIsRefused) {
  EXPECT_FALSE(engine_.pmdRestoreGame());
  EXPECT_TRUE(engine_.undoStack.empty());
}

// Nothing the reader refuses is lost: it stands aside, byte for byte.
TEST_F(SavedGame, EmptyShortOrTruncatedFilesAreRefusedAndKeptAside) {
  Bytes truncated = recordFor(kSpots, 0, 0, 0, 1, 0);
  const Bytes one = truncated;
  truncated.insert(truncated.end(), one.begin(), one.end());
  truncated.insert(truncated.end(), 100, 0xff);  // a record cut short
  // Sizes 0, 100, 2151 and 4404. The last holds two good records and 100 bytes more, and must be
  // refused whole instead of yielding the part that can be read.
  const std::vector<Bytes> files{Bytes{}, Bytes(100, 0x5a), Bytes(kRecord - 1, 0x5a), truncated};
  for (size_t k = 0; k < files.size(); ++k) {
    writeBytes(path_, files[k]);
    // Puts snapshots on the stack first, so the check after the refusal proves that it clears the
    // history and did not just find it empty.
    engine_.undoStack.resize(3);
    EXPECT_FALSE(engine_.pmdRestoreGame()) << files[k].size();
    EXPECT_TRUE(engine_.undoStack.empty());
    EXPECT_FALSE(std::filesystem::exists(path_));
    const auto aside = testsupport::badCopiesOf(path_);
    // Copies from earlier rounds must still be there, so a new one may not take the name of an old
    // one.
    ASSERT_EQ(aside.size(), k + 1);
    EXPECT_TRUE(std::find_if(aside.begin(), aside.end(), [&](const std::string& copy) {
                  return readBytes(copy) == files[k];
                }) != aside.end());
  }
}

TEST_F(SavedGame, OnlyTheLastFiveDamagedFilesAreKept) {
  for (int k = 0; k < 8; ++k) {
    writeBytes(path_, Bytes(10, static_cast<uint8_t>(k)));
    EXPECT_FALSE(engine_.pmdRestoreGame());
  }
  const auto aside = testsupport::badCopiesOf(path_);
  ASSERT_EQ(aside.size(), 5u);
  // The newest ones, each named with the time it was set aside.
  std::vector<uint8_t> kept;
  for (const std::string& copy : aside) kept.push_back(readBytes(copy).at(0));
  // The contents are sorted, so the test does not depend on the order in which the copies are
  // listed.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<uint8_t>{3, 4, 5, 6, 7}));
  EXPECT_NE(aside[0].find(".bad-20"), std::string::npos);
}

TEST_F(SavedGame, AnUnreasonablyLargeFileIsNotReadAndKeptAside) {
  {
    std::ofstream huge(path_, std::ios::binary);
    // Seeking ahead and writing a single byte sets the length without writing the rest. It is a
    // whole number of records, exactly one more than the limit.
    huge.seekp(static_cast<std::streamoff>((pmdEngine::kMaxSaveRecords + 1) * kRecord - 1));
    huge.put('\0');
  }
  EXPECT_FALSE(engine_.pmdRestoreGame());
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(testsupport::badCopiesOf(path_).size(), 1u);
}

TEST_F(SavedGame, WhatIsNoRegularFileIsKeptAsideUnread) {
  std::filesystem::create_directory(path_);
  EXPECT_FALSE(engine_.pmdRestoreGame());
  // Reading this device would never end, so the reader has to look at the kind of file before its
  // content. The link can be created only because the first refusal moved the directory away.
  std::filesystem::create_symlink("/dev/zero", path_);
  EXPECT_FALSE(engine_.pmdRestoreGame());
  EXPECT_EQ(testsupport::badCopiesOf(path_).size(), 2u);
  engine_.pmdNewGame();
  EXPECT_TRUE(engine_.pmdSaveGame());
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The function changes a valid file in place.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

class DamagedSave : public SavedGame, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsRejectedWholeAndKeptAside) {
  Bytes bytes = handBuiltFile();
  GetParam().apply(bytes);
  writeBytes(path_, bytes);
  EXPECT_FALSE(engine_.pmdRestoreGame());
  EXPECT_TRUE(engine_.undoStack.empty());
  EXPECT_FALSE(std::filesystem::exists(path_));
  const auto aside = testsupport::badCopiesOf(path_);
  ASSERT_EQ(aside.size(), 1u);
  // The copy must hold the damaged bytes exactly as they were, with nothing repaired or cut.
  EXPECT_EQ(readBytes(aside[0]), bytes);
  // With nothing restored, the undo has no record to lay out, and the error check must then report
  // that.
  engine_.pmdUndoRestore();
  EXPECT_TRUE(engine_.pmdFindRestoreErros());
}

// Offsets of these cards within the first record; adding kRecord gives the same card in the
// second.
const size_t kCard5S = 40 * static_cast<size_t>(cardId("5S"));
const size_t kCard8H = 40 * static_cast<size_t>(cardId("8H"));
const size_t kCardAC = 40 * static_cast<size_t>(cardId("AC"));
const size_t kCard2C = 40 * static_cast<size_t>(cardId("2C"));

// Each case starts from a fresh valid file and breaks one rule, mostly by a single field. Setting
// the stock count to 3 with two cards leaves position 2 empty, while moving 8H to slot 21 collides
// with 5S.
INSTANTIATE_TEST_SUITE_P(
    SavedGame, DamagedSave,
    ::testing::Values(
        Damage{"WrongId", [](Bytes& b) { put(b, 40 * 5 + 32, 7, 4); }},
        Damage{"WrongSuit", [](Bytes& b) { put(b, 40 * 3 + 0, 2, 4); }},
        Damage{"WrongValue", [](Bytes& b) { put(b, 40 * 3 + 4, 9, 4); }},
        Damage{"WrongColour", [](Bytes& b) { put(b, 40 * 14 + 8, 1, 4); }},
        Damage{"UnknownPlaceBelow", [](Bytes& b) { put(b, kCard5S + 16, 2002, 4); }},
        Damage{"UnknownPlaceAbove", [](Bytes& b) { put(b, kCard5S + 16, 2009, 4); }},
        Damage{"SlotOutsideThePyramid", [](Bytes& b) { put(b, kCard5S + 24, 28, 8); }},
        Damage{"NegativeSlot", [](Bytes& b) { put(b, kCard5S + 24, static_cast<uint64_t>(-1), 8); }},
        Damage{"SlotUsedTwice", [](Bytes& b) { put(b, kCard8H + 24, 21, 8); }},
        Damage{"StockIndexOutsideItsCount", [](Bytes& b) { put(b, kCard2C + 24, 2, 8); }},
        Damage{"StockPositionUsedTwice", [](Bytes& b) { put(b, kCardAC + 24, 1, 8); }},
        Damage{"StockCountLeavesAPositionEmpty", [](Bytes& b) { put(b, 2080, 3, 8); }},
        Damage{"StockCountTooSmall", [](Bytes& b) { put(b, 2080, 1, 8); }},
        Damage{"NegativeCount", [](Bytes& b) { put(b, 2136, static_cast<uint64_t>(-1), 8); }},
        Damage{"HugeCount", [](Bytes& b) { put(b, 2120, uint64_t{1} << 62, 8); }},
        Damage{"RemovedCardBeyondItsPile", [](Bytes& b) { put(b, 40 * 51 + 24, 60, 8); }},
        Damage{"NotDealtCardCountedInAPile", [](Bytes& b) { put(b, 40 * 51 + 16, PLACE_NONE, 4); }},
        // Left out of its pile and of the pile's count: the card would leave play.
        Damage{"CardOnNoPile",
               [](Bytes& b) {
                 put(b, 40 * 51 + 16, PLACE_NONE, 4);
                 // Card 51 is the last of the 46 removed cards, at position 45. Lowering the count
                 // to 45 keeps that pile free of gaps, so only the rule that every card must lie
                 // somewhere can refuse the file.
                 put(b, 2120, static_cast<uint64_t>(get(b, 2120, 8) - 1), 8);
               }},
        Damage{"BadSecondRecordOnly", [](Bytes& b) { put(b, kRecord + kCard8H + 16, 1234, 4); }},
        Damage{"AllBytesFlipped",
               [](Bytes& b) {
                 for (auto& byte : b) byte = static_cast<uint8_t>(~byte);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedGame, RandomlyDamagedFilesNeverCrashTheReader) {
  engine_.pmdNewGame();
  for (int i = 0; i < 6; ++i) engine_.pmdStock2Trash();
  ASSERT_TRUE(engine_.pmdSaveGame());
  const Bytes good = readBytes(path_);
  // A small generator with a fixed start makes the same flips in every run, so a failing round
  // number can be repeated.
  uint64_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    Bytes bytes = good;
    // One to four bits are flipped, starting from the good file every round so that damage does
    // not pile up.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      bytes[(state >> 33) % bytes.size()] ^= static_cast<uint8_t>(1u << ((state >> 20) % 8));
    }
    writeBytes(path_, bytes);
    // Some flips hit a field such as the points and leave an acceptable file. Then the restored
    // table must still be consistent; otherwise a copy must have been set aside.
    if (engine_.pmdRestoreGame()) {
      engine_.pmdUndoRestore();
      EXPECT_EQ(testsupport::tableInvariantProblem(engine_), std::nullopt) << round;
    } else {
      EXPECT_FALSE(testsupport::badCopiesOf(path_).empty());
    }
  }
}

// ---- the atomic write -------------------------------------------------------

TEST_F(SavedGame, FailedTemporaryFileLeavesTheOldSave) {
  engine_.pmdNewGame();
  ASSERT_TRUE(engine_.pmdSaveGame());
  const Bytes old = readBytes(path_);
  engine_.pmdStock2Trash();
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Create);
  EXPECT_FALSE(engine_.pmdSaveGame());
  // The fault lives in a shared instance, so it is cleared at once; left on, it would also fail
  // saves in later tests.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  EXPECT_EQ(readBytes(path_), old);
  EXPECT_EQ(engine_.undoStack.size(), 2u);
}

TEST_F(SavedGame, FailedWriteLeavesTheOldSaveAndNoTemporaryFile) {
  engine_.pmdNewGame();
  ASSERT_TRUE(engine_.pmdSaveGame());
  const Bytes old = readBytes(path_);
  engine_.pmdStock2Trash();
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Write);
  EXPECT_FALSE(engine_.pmdSaveGame());
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  EXPECT_EQ(readBytes(path_), old);
  // Here the temporary file already exists when the write fails, so it has to be deleted. The
  // whole directory is searched, whatever exact name it was given.
  for (const auto& entry : std::filesystem::directory_iterator(fixture_.dir()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Links planted where a temporary file could go lead nowhere: the save
// goes to a new file of its own and the linked file is untouched.
TEST_F(SavedGame, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
  const std::string outside = fixture_.dir() + "/outside.txt";
  std::ofstream(outside) << "not the game's";
  std::filesystem::create_symlink(outside, path_ + ".tmp");
  engine_.pmdNewGame();
  ASSERT_TRUE(engine_.pmdSaveGame());
  EXPECT_EQ(readBytes(outside), Bytes({'n', 'o', 't', ' ', 't', 'h', 'e', ' ', 'g', 'a', 'm', 'e', '\'', 's'}));
  // The link must not have been moved to the save path either: what stands there is a real file
  // with two records, the deal and the table now.
  EXPECT_FALSE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(readBytes(path_).size(), 2 * kRecord);
}

TEST_F(SavedGame, FailedRenameIsReportedAndCleansUp) {
  engine_.pmdNewGame();
  std::filesystem::create_directory(path_);
  // A file cannot be renamed onto a directory, so the write succeeds and only the last step fails.
  // The entry inside keeps the directory from being removed as an empty one.
  std::ofstream(path_ + "/keep") << "x";
  EXPECT_FALSE(engine_.pmdSaveGame());
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(SavedGame, SaveIntoAMissingDirectoryFails) {
  engine_.pmdNewGame();
  // The saver does not create directories, so it reports failure and leaves the history as it was.
  engine_.saveFilePath = fixture_.dir() + "/missing/game_Ketrolav2.dat";
  EXPECT_FALSE(engine_.pmdSaveGame());
  EXPECT_EQ(engine_.undoStack.size(), 1u);
}

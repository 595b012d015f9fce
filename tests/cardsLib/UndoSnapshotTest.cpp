// The 2152-byte record: where each field lies, the round trip, the reader of
// whole files, and the consistency check of a table.
#include "cardsLib/UndoSnapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "tests/support/TempDir.h"

namespace {

// Collects the bytes lowest address first, so the check does not depend on the byte order of the
// machine. A 4-byte value passes through int32_t to spread its sign: fb ff ff ff reads as -5,
// where the plain 64-bit value would be 4294967291. Sizes 1 and 2 come back unsigned.
int64_t readLittleEndian(const UndoSnapshot::Bytes& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
  if (size == 4) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int64_t>(value);
}

// A consistent table: cards 0..27 in the slots, 28..45 in the stock,
// 46..48 on waste pile 1, 49 on waste pile 2, 50 and 51 removed.
UndoSnapshot consistentTable() {
  UndoSnapshot snapshot;
  for (int k = 0; k < 52; ++k) {
    Card& card = snapshot.cards[static_cast<size_t>(k)];
    // The id equals the position in the array, and suit, value and colour follow from it. Card 14
    // gets suit 1, value 2 and colour 0; card 7 gets suit 0, value 8 and colour 1, which the
    // encoding test expects again.
    card.id = k;
    card.suit = k / 13;
    card.value = k % 13 + 1;
    card.color = card.suit % 2 == 0 ? 1 : 0;
    if (k < 28) {
      card.place = PLACE_PYRAMID;
      card.index = k;
    } else if (k < 46) {
      // Pile indexes start at 0 for their own pile, so card 28 is stock index 0 and card 45 is
      // stock index 17.
      card.place = PLACE_STOCK;
      card.index = k - 28;
      card.faceDown = true;
    } else if (k < 49) {
      card.place = PLACE_TRASH1;
      card.index = k - 46;
    } else if (k < 50) {
      card.place = PLACE_TRASH2;
      card.index = 0;
    } else {
      card.place = PLACE_REMOVED;
      card.index = k - 50;
    }
  }
  // Each count must equal the number of cards placed there, with indexes 0 to count - 1 used once.
  // With the 28 slots the sum is 28 + 18 + 3 + 1 + 2 = 52.
  snapshot.stockCount = 18;
  snapshot.trash1Count = 3;
  snapshot.trash2Count = 1;
  snapshot.removedCount = 2;
  return snapshot;
}

}  // namespace

TEST(UndoSnapshot, EncodesEveryFieldAtItsOffsetLittleEndian) {
  UndoSnapshot snapshot = consistentTable();
  snapshot.cards[7].selected = true;
  // Each byte of this number differs from the others, so a swapped or shifted byte gives another
  // value. The counts set below no longer match the piles, which encode accepts: it writes fields
  // without judging the table.
  snapshot.cards[7].index = 0x0102030405060708LL;
  snapshot.cards[51].index = -1;
  snapshot.stockCount = 0x1112131415161718LL;
  snapshot.shufflesUsed = 1;
  snapshot.pontos = -5;
  snapshot.pontosAcumulados = 0x2122232425262728LL;
  snapshot.partidas = 0x31323334;
  snapshot.removedCount = 41;
  snapshot.stockTurns = 2;
  snapshot.trash1Count = 51;
  snapshot.trash2Count = 61;
  const UndoSnapshot::Bytes bytes = snapshot.encode();

  // Card k starts at 40 * k, so the 52 cards end at 2080, where the table-wide fields begin. The
  // entries with value 0 at 2088, 2116 and 2132, and at 14, 20 and 36 within a card, are gaps that
  // must be written as zero. Card 30 lies in the stock, hence its face-down byte of 1.
  const struct {
    size_t at;
    int size;
    int64_t value;
  } fields[] = {{2080, 8, 0x1112131415161718LL}, {2096, 4, 1},   {2100, 4, -5},  {2104, 8, 0x2122232425262728LL},
                {2112, 4, 0x31323334},          {2120, 8, 41},  {2128, 4, 2},   {2136, 8, 51},
                {2144, 8, 61},                  {2088, 8, 0},   {2116, 4, 0},   {2132, 4, 0},
                {40 * 7 + 0, 4, 0},             {40 * 7 + 4, 4, 8}, {40 * 7 + 8, 4, 1}, {40 * 7 + 12, 1, 0},
                {40 * 7 + 13, 1, 1},            {40 * 7 + 14, 2, 0}, {40 * 7 + 16, 4, PLACE_PYRAMID},
                {40 * 7 + 20, 4, 0},            {40 * 7 + 24, 8, 0x0102030405060708LL}, {40 * 7 + 32, 4, 7},
                {40 * 7 + 36, 4, 0},            {40 * 30 + 12, 1, 1}, {40 * 51 + 24, 8, -1}, {40 * 51 + 32, 4, 51},
                {40 * 51 + 16, 4, PLACE_REMOVED}};
  for (const auto& field : fields) {
    EXPECT_EQ(readLittleEndian(bytes, field.at, field.size), field.value) << "offset " << field.at;
  }
  // Looks at two raw bytes as well, so that a mistake in the helper above cannot hide a wrong byte
  // order: the lowest byte 08 comes first and the highest, 01, last.
  EXPECT_EQ(bytes[40 * 7 + 24], 0x08);
  EXPECT_EQ(bytes[40 * 7 + 31], 0x01);
}

TEST(UndoSnapshot, DecodesWhatItEncodesAndIgnoresReservedBytes) {
  UndoSnapshot snapshot = consistentTable();
  snapshot.pontos = -123456;
  snapshot.partidas = 77;
  snapshot.pontosAcumulados = -9;
  snapshot.stockTurns = 1;
  UndoSnapshot::Bytes bytes = snapshot.encode();
  EXPECT_EQ(UndoSnapshot::decode(bytes), snapshot);
  // These are the first and last bytes of the gaps, three gaps after the cards and three inside
  // card 0. Decoding must still give an equal snapshot after they are overwritten, so nothing may
  // be read from them.
  for (size_t reserved : {2088u, 2095u, 2116u, 2119u, 2132u, 2135u, 14u, 15u, 20u, 23u, 36u, 39u}) {
    bytes[reserved] = 0xee;
  }
  EXPECT_EQ(UndoSnapshot::decode(bytes), snapshot);
}

TEST(UndoSnapshot, FlagBytesOtherThanZeroReadAsSet) {
  UndoSnapshot::Bytes bytes = consistentTable().encode();
  // Byte 12 of a card is its face-down flag and byte 13 its selected flag. Card 2 is face up in
  // the table, so the 7 written here is what makes the flag true.
  bytes[40 * 2 + 12] = 7;
  bytes[40 * 2 + 13] = 0;
  const UndoSnapshot decoded = UndoSnapshot::decode(bytes);
  EXPECT_TRUE(decoded.cards[2].faceDown);
  EXPECT_FALSE(decoded.cards[2].selected);
}

TEST(UndoSnapshot, ReadFileKeepsCompleteRecordsOnly) {
  testsupport::TempDir dir;
  // A file that cannot be opened gives nullopt, while the empty file at the end of this test gives
  // an empty list. Callers can tell the two apart.
  EXPECT_EQ(UndoSnapshot::readFile(dir.file("missing.dat")), std::nullopt);

  UndoSnapshot first = consistentTable();
  UndoSnapshot second = consistentTable();
  // Makes the two records differ, so the comparison below also proves that they come back in file
  // order.
  second.pontos = 400;
  {
    // The stream lives in its own block because its destructor flushes and closes the file before
    // readFile opens it.
    std::ofstream file(dir.file("two.dat"), std::ios::binary);
    for (const UndoSnapshot* each : {&first, &second}) {
      const auto bytes = each->encode();
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The file is now 2 * 2152 + 7 = 4311 bytes long. The 7 bytes left over do not make a record
    // and are dropped without failing the read.
    file.write("partial", 7);
  }
  const auto records = UndoSnapshot::readFile(dir.file("two.dat"));
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0], first);
  EXPECT_EQ((*records)[1], second);

  std::ofstream(dir.file("empty.dat"), std::ios::binary).close();
  const auto empty = UndoSnapshot::readFile(dir.file("empty.dat"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(UndoSnapshot, ConsistentTableHasNoProblem) {
  EXPECT_EQ(consistentTable().tableProblem(), std::nullopt);
  // The other extreme: no slot is filled and three piles are empty. Cards 28 to 45 keep their
  // face-down flag, so that flag does not count as a problem on removed cards.
  UndoSnapshot allRemoved = consistentTable();
  for (int k = 0; k < 52; ++k) {
    allRemoved.cards[static_cast<size_t>(k)].place = PLACE_REMOVED;
    allRemoved.cards[static_cast<size_t>(k)].index = k;
  }
  allRemoved.stockCount = allRemoved.trash1Count = allRemoved.trash2Count = 0;
  allRemoved.removedCount = 52;
  EXPECT_EQ(allRemoved.tableProblem(), std::nullopt);
}

// One way to spoil a consistent table. The name becomes the end of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct Inconsistency {
  const char* name;
  std::function<void(UndoSnapshot&)> damage;
};

class SnapshotProblem : public ::testing::TestWithParam<Inconsistency> {};

// Asks just that some problem is reported, not which one, so the wording of the messages can
// change freely.
TEST_P(SnapshotProblem, IsFound) {
  UndoSnapshot snapshot = consistentTable();
  GetParam().damage(snapshot);
  EXPECT_NE(snapshot.tableProblem(), std::nullopt);
}

// Each case starts from a fresh consistent table and breaks one rule. Card 5 has suit 0 and value
// 6, and card 14 has colour 0, so the values set here disagree with the ids. Slot 4 already
// belongs to card 4, so moving card 3 there fills it twice and leaves slot 3 empty.
INSTANTIATE_TEST_SUITE_P(
    UndoSnapshot, SnapshotProblem,
    ::testing::Values(
        Inconsistency{"IdOutOfPosition", [](UndoSnapshot& s) { s.cards[5].id = 7; }},
        Inconsistency{"SuitDisagreesWithId", [](UndoSnapshot& s) { s.cards[5].suit = 1; }},
        Inconsistency{"ValueDisagreesWithId", [](UndoSnapshot& s) { s.cards[5].value = 13; }},
        Inconsistency{"ColourDisagreesWithId", [](UndoSnapshot& s) { s.cards[14].color = 1; }},
        Inconsistency{"UnknownPlace", [](UndoSnapshot& s) { s.cards[3].place = 0; }},
        Inconsistency{"SlotBeyondThePyramid", [](UndoSnapshot& s) { s.cards[3].index = 28; }},
        Inconsistency{"NegativeSlot", [](UndoSnapshot& s) { s.cards[3].index = -1; }},
        Inconsistency{"SlotUsedTwice", [](UndoSnapshot& s) { s.cards[3].index = 4; }},
        Inconsistency{"StockIndexBeyondItsCount", [](UndoSnapshot& s) { s.cards[30].index = 18; }},
        Inconsistency{"WastePositionUsedTwice", [](UndoSnapshot& s) { s.cards[47].index = 0; }},
        Inconsistency{"CountLeavesAPositionEmpty", [](UndoSnapshot& s) { s.trash2Count = 2; }},
        Inconsistency{"CountBelowTheCardsPlaced", [](UndoSnapshot& s) { s.removedCount = 1; }},
        Inconsistency{"NegativeCount", [](UndoSnapshot& s) { s.stockCount = -18; }},
        Inconsistency{"HugeCount", [](UndoSnapshot& s) { s.stockCount = int64_t{1} << 60; }},
        Inconsistency{"CardMovedToAnotherPileWithoutItsCount", [](UndoSnapshot& s) {
          // Index 3 would be the next free place on waste pile 1, but its count stays 3, which
          // allows 0 to 2. Waste pile 2 still claims one card and has none.
          s.cards[49].place = PLACE_TRASH1;
          s.cards[49].index = 3;
        }}),
    [](const auto& info) { return std::string(info.param.name); });

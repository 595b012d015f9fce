/*
 * Converts the state of a table, its 52 cards and its counters, to a fixed-size byte record and
 * back, and tells whether such a state is consistent. Encoding and decoding go through the same
 * offset constants and little-endian helpers, so the two directions must be changed together.
 * Reading a file cuts it into whole records and decodes each one without judging the content. A
 * caller that needs a playable table therefore has to ask tableProblem afterwards, which reports
 * the first fault it finds as text, or nothing.
 */
#include "cardsLib/UndoSnapshot.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

namespace {

// Offsets inside one record.
constexpr size_t kStockCountAt = 2080;
// These offsets are the file format: moving one makes existing records decode wrongly. The 64-bit
// fields sit on multiples of 8, which leaves unused bytes such as 2088 to 2095 and 2116 to 2119.
constexpr size_t kShufflesUsedAt = 2096;
constexpr size_t kPontosAt = 2100;
constexpr size_t kPontosAcumuladosAt = 2104;
constexpr size_t kPartidasAt = 2112;
constexpr size_t kRemovedCountAt = 2120;
constexpr size_t kStockTurnsAt = 2128;
constexpr size_t kTrash1CountAt = 2136;
constexpr size_t kTrash2CountAt = 2144;

// Offsets inside one card.
constexpr size_t kSuitAt = 0;
// Cards have unused bytes too, 14 to 15 and 20 to 23, so that place and index start on multiples
// of 4 and 8.
constexpr size_t kValueAt = 4;
constexpr size_t kColorAt = 8;
constexpr size_t kFaceDownAt = 12;
constexpr size_t kSelectedAt = 13;
constexpr size_t kPlaceAt = 16;
constexpr size_t kIndexAt = 24;
constexpr size_t kIdAt = 32;

constexpr int kSlotCount = 28;

// Little-endian in the file whatever the host's order; memcpy keeps the
// loads and stores unaligned-safe.
uint32_t toLittle32(uint32_t bits) {
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
  return bits;
}

uint64_t toLittle64(uint64_t bits) {
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  return bits;
}

void put32(uint8_t* out, int32_t value) {
  const uint32_t bits = toLittle32(static_cast<uint32_t>(value));
  std::memcpy(out, &bits, sizeof bits);
}

void put64(uint8_t* out, int64_t value) {
  // The unsigned cast keeps the bit pattern, so the index -1 of an undealt card becomes eight 0xFF
  // bytes and get64 turns it back into -1.
  const uint64_t bits = toLittle64(static_cast<uint64_t>(value));
  std::memcpy(out, &bits, sizeof bits);
}

int32_t get32(const uint8_t* in) {
  uint32_t bits = 0;
  std::memcpy(&bits, in, sizeof bits);
  // Swapping bytes twice restores them, so the helper used for storing serves for loading as well.
  return static_cast<int32_t>(toLittle32(bits));
}

int64_t get64(const uint8_t* in) {
  uint64_t bits = 0;
  std::memcpy(&bits, in, sizeof bits);
  return static_cast<int64_t>(toLittle64(bits));
}

// Writes the fields only and leaves the unused bytes alone; encodeTo has zeroed them before.
void encodeCard(const Card& card, uint8_t* out) {
  put32(out + kSuitAt, card.suit);
  put32(out + kValueAt, card.value);
  put32(out + kColorAt, card.color);
  out[kFaceDownAt] = card.faceDown ? 1 : 0;
  out[kSelectedAt] = card.selected ? 1 : 0;
  put32(out + kPlaceAt, card.place);
  put64(out + kIndexAt, card.index);
  put32(out + kIdAt, card.id);
}

Card decodeCard(const uint8_t* in) {
  Card card;
  card.suit = get32(in + kSuitAt);
  card.value = get32(in + kValueAt);
  card.color = get32(in + kColorAt);
  // Any non-zero byte reads as true, though encodeCard writes only 0 or 1.
  card.faceDown = in[kFaceDownAt] != 0;
  card.selected = in[kSelectedAt] != 0;
  card.place = get32(in + kPlaceAt);
  card.index = get64(in + kIndexAt);
  card.id = get32(in + kIdAt);
  return card;
}

std::string cardText(size_t k) { return "card " + std::to_string(k); }

// Checks the cards of one place against its stored count: every index inside
// the count, each used once, none left empty.
std::optional<std::string> checkPlace(const UndoSnapshot& snapshot, int32_t place, int64_t count,
                                      const char* name) {
  // This bound also protects the array below: an index under a count of at most 52 always fits
  // into it.
  if (count < 0 || count > static_cast<int64_t>(UndoSnapshot::kCardCount)) {
    return std::string(name) + " count " + std::to_string(count) + " is impossible";
  }
  std::array<bool, UndoSnapshot::kCardCount> used{};
  int64_t placed = 0;
  for (size_t k = 0; k < UndoSnapshot::kCardCount; ++k) {
    const Card& card = snapshot.cards[k];
    if (card.place != place) continue;
    if (card.index < 0 || card.index >= count) {
      return cardText(k) + " lies at " + std::to_string(card.index) + " outside " + name + " of " +
             std::to_string(count);
    }
    if (used[static_cast<size_t>(card.index)]) {
      return cardText(k) + " shares position " + std::to_string(card.index) + " of " + name;
    }
    used[static_cast<size_t>(card.index)] = true;
    ++placed;
  }
  // The indexes are distinct and inside the count by now, so equal numbers prove there is no gap.
  // Cards at 0 and 2 with a stored count of 3 pass the loop but fail here, with 2 placed.
  if (placed != count) {
    return std::string(name) + " holds " + std::to_string(placed) + " cards, stored count " + std::to_string(count);
  }
  return std::nullopt;
}

}  // namespace

void UndoSnapshot::encodeTo(std::span<uint8_t, kByteSize> out) const {
  // Zeroes the unused bytes, so equal snapshots always encode to equal bytes.
  std::fill(out.begin(), out.end(), uint8_t{0});
  uint8_t* bytes = out.data();
  for (size_t k = 0; k < kCardCount; ++k) encodeCard(cards[k], bytes + kCardByteSize * k);
  put64(bytes + kStockCountAt, stockCount);
  put32(bytes + kShufflesUsedAt, shufflesUsed);
  put32(bytes + kPontosAt, pontos);
  put64(bytes + kPontosAcumuladosAt, pontosAcumulados);
  put32(bytes + kPartidasAt, partidas);
  put64(bytes + kRemovedCountAt, removedCount);
  put32(bytes + kStockTurnsAt, stockTurns);
  put64(bytes + kTrash1CountAt, trash1Count);
  put64(bytes + kTrash2CountAt, trash2Count);
}

UndoSnapshot::Bytes UndoSnapshot::encode() const {
  Bytes bytes;
  encodeTo(bytes);
  return bytes;
}

// Accepts any bytes and checks nothing; impossible values come through as they are.
UndoSnapshot UndoSnapshot::decode(std::span<const uint8_t, kByteSize> in) {
  UndoSnapshot snapshot;
  const uint8_t* bytes = in.data();
  for (size_t k = 0; k < kCardCount; ++k) snapshot.cards[k] = decodeCard(bytes + kCardByteSize * k);
  snapshot.stockCount = get64(bytes + kStockCountAt);
  snapshot.shufflesUsed = get32(bytes + kShufflesUsedAt);
  snapshot.pontos = get32(bytes + kPontosAt);
  snapshot.pontosAcumulados = get64(bytes + kPontosAcumuladosAt);
  snapshot.partidas = get32(bytes + kPartidasAt);
  snapshot.removedCount = get64(bytes + kRemovedCountAt);
  snapshot.stockTurns = get32(bytes + kStockTurnsAt);
  snapshot.trash1Count = get64(bytes + kTrash1CountAt);
  snapshot.trash2Count = get64(bytes + kTrash2CountAt);
  return snapshot;
}

// Returns nullopt only when the file can't be opened. An empty file gives an empty list.
std::optional<std::vector<UndoSnapshot>> UndoSnapshot::readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  // The file was opened at its end, so tellg gave its size. A failed tellg gives -1, which is
  // treated as empty.
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Keeps only the bytes really read, so a short read can't produce records out of zero filling.
  bytes.resize(static_cast<size_t>(file.gcount()));
  std::vector<UndoSnapshot> records;
  records.reserve(bytes.size() / kByteSize);
  // Bytes left over after the last whole record are ignored: a file of two and a half records
  // yields two.
  for (size_t at = 0; at + kByteSize <= bytes.size(); at += kByteSize) {
    records.push_back(decode(std::span<const uint8_t, kByteSize>(bytes.data() + at, kByteSize)));
  }
  return records;
}

// Checks each card's identity and place first, then the four counted piles, then the pyramid. The
// first problem ends the search.
std::optional<std::string> UndoSnapshot::tableProblem() const {
  for (size_t k = 0; k < kCardCount; ++k) {
    const Card& card = cards[k];
    const auto id = static_cast<int32_t>(k);
    if (card.id != id) return cardText(k) + " has id " + std::to_string(card.id);
    // The array position fixes the card: at 27, 27 / 13 gives suit 2 and 27 % 13 + 1 gives value
    // 2, the two of clubs, whose even suit makes it black.
    if (card.suit != id / 13 || card.value != id % 13 + 1) return cardText(k) + " has the wrong suit or value";
    if (card.color != (card.suit % 2 == 0 ? 1 : 0)) return cardText(k) + " has the wrong colour";
    // The place codes run without a gap from 2003 to 2008, so a range test covers them all.
    if (card.place < PLACE_PYRAMID || card.place > PLACE_STOCK) {
      return cardText(k) + " has the unknown place " + std::to_string(card.place);
    }
    // Every card of a table lies on exactly one pile.
    if (card.place == PLACE_NONE) return cardText(k) + " lies on no pile (place " + std::to_string(card.place) + ")";
  }
  const struct {
    int32_t place;
    int64_t count;
    const char* name;
  } places[] = {{PLACE_STOCK, stockCount, "the stock"},
                {PLACE_TRASH1, trash1Count, "waste pile 1"},
                {PLACE_TRASH2, trash2Count, "waste pile 2"},
                {PLACE_REMOVED, removedCount, "the removed pile"}};
  for (const auto& each : places) {
    if (auto problem = checkPlace(*this, each.place, each.count, each.name)) return problem;
  }
  std::array<bool, kSlotCount> slotUsed{};
  for (size_t k = 0; k < kCardCount; ++k) {
    const Card& card = cards[k];
    // The pyramid has no stored count, and empty slots are allowed. Only a slot out of range or
    // used twice is a problem.
    if (card.place != PLACE_PYRAMID) continue;
    if (card.index < 0 || card.index >= kSlotCount) {
      return cardText(k) + " lies outside the pyramid at slot " + std::to_string(card.index);
    }
    if (slotUsed[static_cast<size_t>(card.index)]) {
      return cardText(k) + " shares pyramid slot " + std::to_string(card.index);
    }
    slotUsed[static_cast<size_t>(card.index)] = true;
  }
  return std::nullopt;
}

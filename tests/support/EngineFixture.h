// A rules engine for one test: the writable directory is a fresh temp dir,
// the random source is seeded, and the background data-file check has ended
// before the test starts printing. Also lays out chosen tables by hand and
// checks the table's invariants.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// Card id from a short name: rank A 2..9 D J Q K, then suit S H C D ("5S",
// "DH" is the ten of hearts, "KC").
[[nodiscard]] int cardId(const std::string& name);

// A table to lay by hand. Piles list cards from the bottom to the top; every
// card not named goes to the removed pile, in id order.
struct TableLayout {
  std::map<int, std::string> pyramid;  // slot -> card
  std::vector<std::string> stock;
  std::vector<std::string> trash1;
  std::vector<std::string> trash2;
};

// Replaces the engine's table by the layout: no selection, empty undo stack,
// points 0, hints found. Level, run and rebuild counters are left as they are.
void layTable(pmdEngine& engine, const TableLayout& layout);

// The first broken invariant of the table (each card in exactly one place at
// its index, slots and piles pointing back, one selection at most); null when
// all hold.
[[nodiscard]] std::optional<std::string> tableInvariantProblem(const pmdEngine& engine);

class EngineFixture {
 public:
  explicit EngineFixture(uint64_t seed = 1);
  ~EngineFixture();
  EngineFixture(const EngineFixture&) = delete;
  EngineFixture& operator=(const EngineFixture&) = delete;

  [[nodiscard]] pmdEngine& engine() { return *engine_; }
  [[nodiscard]] const std::string& dir() const { return dir_.path(); }
  [[nodiscard]] Card* card(const std::string& name) { return &engine_->cards[static_cast<size_t>(cardId(name))]; }

 private:
  ScopedWritableDir dir_;
  std::unique_ptr<pmdEngine> engine_;
};

}  // namespace testsupport

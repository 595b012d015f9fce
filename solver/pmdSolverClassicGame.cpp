/*
 * Plays the classic game on plain card lists, with play as the judge of every move. It makes all
 * its checks before it changes anything, so a refused move leaves the position untouched. The move
 * list leans on this: candidate removals are tried on copies of the game and kept when play
 * accepts them. A replay sends a whole line through the same method and asks for the goal only
 * after the last move.
 */
#include "solver/pmdSolverClassicGame.h"

#include <algorithm>

namespace {

using Spot = pmdSolverMove::Spot;
using Where = pmdSolverMove::Where;

constexpr int kKing = 13;

int valueOf(int id) { return pmdSolverTable::valueOf(id); }

std::string nameOf(const Spot& spot) { return pmdSolverTable::cardName(spot.card); }

}  // namespace

// Cards in the table's second waste pile are not read here; replay turns such a table away before
// it builds a game.
pmdSolverClassicGame::pmdSolverClassicGame(const pmdSolverTable& table, const pmdSolverRules& rules)
    : rules_(rules),
      pyramid_(table.pyramid.begin(), table.pyramid.end()),
      stock_(table.stock),
      waste_(table.trash1),
      rebuildsLeft_(rules.classicRebuilds()) {}

// Slots count row by row from the apex at 0, so slot 4 in row 3 is covered by slots 7 and 8. Row 7
// must return early: its sums would run past the last slot.
bool pmdSolverClassicGame::isFree(int slot) const {
  const int row = pmdSolverTable::rowOf(slot);
  if (row == 7) return true;
  return pyramid_[static_cast<size_t>(slot + row)] == pmdSolverTable::kNoCard &&
         pyramid_[static_cast<size_t>(slot + row + 1)] == pmdSolverTable::kNoCard;
}

int pmdSolverClassicGame::onlyCoverOf(int slot) const {
  const int row = pmdSolverTable::rowOf(slot);
  if (row == 7) return -1;
  const bool left = pyramid_[static_cast<size_t>(slot + row)] != pmdSolverTable::kNoCard;
  const bool right = pyramid_[static_cast<size_t>(slot + row + 1)] != pmdSolverTable::kNoCard;
  // Equal flags mean no cover or two covers, and neither leaves a single card to pair through.
  if (left == right) return -1;
  return left ? slot + row : slot + row + 1;
}

// Tests only that the card lies where the move says. Whether a pyramid card is free is left to
// play, because an overlap pair may name a covered one.
std::optional<std::string> pmdSolverClassicGame::checkPlayable(const Spot& spot) const {
  switch (spot.where) {
    case Where::Pyramid:
      if (spot.slot < 0 || spot.slot >= pmdSolverTable::kSlotCount ||
          pyramid_[static_cast<size_t>(spot.slot)] != spot.card) {
        return nameOf(spot) + " is not in pyramid slot " + std::to_string(spot.slot);
      }
      return std::nullopt;
    case Where::Waste1:
      if (waste_.empty() || waste_.back() != spot.card) return nameOf(spot) + " is not the top of the waste pile";
      return std::nullopt;
    case Where::Stock:
      if (stock_.empty() || stock_.back() != spot.card) return nameOf(spot) + " is not the top of the stock";
      return std::nullopt;
    case Where::Waste2:
      break;
  }
  return std::string("the classic game has one waste pile");
}

// Checks nothing itself. Popping an empty pile is undefined, so the spot must have passed
// checkPlayable first.
void pmdSolverClassicGame::take(const Spot& spot) {
  switch (spot.where) {
    case Where::Pyramid:
      pyramid_[static_cast<size_t>(spot.slot)] = pmdSolverTable::kNoCard;
      break;
    case Where::Waste1:
      waste_.pop_back();
      break;
    case Where::Stock:
      stock_.pop_back();
      break;
    case Where::Waste2:
      break;
  }
}

// Covered pyramid cards are listed too, since one of them may still pair with its only cover; play
// sorts out the rest.
std::vector<Spot> pmdSolverClassicGame::playableSpots() const {
  std::vector<Spot> spots;
  for (int slot = 0; slot < pmdSolverTable::kSlotCount; ++slot) {
    const int card = pyramid_[static_cast<size_t>(slot)];
    if (card != pmdSolverTable::kNoCard) spots.push_back({card, Where::Pyramid, slot});
  }
  if (!waste_.empty()) spots.push_back({waste_.back(), Where::Waste1, -1});
  if (!stock_.empty()) spots.push_back({stock_.back(), Where::Stock, -1});
  return spots;
}

std::vector<pmdSolverMove> pmdSolverClassicGame::moves() const {
  std::vector<pmdSolverMove> moves;
  const std::vector<Spot> spots = playableSpots();
  for (size_t a = 0; a < spots.size(); ++a) {
    pmdSolverMove king;
    king.kind = pmdSolverMove::Kind::RemoveKing;
    king.first = spots[a];
    // An accepted move changes the game it is played on, so every candidate needs a fresh copy of
    // the position.
    pmdSolverClassicGame trial = *this;
    if (!trial.play(king)) moves.push_back(king);
    // Runs over both orders, so an allowed pair appears twice, once with each card first.
    for (size_t b = 0; b < spots.size(); ++b) {
      if (a == b) continue;
      pmdSolverMove pair;
      pair.kind = pmdSolverMove::Kind::RemovePair;
      pair.first = spots[a];
      pair.second = spots[b];
      trial = *this;
      if (!trial.play(pair)) moves.push_back(pair);
    }
  }
  if (!stock_.empty()) {
    pmdSolverMove turn;
    turn.kind = pmdSolverMove::Kind::TurnStock;
    // The card must be named, because play refuses a turn that does not match the stock's top.
    turn.turned = {stock_.back()};
    moves.push_back(turn);
  } else if (rebuildsLeft_ > 0 && !waste_.empty()) {
    pmdSolverMove rebuild;
    rebuild.kind = pmdSolverMove::Kind::RebuildStock;
    moves.push_back(rebuild);
  }
  return moves;
}

std::optional<std::string> pmdSolverClassicGame::play(const pmdSolverMove& move) {
  using Kind = pmdSolverMove::Kind;
  if (!move.autoTurned.empty() || move.autoRebuilt) return std::string("the classic stock never turns by itself");
  switch (move.kind) {
    case Kind::RemoveKing: {
      if (auto bad = checkPlayable(move.first)) return bad;
      if (valueOf(move.first.card) != kKing) return nameOf(move.first) + " is no king";
      if (move.first.where == Where::Pyramid && !isFree(move.first.slot)) return nameOf(move.first) + " is covered";
      take(move.first);
      return std::nullopt;
    }
    case Kind::RemovePair: {
      const Spot& a = move.first;
      const Spot& b = move.second;
      if (auto bad = checkPlayable(a)) return bad;
      if (auto bad = checkPlayable(b)) return bad;
      if (a == b) return nameOf(a) + " cannot pair with itself";
      if (!rules_.pairs(valueOf(a.card), valueOf(b.card))) return nameOf(a) + " and " + nameOf(b) + " do not add up to 13";
      const bool aPyramid = a.where == Where::Pyramid;
      const bool bPyramid = b.where == Where::Pyramid;
      const bool aFree = !aPyramid || isFree(a.slot);
      const bool bFree = !bPyramid || isFree(b.slot);
      // A covered card pairs only with the one card that covers it.
      const bool overlapPair = rules_.overlap && aPyramid && bPyramid &&
                               ((aFree && onlyCoverOf(b.slot) == a.slot) || (bFree && onlyCoverOf(a.slot) == b.slot));
      // Take an 8 in slot 4 and a free 5 in slot 7. With slot 8 empty, onlyCoverOf(4) is 7 and the
      // pair passes although the 8 is covered; with slot 8 filled it is -1 and the pair is
      // refused.
      if (!(aFree && bFree) && !overlapPair) return nameOf(a) + " and " + nameOf(b) + " are not both free";
      // Both spots have matched the same top card by now, so a second take would remove a card the
      // move never named.
      if (a.where == b.where && !aPyramid) return nameOf(a) + " and " + nameOf(b) + " lie on one pile";
      take(a);
      take(b);
      return std::nullopt;
    }
    case Kind::TurnStock:
      if (stock_.empty()) return std::string("the stock is empty, nothing to turn");
      // Exactly one card must be named, and it must be the top, so a line that has drifted from
      // the table stops here.
      if (move.turned != std::vector<int>{stock_.back()}) {
        return "the stock turns " + pmdSolverTable::cardName(stock_.back()) + ", not what the move says";
      }
      waste_.push_back(stock_.back());
      stock_.pop_back();
      return std::nullopt;
    case Kind::RebuildStock:
      // Refilling replaces the stock's whole content, so any cards still in it would be lost.
      if (!stock_.empty()) return std::string("the stock is not empty, nothing to rebuild");
      if (rebuildsLeft_ <= 0) return std::string("no pass through the stock is left");
      if (waste_.empty()) return std::string("the waste pile is empty, nothing to rebuild");
      // The waste pile turned over: its bottom card becomes the stock's top.
      stock_.assign(waste_.rbegin(), waste_.rend());
      waste_.clear();
      // The unlimited mark has to stay as it is; counting it down would make it an ordinary limit.
      if (rebuildsLeft_ != pmdSolverTable::kUnlimitedRebuilds) --rebuildsLeft_;
      return std::nullopt;
  }
  return std::string("unknown move");
}

bool pmdSolverClassicGame::won() const {
  const bool pyramidCleared =
      std::all_of(pyramid_.begin(), pyramid_.end(), [](int id) { return id == pmdSolverTable::kNoCard; });
  // For any goal but AllCards, cards left in the stock or the waste do not matter.
  if (rules_.goal == pmdSolverRules::Goal::AllCards) return pyramidCleared && stock_.empty() && waste_.empty();
  return pyramidCleared;
}

// Cards are written in pile order, so the same cards stacked differently give different keys. The
// rebuilds count belongs in it because it decides which moves are still to come.
std::string pmdSolverClassicGame::key() const {
  std::string text;
  for (int id : pyramid_) text += static_cast<char>(id + 2);
  text += '|';
  for (int id : stock_) text += static_cast<char>(id + 2);
  text += '|';
  for (int id : waste_) text += static_cast<char>(id + 2);
  return text + '|' + std::to_string(rebuildsLeft_);
}

std::optional<std::string> pmdSolverClassicGame::replay(const pmdSolverTable& table, const pmdSolverRules& rules,
                                                        const std::vector<pmdSolverMove>& line) {
  if (!table.trash2.empty()) return std::string("the classic game has one waste pile");
  pmdSolverClassicGame game(table, rules);
  for (size_t k = 0; k < line.size(); ++k) {
    if (auto bad = game.play(line[k])) return "move " + std::to_string(k + 1) + ": " + *bad;
  }
  // Only the final position counts: reaching the goal earlier is not noticed, and an empty line
  // passes only on a table already won.
  if (!game.won()) return std::string("the goal is not reached after the last move");
  return std::nullopt;
}

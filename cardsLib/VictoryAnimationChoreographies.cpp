// VictoryAnimation: the fifteen choreographies. Durations in seconds, angles
// in degrees; random values are drawn per card in the order they are used.
#include "cardsLib/VictoryAnimation.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"

#include "platform/engine/DelayTime.h"
#include "platform/engine/JumpBy.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Random.h"
#include "platform/engine/RotateBy.h"
#include "platform/engine/ScaleTo.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Spawn.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::FiniteTimeAction;
using engine::Vec2;

// A uniform whole number in 0 .. n − 1 (0 when n is below 1).
float rnd(float n) { return n < 1.0f ? 0.0f : static_cast<float>(engine::Random::animationBelow(static_cast<uint32_t>(n))); }

// 0.5 + 1 / rand(5). NOTE: a draw of 0 would give an infinite scale; it
// counts as the smallest scale, 0.5 (1 / rand(5) taken as 0).
float randomScale() {
  // The draws 0 to 4 give the scales 0.5, 1.5, 1.0, about 0.83 and 0.75.
  const float divisor = rnd(5);
  return divisor == 0.0f ? 0.5f : 0.5f + 1.0f / divisor;
}

// JumpBy is relative: whatever the height and number of hops, the jump by itself leaves the card
// 10 units above where it began.
FiniteTimeAction* jump(float duration, float height, int jumps) {
  return engine::JumpBy::create(duration, Vec2(0.0f, 10.0f), height, jumps);
}
FiniteTimeAction* move(float duration, Vec2 to) { return engine::MoveTo::create(duration, to); }
FiniteTimeAction* rot(float duration, float angle) { return engine::RotateBy::create(duration, angle); }
FiniteTimeAction* delay(float duration) { return engine::DelayTime::create(duration); }
FiniteTimeAction* sequence(const std::vector<FiniteTimeAction*>& actions) { return engine::Sequence::create(actions); }
FiniteTimeAction* spawn(FiniteTimeAction* a, FiniteTimeAction* b) { return engine::Spawn::create({a, b}); }

// Has to run before the card's new action is started, because stopAllActions would cancel that one
// too. Position, scale, anchor and rotation are left as they are.
void prepare(vkCardsController* card, int z) {
  card->cdSetLocalZOrder(z);
  card->cdSetFlipped(false);
  card->cdSetHighlited(false);
  card->cdSetSelected(false);
  card->cdSetEnabled(true);
  card->stopAllActions();
}

// The figures the choreographies share.
struct Stage {
  // Members are initialised in the order of their declaration, so n comes before m, and m before
  // c. For 52 cards m is 13 and T is 5.5 s; below four cards m is held at 1, which keeps the
  // division for c valid. The corners are lower-left card positions, hence the card size taken off
  // at the right and top.
  Stage(engine::Size cardSize, unsigned long count)
      : W(vkLib::varScreenSize.width),
        H(vkLib::varScreenSize.height),
        w(cardSize.width),
        h(cardSize.height),
        n(static_cast<int>(count)),
        m(std::max(1, n / 4)),
        c(W / static_cast<float>(m)),
        r(H * 0.25f),
        T(static_cast<float>(n) / 10.0f + 0.3f),
        corners{Vec2(0, 0), Vec2(W - w, 0), Vec2(W - w, H - h), Vec2(0, H - h)},
        middle((W - w) / 2.0f, (H - h) / 2.0f) {}

  // Rows hold m cards, and the top row also takes what is left over when the count is not a
  // multiple of four. With m = 13, card 30 is in row 2, column 4.
  [[nodiscard]] int row(int i) const { return i < m ? 0 : i < 2 * m ? 1 : i < 3 * m ? 2 : 3; }
  [[nodiscard]] int column(int i) const { return i - row(i) * m; }
  [[nodiscard]] Vec2 grid(int i) const { return {c * static_cast<float>(column(i)), r * static_cast<float>(row(i))}; }
  // i / 10 s, the stagger of the grid choreographies.
  [[nodiscard]] static float stagger(int i) { return static_cast<float>(i) / 10.0f; }

  float W, H, w, h;
  int n, m;
  float c, r, T;
  Vec2 corners[4];
  Vec2 middle;
};

using Cards = vkCardsController**;

// Hopping and travelling run side by side for the same 1.0 to 5.9 s, so the sixty hops end as the
// card arrives. The target is drawn from the full screen size, so a card may come to rest partly
// over the right or top edge.
void scatterJumping(const Stage& s, Cards cards) {
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    card->stopAllActions();
    const float t = (rnd(50) + 10) / 10;
    const float x = rnd(s.W);
    const float y = rnd(s.H);
    card->runAction(spawn(jump(t, 10, 60), move(t, Vec2(x, y))));
  }
}

// Two legs in sequence: 0.2 to 1.18 s to the middle of the screen, then one second longer to a
// random place. Taking the card size off the range keeps the resting card inside the screen.
void throughTheCentre(const Stage& s, Cards cards) {
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    card->stopAllActions();
    const float t = (rnd(50) + 10) / 50;
    const float x = rnd(s.W - s.w);
    const float y = rnd(s.H - s.h);
    card->runAction(sequence({move(t, Vec2(s.W / 2, s.H / 2)), move(t + 1, Vec2(x, y))}));
  }
}

// Cards start at the left edge, one strip of H / 52 above the other, and cross at their own pace
// in 4.0 to 9.9 s.
void jumpAcross(const Stage& s, Cards cards) {
  float y = 0.0f;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    card->stopAllActions();
    card->cdSetFlipped(false);
    const float t = (rnd(60) + 40) / 10;
    card->setScale(randomScale());
    card->setPosition(0.0f, y);
    card->runAction(spawn(jump(t, 10, 60), move(t, Vec2(s.W, y))));
    // The next height goes back to the bottom once it would pass the top of the screen, so a
    // longer deck reuses the strips.
    y = y + s.H / 52 > s.H ? 0.0f : y + s.H / 52;
  }
}

// The turn of 0 to 179 degrees lasts 1.0 to 3.9 s and the move one second more, so a card glides
// upright-still for its last second.
void scatterTurning(const Stage& s, Cards cards) {
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    card->stopAllActions();
    const float t = (rnd(30) + 10) / 10;
    const float x = rnd(s.W - s.w);
    const float y = rnd(s.H - s.h);
    const float angle = rnd(180);
    card->runAction(spawn(move(t + 1, Vec2(x, y)), rot(t, angle)));
  }
}

void suitsToCorners(const Stage& s, Cards cards) {
  // Indexed by suit: 0 goes to the lower right, 1 to the lower left, 2 to the upper left and 3 to
  // the upper right. The clamp below keeps an unexpected suit value inside the array.
  const Vec2 targets[4] = {Vec2(s.W - 1.4f * s.w, 0.6f * s.h), Vec2(0.2f * s.w, 0.6f * s.h),
                           Vec2(0.2f * s.w, s.H - 0.6f * s.h), Vec2(s.W - s.w, s.H - s.h)};
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    const float t = (rnd(30) + 10) / 10;
    const float angle = rnd(180);
    card->runAction(spawn(move(t + 1, targets[std::clamp(card->varSuit, 0, 3)]), rot(t, angle)));
  }
}

// The durations grow by 0.1 in double precision, kept as a float.
float longer(float d) { return static_cast<float>(static_cast<double>(d) + 0.1); }

// Every leg takes d seconds whatever its length, so the round lasts 5 * d and cards run faster
// along the longer screen side. The array reference makes the compiler insist on exactly five
// points.
FiniteTimeAction* roundThe(const Vec2 (&points)[5], float d) {
  return sequence({move(d, points[0]), move(d, points[1]), move(d, points[2]), move(d, points[3]), move(d, points[4])});
}

// The whole deck leaves the middle at once and strings out because each card is slower than the
// one before: the first needs 0.3 s per leg, the 52nd about 5.4 s, which makes its round about 27
// s.
void roundTheCorners(const Stage& s, Cards cards) {
  const Vec2* P = s.corners;
  const Vec2 route[5] = {P[0], P[1], P[2], P[3], P[0]};
  float d = 0.2f;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    d = longer(d);
    card->setPosition(s.middle);
    card->runAction(roundThe(route, d));
  }
}

void roundTheCornersBySuit(const Stage& s, Cards cards) {
  const Vec2* P = s.corners;
  // Each suit heads for its own corner first. Suits 0 and 2 then go round clockwise, 1 and 3
  // counter-clockwise, and the fifth point closes the loop.
  const Vec2 routes[4][5] = {{P[3], P[2], P[1], P[0], P[3]},
                             {P[0], P[1], P[2], P[3], P[0]},
                             {P[1], P[0], P[3], P[2], P[1]},
                             {P[2], P[3], P[0], P[1], P[2]}};
  float durations[4] = {0.2f, 0.2f, 0.2f, 0.2f};
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    const int suit = std::clamp(card->varSuit, 0, 3);
    prepare(card, i + 60);
    card->setPosition(s.middle);
    // The duration grows per suit and not per card, so the four suits keep pace with each other.
    // The thirteenth card of a suit has reached about 1.5 s per leg.
    durations[suit] = longer(durations[suit]);
    card->runAction(roundThe(routes[suit], durations[suit]));
  }
}

void hopInRows(const Stage& s, Cards cards) {
  const float columnWidth = s.W / static_cast<float>(s.m);
  // Four rows of cards leave five equal gaps, counting those below and above. With H = 1000 and h
  // = 150 the gap is 80 and the rows stand at 80, 310, 540 and 770.
  const float gap = (s.H - 4 * s.h) / 5;
  const int z = static_cast<int>(std::floor(columnWidth + 30));
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, z);
    const int k = s.row(i);
    card->setPosition(columnWidth * static_cast<float>(s.column(i)), gap + static_cast<float>(k) * (s.h + gap));
    // The number of hops comes from the card height: a height of 150 gives 30 hops in the 5 s.
    card->runAction(jump(5, 20, static_cast<int>(std::floor(0.2f * s.h))));
  }
}

void gridQuarterTurns(const Stage& s, Cards cards) {
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    const float t = (rnd(30) + 10) / 10;
    // Read before the move to the grid starts, so that the card finally leaves at the height it
    // had before the dance and not at that of its row.
    const float y0 = card->position().y;
    // Neighbouring rows turn in opposite directions; the later turn by -a sets the card upright
    // again.
    const float a = s.row(i) % 2 == 0 ? -90.0f : 90.0f;
    card->runAction(sequence({move(0.4f, s.grid(i)), rot(t, a), delay(3), rot(t, -a), delay(3), jump(5, 10, 10),
                              move(0.5f, Vec2(s.W, y0))}));
  }
}

// A quarter turn runs through the deck card by card and then back. The stagger added to the first
// delay is taken off the last one, so the cards leave together, about 12.1 s after the start for
// 52 cards. T exceeds the largest stagger by 0.4 s, which keeps that last delay positive and lets
// the whole deck turn before the first card turns back.
void gridWave(const Stage& s, Cards cards) {
  const int z = static_cast<int>(std::floor(s.c + 30));
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, z);
    const Vec2 g = s.grid(i);
    card->runAction(sequence({move(0.4f, g), delay(Stage::stagger(i) + 0.3f), rot(0.2f, -90), delay(s.T),
                              rot(0.2f, 90), delay(s.T - Stage::stagger(i)), move(0.5f, Vec2(s.W, g.y))}));
  }
}

void gridShiver(const Stage& s, Cards cards) {
  const int z = static_cast<int>(std::floor(s.c + 30));
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, z);
    const Vec2 g = s.grid(i);
    std::vector<FiniteTimeAction*> steps = {move(0.4f, g), delay(1)};
    for (int round = 0; round < 4; ++round) {
      // The four angles add up to zero, so each round of 0.4 s ends with the card upright.
      for (float angle : {5.0f, 5.0f, -5.0f, -5.0f}) steps.push_back(rot(0.1f, angle));
    }
    // No earlier delay balances this stagger, so the cards leave in reverse order: of 52, the last
    // waits 0.4 s and the first 5.5 s.
    steps.push_back(delay(s.T - Stage::stagger(i)));
    steps.push_back(move(0.5f, Vec2(-0.3f * s.W, g.y)));
    card->runAction(sequence(steps));
  }
}

void fallingCards(const Stage& s, Cards cards) {
  // Thirteen columns across the screen. NOTE: x is counted by column, so a
  // sum of thirteen rounded steps cannot fall short of W and put a card
  // just off the right edge.
  constexpr int kColumns = 13;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    const float x = s.W / kColumns * static_cast<float>(i % kColumns);
    const float scale = randomScale();
    card->setScale(scale);
    // The scale also sets the depth, so bigger cards fall in front of smaller ones: 0.5 gives 45
    // and 1.5 gives 75.
    prepare(card, static_cast<int>(std::floor(30 * scale + 30)));
    card->setPosition(x, 1.3f * s.H);
    // The fall takes 5.0 to 19.9 s, from above the screen to below it, straight down the card's
    // column.
    card->runAction(move((rnd(150) + 50) / 10, Vec2(x, -0.3f * s.H)));
  }
}

// Choreographies 12 and 13 turn the cards about their centres: the grid
// point of card i moved by half the first card's box.
Vec2 centredGrid(const Stage& s, int i, engine::Size box) { return s.grid(i) + Vec2(box.width / 2, box.height / 2); }

void gridSpins(const Stage& s, Cards cards) {
  // With the anchor in the centre the card spins in place, and its position now means its centre;
  // centredGrid adds half a box to make up for that. Reading cards[0] below relies on choreograph
  // having turned away an empty deck.
  for (int i = 0; i < s.n; ++i) cards[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size box = cards[0]->boundingBox().size;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    const Vec2 target = centredGrid(s, i, box);
    std::vector<FiniteTimeAction*> steps = {move(0.4f, target), delay(1)};
    for (int turn = 0; turn < 4; ++turn) steps.push_back(rot(0.4f, 90));
    steps.push_back(delay(1));
    for (int turn = 0; turn < 4; ++turn) steps.push_back(rot(0.4f, -90));
    steps.push_back(delay(s.T - Stage::stagger(i)));
    // With a centred anchor, half a box above H puts the card's lower edge exactly on the top of
    // the screen.
    steps.push_back(move(0.5f, Vec2(target.x, s.H + box.height / 2)));
    card->runAction(sequence(steps));
  }
}

// Without a stagger the deck beats in unison: four beats of one second, growing to 1.5 and
// shrinking back. ScaleTo sets absolute values, so a card that arrives with another scale ends at
// 1.0.
void gridPulses(const Stage& s, Cards cards) {
  for (int i = 0; i < s.n; ++i) cards[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size box = cards[0]->boundingBox().size;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    const Vec2 target = centredGrid(s, i, box);
    std::vector<FiniteTimeAction*> steps = {move(0.4f, target), delay(0.4f)};
    for (int beat = 0; beat < 4; ++beat) {
      steps.push_back(engine::ScaleTo::create(0.5f, 1.5f));
      steps.push_back(engine::ScaleTo::create(0.5f, 1.0f));
    }
    steps.push_back(delay(0.4f));
    steps.push_back(move(0.2f, Vec2(1.5f * s.W, 1.5f * s.H)));
    card->runAction(sequence(steps));
  }
}

void bouncingGrid(const Stage& s, Cards cards) {
  const float j = 0.2f * s.h;
  for (int i = 0; i < s.n; ++i) {
    vkCardsController* card = cards[i];
    prepare(card, i + 60);
    const Vec2 g = s.grid(i);
    card->setPosition(g);
    // The hops get higher as their time gets shorter: with h = 150 they reach 30, 60, 90 and 150
    // units in 2, 1.5, 1 and 0.5 s. The last move is counted from the grid point g, so the 10
    // units gained by each jump do not add to it.
    card->runAction(sequence(
        {jump(2, j, 3), jump(1.5f, 2 * j, 2), jump(1, 3 * j, 2), jump(0.5f, 5 * j, 1), move(0.3f, Vec2(g.x, g.y + s.H))}));
  }
}

}  // namespace

void VictoryAnimation::choreograph(int number, vkCardsController** cards, engine::Size cardSize, unsigned long count) {
  // gridSpins and gridPulses measure cards[0], so an empty deck must not get through.
  if (count == 0) return;
  using Choreography = void (*)(const Stage&, Cards);
  // The position in this table is the choreography's number, so reordering it changes what
  // vaRunChoreography plays for a given number. Callers have to pass a number from 0 to
  // kChoreographyCount - 1.
  static constexpr Choreography kChoreographies[kChoreographyCount] = {
      scatterJumping, throughTheCentre, jumpAcross,       scatterTurning, suitsToCorners,
      roundTheCorners, roundTheCornersBySuit, hopInRows,  gridQuarterTurns, gridWave,
      gridShiver,     fallingCards,     gridSpins,        gridPulses,     bouncingGrid};
  // The temporary Stage lives until the call returns. That is enough, because the actions are
  // built from values computed during the call.
  kChoreographies[number](Stage(cardSize, count), cards);
}

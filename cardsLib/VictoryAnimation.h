// The dance of the whole deck when a game is won: fifteen choreographies of
// moves, jumps, turns and scalings, played in a random order, each once,
// before a new order is drawn. The card table scene resets its deck and calls
// vaRunAnimation; the actions then run on their own.
#pragma once

#include "platform/engine/Geometry.h"

#include <list>
#include <optional>
#include <vector>

class vkCardsController;

class VictoryAnimation {
 public:
  static constexpr int kChoreographyCount = 15;

  // Runs the next choreography of the random order on count cards.
  static void vaRunAnimation(vkCardsController** cards, engine::Size cardSize, unsigned long count);
  // Runs one choreography now, leaving the random order alone (previews).
  static void vaRunChoreography(int number, vkCardsController** cards, engine::Size cardSize, unsigned long count);
  // The choreography the last run played.
  [[nodiscard]] static std::optional<int> vaLastChoreography() { return varLastChoreography; }

  // Numbers still to be played, the next one first.
  static std::list<int> rndIndexes;
  // Work list of the refill.
  static std::vector<int> indexIndex;
  // Card count of the last run.
  static unsigned long varDeckSize;

 private:
  static void refillOrder();
  [[nodiscard]] static bool argumentsValid(vkCardsController** cards, engine::Size cardSize);
  // Face up, enabled, still, upright and visible; false at a missing card.
  [[nodiscard]] static bool resetCards(vkCardsController** cards, unsigned long count);
  static void choreograph(int number, vkCardsController** cards, engine::Size cardSize, unsigned long count);

  static std::optional<int> varLastChoreography;
};

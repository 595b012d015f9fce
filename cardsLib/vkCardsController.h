// The card on the table: a node holding a card's face and back images in a
// landscape and a portrait variant, a selection overlay and a hint halo, or
// one of the four empty-place markers. The table scene creates one per card,
// then sets orientation, size, position and drawing order; turning, greying,
// wobbling and the saved drawing order are all handled here.
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

#include <cstdint>
#include <string>

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class vkCardsController : public engine::Node {
 public:
  // Kinds of empty places (varValue); 1..13 are card ranks.
  static constexpr int CARD_EMPTY = 2041;
  static constexpr int CARD_EMPTY_DECK = 2042;
  static constexpr int CARD_EMPTY_ACE = 2043;
  static constexpr int CARD_EMPTY_TEMP = 2044;
  // Turn directions of cdSetFlippedAnim: about the vertical axis either way,
  // or about the horizontal axis.
  static constexpr int FLIP_RIGHT = 1000;
  static constexpr int FLIP_LEFT = 2000;
  static constexpr int FLIP_UP = 3000;
  static constexpr int kCardTag = 741;
  static constexpr int kBackDesignCount = 5;
  static constexpr float kFlipHalfDuration = 0.1f;
  static constexpr float kWobbleStepDuration = 0.04f;
  static constexpr float kWobbleDuration = 0.13f;
  static constexpr engine::Color3B kDisabledColour{150, 150, 150};

  // A ready card, autoreleased; null when an image is missing. An invalid
  // suit or rank of a playing card stops the program.
  static vkCardsController* Create(int suit, int value, engine::Rect place, int backDesign);

  // The table scene's deck builds cards this way, sets the four fields and
  // then runs init().
  vkCardsController() = default;
  vkCardsController(int suit, int value, engine::Rect place, int backDesign);
  ~vkCardsController() override;

  // The creation step: images, overlays, back, tag and position.
  bool init() override;

  [[nodiscard]] static bool isPlaceholderKind(int value) { return value >= CARD_EMPTY && value <= CARD_EMPTY_TEMP; }
  [[nodiscard]] bool isPlaceholder() const { return isPlaceholderKind(varValue); }
  // The two front image names of a kind: "h1.png"/"p_h1.png", "dk.png"/"p_dk.png", "empty.png"/...
  [[nodiscard]] static std::string cdFrontImageName(int suit, int value, bool portrait);

  void cdSetBackImage(int design);
  void cdSetCardOrientation(int orientation);
  [[nodiscard]] int cdGetOrientation() const { return varOrientation; }
  void cdSetSize(engine::Size size);
  void cdSetFlipped(bool faceDown);
  // A two-half 3-D turn of 0.2 s in direction 1000, 2000 or 3000.
  void cdSetFlippedAnim(bool faceDown, int direction);
  [[nodiscard]] bool cdIsFlipped() const { return varFlipped; }
  void cdSetSelected(bool on);
  [[nodiscard]] bool cdGetSelected() const { return varSelected; }
  void cdSetEnabled(bool on);
  void cdSetHighlited(bool on);
  void cdWobble();
  void cdFinishWobble(float delta);
  void cdSetOpacity(uint8_t opacity) { setOpacity(opacity); }
  // Placeholders go to opacity 100; cards are left alone.
  void setOpacityForCards(float opacity);
  void cdSetLocalZOrder(int z);
  // Runs the action, drawn at the saved order + zOffset while one is saved.
  virtual void cdRunAction(engine::Action* action, int zOffset);
  void cdRemoveFrontCard();
  // False (and logged) when a front image is missing.
  bool cdReloadFrontCard();
  void cdResetCard() {}

  // --- engine overrides ---------------------------------------------------
  void removeFromParentAndCleanup(bool cleanup) override;
  // Keeps the tag and re-applies the saved order when one is saved (or for
  // tag 2147483647).
  void setTag(int tag) override;
  // On the card, its fronts and its backs.
  void setOpacity(uint8_t opacity) override;
  // Each restores the saved drawing order first.
  void stopAllActions() override;
  void stopAction(engine::Action* action) override;
  void stopActionByTag(int tag) override;
  void stopAllActionsByTag(int tag) override;

  // --- state the table scenes read ------------------------------------------
  int varSuit = 0;
  int varValue = 0;
  engine::Rect varPlace;
  int varCardIndex = 0;
  int varBackDesign = 1;
  // 1004 shows the landscape images, any other value the portrait ones.
  int varOrientation = -1;
  bool varFlipped = false;
  bool varSelected = false;
  bool varEnabled = true;
  bool varHighlighted = false;
  uint8_t varOpacity = 255;
  // Drawing order set by cdSetLocalZOrder; 0 = none.
  int varSavedZOrder = 0;
  float varWobbleOffset = 0.0f;
  int varFlipDirection = 0;
  engine::Size varCardSize;
  engine::Vec2 varSavedFrontScale{1.0f, 1.0f};

  // Children of the card (null when absent).
  engine::Sprite* varFrontLandscape = nullptr;
  engine::Sprite* varFrontPortrait = nullptr;
  engine::Sprite* varFront = nullptr;
  engine::Sprite* varBackLandscape = nullptr;
  engine::Sprite* varBackPortrait = nullptr;
  engine::Sprite* varBack = nullptr;
  engine::Sprite* varSelectionLandscape = nullptr;
  engine::Sprite* varSelectionPortrait = nullptr;
  engine::Sprite* varTipLandscape = nullptr;
  engine::Sprite* varTipPortrait = nullptr;

 private:
  [[nodiscard]] bool isLandscape() const { return varOrientation == 1004; }
  [[nodiscard]] bool createFronts(const char* function);
  void createOverlays();
  void removeBacks();
  void restoreSavedZOrder();
  // The second half of a turn, on the side that ends up visible.
  void cdRunSecondHalf();
  void sizePlaceholder(int width, int height);
  void sizeCard(int width, int height);
  void forgetImages();
};

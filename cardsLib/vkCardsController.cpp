// vkCardsController: creation, images (fronts, backs, overlays), orientation,
// size and the freeing and reloading of fronts. Turning, selection, wobble,
// drawing order and opacity are in vkCardsControllerState.cpp.
#include "cardsLib/vkCardsController.h"

#include "vwlib/vwUtil.h"

#include "platform/engine/Sprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kSourceFile = "cardsLib/vkCardsController";
// The image in use lies above its hidden twin, and the overlays lie above both, so selection and
// hint are drawn over either side of the card.
constexpr int kUsedImageZ = 5;
constexpr int kOtherImageZ = 4;
constexpr int kOverlayZ = 8;
constexpr uint8_t kPlaceholderOpacity = 100;
// Indexed by suit, so the order fixes which suit number loads which image.
constexpr const char kSuitLetters[] = {'s', 'h', 'c', 'd'};
// Indexed by value - 11: 11 is 'j', 12 is 'q' and 13 is 'k'.
constexpr const char kFaceLetters[] = {'j', 'q', 'k'};

void logError(const char* function, int line, const char* text) {
  // The text goes through "%s", so a percent sign in it is not taken for a format.
  vwUtil::vkuLogErrorL(function, kSourceFile, line, vwUtil::vkuFormat("%s", text).c_str());
}

// Anchored at the bottom middle and placed so that it covers the card's box
// from its bottom-left corner.
void placeOnCard(engine::Sprite* image) {
  image->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  // The bounding box includes the scale, so an image has to be placed again after its scale
  // changes.
  image->setPosition(image->boundingBox().size.width * 0.5f, 0.0f);
}

// Returns null when the frame does not exist. Callers store that null, and the code that uses
// overlays and backs tests for it.
engine::Sprite* addImage(vkCardsController* card, const std::string& name, int z, bool visible) {
  engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(name);
  if (!image) return nullptr;
  placeOnCard(image);
  image->setVisible(visible);
  card->addChild(image, z);
  return image;
}

// Takes the pointer by reference so that the member is cleared along with the child and cannot be
// used afterwards.
void removeImage(engine::Sprite*& image) {
  if (!image) return;
  image->removeFromParentAndCleanup(true);
  image = nullptr;
}

// Hides the other variant in every case; the flag only decides whether the used one is seen.
// Either may be null.
void showVariant(engine::Sprite* used, engine::Sprite* other, bool visible) {
  if (other) {
    other->setVisible(false);
    other->setLocalZOrder(kOtherImageZ);
  }
  if (used) {
    used->setLocalZOrder(kUsedImageZ);
    used->setVisible(visible);
  }
}

// Whole-number content size of an image.
float wholeWidth(const engine::Sprite* image) { return std::floor(image->contentSize().width); }
float wholeHeight(const engine::Sprite* image) { return std::floor(image->contentSize().height); }

// Rounded down to three decimals.
float roundedScale(double x) { return static_cast<float>(std::floor(x * 1000.0) / 1000.0); }

// Changes only the scale, so callers centre the image themselves. An image 140 wide in a box 70
// wide gets an x scale of 0.5.
void fillBox(engine::Sprite* image, float width, float height) {
  if (!image) return;
  image->setScale(width / wholeWidth(image), height / wholeHeight(image));
}

}  // namespace

// Building takes two steps because a constructor cannot report a missing image; init() can, and
// the half-built card is then deleted. The result is autoreleased, so the caller must add it to a
// parent or retain it to keep it.
vkCardsController* vkCardsController::Create(int suit, int value, engine::Rect place, int backDesign) {
  auto* card = new vkCardsController(suit, value, place, backDesign);
  if (!card->init()) {
    delete card;
    return nullptr;
  }
  return engine::autoreleased(card);
}

vkCardsController::vkCardsController(int suit, int value, engine::Rect place, int backDesign)
    : varSuit(suit), varValue(value), varPlace(place), varBackDesign(backDesign) {
  // Empty places have no suit or rank, so their suit is not checked.
  if (isPlaceholderKind(value)) return;
  if (suit < 0 || suit > 3) {
    logError("vkCardsController", __LINE__, "Error from vkCardsController - Invalid suit");
    // abort() need not write out buffered output, so it is flushed first or the message could be
    // lost.
    std::fflush(stdout);
    std::abort();
  }
  if (value < 1 || value > 13) {
    logError("vkCardsController", __LINE__, "Error from vkCardsController - Invalid card");
    std::fflush(stdout);
    std::abort();
  }
}

vkCardsController::~vkCardsController() = default;

// For empty places the suit is ignored. A suit or rank out of range gives an empty name. Suit 1
// with value 10 gives "h10.png", and with value 12 "hq.png".
std::string vkCardsController::cdFrontImageName(int suit, int value, bool portrait) {
  const std::string prefix = portrait ? "p_" : "";
  switch (value) {
    case CARD_EMPTY:
      return prefix + "empty.png";
    case CARD_EMPTY_DECK:
      return prefix + "empty_deck.png";
    case CARD_EMPTY_ACE:
      return prefix + "empty_ace.png";
    case CARD_EMPTY_TEMP:
      return prefix + "empty_temp.png";
    default:
      break;
  }
  if (suit < 0 || suit > 3 || value < 1 || value > 13) return {};
  const char letter = kSuitLetters[suit];
  if (value <= 10) return prefix + vwUtil::vkuFormat("%c%d.png", letter, value);
  return prefix + vwUtil::vkuFormat("%c%c.png", letter, kFaceLetters[value - 11]);
}

// Both variants must load before either is added, so a failure leaves the card without a half-made
// pair. The landscape one starts as varFront whatever varOrientation says; cdSetCardOrientation
// later makes the right choice.
bool vkCardsController::createFronts(const char* function) {
  engine::Sprite* landscape = engine::Sprite::createWithSpriteFrameName(cdFrontImageName(varSuit, varValue, false));
  engine::Sprite* portrait = engine::Sprite::createWithSpriteFrameName(cdFrontImageName(varSuit, varValue, true));
  if (!landscape || !portrait) {
    logError(function, __LINE__, "ERROR - something wrong with card images");
    return false;
  }
  placeOnCard(landscape);
  placeOnCard(portrait);
  portrait->setVisible(false);
  addChild(landscape);
  addChild(portrait);
  varFrontLandscape = landscape;
  varFrontPortrait = portrait;
  varFront = landscape;
  return true;
}

void vkCardsController::createOverlays() {
  varSelectionLandscape = addImage(this, "selecionado.png", kOverlayZ, false);
  varSelectionPortrait = addImage(this, "p_selecionado.png", kOverlayZ, false);
  varTipLandscape = addImage(this, "tip.png", kOverlayZ, false);
  varTipPortrait = addImage(this, "p_tip.png", kOverlayZ, false);
}

// Also run directly by the deck after it has set the fields, so it relies on the fields alone.
// Fronts come before the back, because cdSetBackImage switches the front's visibility too.
bool vkCardsController::init() {
  if (!engine::Node::init()) return false;
  varEnabled = true;
  varHighlighted = false;
  // Must be cleared before setTag below, which leaves the tag alone while a drawing order is
  // saved.
  varSavedZOrder = 0;
  varFlipped = false;
  varSelected = false;
  setTag(kCardTag);
  if (!createFronts("init")) return false;
  // True for playing cards, CARD_EMPTY and CARD_EMPTY_DECK. CARD_EMPTY gets overlays but no back,
  // since cdSetBackImage returns at once for it.
  if (varValue <= CARD_EMPTY_DECK) {
    createOverlays();
    cdSetBackImage(varBackDesign);
  }
  setPosition(varPlace.origin);
  if (varValue == CARD_EMPTY_DECK) cdSetBackImage(varBackDesign);
  // Comes last because setOpacity reaches only images that already exist.
  if (isPlaceholder()) setOpacity(kPlaceholderOpacity);
  return true;
}

void vkCardsController::removeBacks() {
  removeImage(varBackLandscape);
  removeImage(varBackPortrait);
  // varBack points to one of the two removed images, so it must not outlive them.
  varBack = nullptr;
}

// Replaces both back variants. The stock marker has its own image and ignores the design; a
// playing card needs 1 to kBackDesignCount, and any other number leaves the old back in place.
// Other empty places have no back.
void vkCardsController::cdSetBackImage(int design) {
  const bool stockMarker = varValue == CARD_EMPTY_DECK;
  const bool playingCard = varValue >= 1 && varValue <= 13;
  if (!stockMarker && !playingCard) return;
  if (!stockMarker && (design < 1 || design > kBackDesignCount)) return;
  removeBacks();
  const std::string landscape = stockMarker ? "empty_deck_reload.png" : vwUtil::vkuFormat("back_%d.png", design);
  const std::string portrait = "p_" + landscape;
  varBackLandscape = addImage(this, landscape, 0, true);
  varBackPortrait = addImage(this, portrait, 0, true);
  if (playingCard) varBackDesign = design;
  engine::Sprite* used = isLandscape() ? varBackLandscape : varBackPortrait;
  engine::Sprite* other = isLandscape() ? varBackPortrait : varBackLandscape;
  if (other) {
    other->setVisible(false);
    other->setLocalZOrder(kOtherImageZ);
  }
  varBack = used;
  // Keeps the side that was up, so the design can change while the card lies face down.
  if (varBack) varBack->setVisible(varFlipped);
  if (varFront) varFront->setVisible(!varFlipped);
  if (!varBack) return;
  // Fitted to the card's present box, so a new design matches a card that has already been sized.
  const engine::Size box = boundingBox().size;
  fillBox(varBack, box.width, box.height);
  varBack->setPositionX(varBack->boundingBox().size.width * 0.5f);
}

// Swaps front, back and overlays to the variant for the orientation, ending running actions first.
// Call cdSetSize afterwards: it scales only the variant in use, so the one that now appears may
// still have another scale.
void vkCardsController::cdSetCardOrientation(int orientation) {
  if (!varFrontLandscape || !varFrontPortrait) return;
  restoreSavedZOrder();
  stopAllActions();
  setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // A turn stopped half-way leaves its transform on the image. This has to run before varFront and
  // varBack are switched, while they still point to the images that were turning.
  for (engine::Sprite* image : {varFront, varSelectionLandscape, varBack}) {
    if (image) image->clearAdditionalTransform();
  }
  varOrientation = orientation;
  const bool landscape = isLandscape();
  engine::Sprite* usedFront = landscape ? varFrontLandscape : varFrontPortrait;
  engine::Sprite* otherFront = landscape ? varFrontPortrait : varFrontLandscape;
  varFront = usedFront;
  if (varBackLandscape || varBackPortrait) varBack = landscape ? varBackLandscape : varBackPortrait;
  showVariant(usedFront, otherFront, !varFlipped);
  showVariant(varBack, landscape ? varBackPortrait : varBackLandscape, varFlipped);
  if (varSelectionLandscape) varSelectionLandscape->setVisible(landscape && varSelected);
  if (varSelectionPortrait) varSelectionPortrait->setVisible(!landscape && varSelected);
  if (varTipLandscape) varTipLandscape->setVisible(landscape && varHighlighted);
  if (varTipPortrait) varTipPortrait->setVisible(!landscape && varHighlighted);
  setContentSize(usedFront->boundingBox().size);
}

// Drops fractions, so 70.8 by 99.5 becomes 70 by 99. The size is recorded even when the fronts
// have been removed.
void vkCardsController::cdSetSize(engine::Size size) {
  const int width = static_cast<int>(std::floor(size.width));
  const int height = static_cast<int>(std::floor(size.height));
  varCardSize = engine::Size(static_cast<float>(width), static_cast<float>(height));
  if (!varFront) return;
  // CARD_EMPTY is below this limit and is therefore sized like a playing card.
  if (varValue >= CARD_EMPTY_DECK) {
    sizePlaceholder(width, height);
  } else {
    sizeCard(width, height);
  }
}

void vkCardsController::sizePlaceholder(int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  varFront->setScale(1.0f);
  // The marker is drawn slightly smaller than its place: for w = 100 and an image 140 wide, 99 /
  // 140 = 0.7071 is rounded down to 0.707. The content size below still covers the whole place.
  varFront->setScale(roundedScale(w * 0.99 / wholeWidth(varFront)), roundedScale(h * 0.99 / wholeHeight(varFront)));
  setContentSize(engine::Size(w, h));
  varFront->setPosition(w * 0.5f, 0.0f);
  engine::Sprite* selection = isLandscape() ? varSelectionLandscape : varSelectionPortrait;
  if (varSelectionLandscape && varSelectionPortrait && selection) {
    fillBox(selection, w, h);
    selection->setPosition(w * 0.5f, 0.0f);
  }
  if (varBack) {
    fillBox(varBack, w, h);
    varBack->setPositionX(w * 0.5f);
  }
}

// Scales the images of the current orientation only. The front's scale is cut to three decimals,
// while back and selection use the exact ratio: 71 / 140 gives 0.507 for the front.
void vkCardsController::sizeCard(int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  varFront->setScale(roundedScale(w / wholeWidth(varFront)), roundedScale(h / wholeHeight(varFront)));
  fillBox(varBack, w, h);
  const bool landscape = isLandscape();
  if (engine::Sprite* selection = landscape ? varSelectionLandscape : varSelectionPortrait) {
    fillBox(selection, w, h);
    selection->setPosition(w * 0.5f, 0.0f);
  }
  if (engine::Sprite* tip = landscape ? varTipLandscape : varTipPortrait) {
    // The halo is a tenth larger than the card and starts a twentieth below it, so it shows
    // equally above and below: for h = 100 it reaches from -5 to 105.
    tip->setScale(static_cast<float>(w * 1.1 / wholeWidth(tip)), static_cast<float>(h * 1.1 / wholeHeight(tip)));
    const float x = landscape ? std::floor(w * 0.5f) : w * 0.5f;
    tip->setPosition(x, static_cast<float>(h * -0.05));
  }
  varFront->setPositionX(w * 0.5f);
  if (varBack) varBack->setPositionX(w * 0.5f);
  setContentSize(engine::Size(w, h));
}

// Frees the fronts but remembers their scale for cdReloadFrontCard. A second call returns at once
// and keeps the scale saved by the first.
void vkCardsController::cdRemoveFrontCard() {
  if (!varFrontLandscape && !varFrontPortrait) return;
  if (varFront) varSavedFrontScale = engine::Vec2(varFront->scaleX(), varFront->scaleY());
  removeImage(varFrontLandscape);
  removeImage(varFrontPortrait);
  varFront = nullptr;
}

bool vkCardsController::cdReloadFrontCard() {
  cdRemoveFrontCard();
  if (!createFronts("cdReloadFrontCard")) return false;
  // Scale first, then place: placeOnCard measures the scaled box.
  for (engine::Sprite* front : {varFrontLandscape, varFrontPortrait}) {
    front->setScale(varSavedFrontScale.x, varSavedFrontScale.y);
    placeOnCard(front);
  }
  // Picks the variant to show and the content size; cdSetFlipped then settles which side is up.
  cdSetCardOrientation(varOrientation);
  cdSetFlipped(varFlipped);
  // Set directly because cdSetFlipped returns early on a card without a back and would not pass
  // the opacity on to the new images.
  varFrontLandscape->setOpacity(varOpacity);
  varFrontPortrait->setOpacity(varOpacity);
  return true;
}

// Only clears the pointers; the children must already have been removed.
void vkCardsController::forgetImages() {
  varFrontLandscape = varFrontPortrait = varFront = nullptr;
  varBackLandscape = varBackPortrait = varBack = nullptr;
  varSelectionLandscape = varSelectionPortrait = nullptr;
  varTipLandscape = varTipPortrait = nullptr;
}

// The children go first and the pointers to them are cleared. The base call is last because
// leaving the parent may release the card, after which no member may be touched.
void vkCardsController::removeFromParentAndCleanup(bool cleanup) {
  removeAllChildrenWithCleanup(true);
  forgetImages();
  engine::Node::removeFromParentAndCleanup(cleanup);
}

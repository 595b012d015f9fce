// vkCardsMainScene: the appearance commands of the options menu (table
// colour, card backs, card faces), the background image and the operations
// that apply a stored choice.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "cardsLib/vkCardsMainSceneAppearance";
constexpr const char* kMoveElementsKey = "msDoMoveElements";

}  // namespace

void vkCardsMainScene::mscAuxPushBackgroundColor(const std::string& name, engine::Color3B colour) {
  varBackgroundColors.emplace_back(name, colour);
}

bool vkCardsMainScene::isBackgroundIndexValid(int index) const {
  return index >= 0 && static_cast<size_t>(index) < varBackgroundColors.size();
}

// Turns a code into a choice by its distance from the start of its range: 555052 is colour index
// 2, 555120 is face design 1005 + 2 = 1007, and 555222 is back design 3. False means that nothing
// changed, because the code is unknown, the colour is not in the palette or the face design is
// already in use.
bool vkCardsMainScene::mscOnMenuButtonPressed(int code) {
  if (code >= kCodeBackgroundColour && code <= kCodeBackgroundColourLast) {
    const int index = code - kCodeBackgroundColour;
    // The range has room for 49 colours, but only those pushed count: with a palette of five,
    // 555055 gives index 5 and is refused.
    if (!isBackgroundIndexValid(index)) return false;
    const engine::Color3B colour = varBackgroundColors[static_cast<size_t>(index)].second;
    // Scene and image both take the colour here, while colourBackground tints just one of them.
    setColor(colour);
    if (varBackgroundSprite) varBackgroundSprite->setColor(colour);
    varSettingsStore->setIntegerForKey(varKeyBackgroundIndex, index);
    varBackgroundIndex = index;
    return true;
  }
  if (code >= kCodeFacesNew && code <= kCodeFacesLast) {
    const int design = FACES_NEW + (code - kCodeFacesNew);
    if (design == varCurrentCard) return false;
    switchFaces(design);
    return true;
  }
  if (code >= kCodeBack && code <= kCodeBackLast) {
    setBackDesign(code - kCodeBack + 1);
    return true;
  }
  return false;
}

// Does no range check of its own; the menu codes that lead here give 1..5.
void vkCardsMainScene::setBackDesign(int design) {
  varBackDesign = design;
  for (vkCardsController* card : varDeck) card->cdSetBackImage(varBackDesign);
  varSettingsStore->setIntegerForKey(varKeyCardBack, varBackDesign);
  varSettingsStore->flush();
}

// Works in a fixed order: the deck is put at rest and the fronts are removed before their frames
// and textures go, and the new sheet is loaded before msSetCards has the game rebuild. In between
// varCurrentCard is −1, so a hook that reads it sees that no face design is current.
void vkCardsMainScene::switchFaces(int design) {
  if (design != FACES_CLASSIC) unschedule(kMoveElementsKey);
  mscResetDeck();
  varCurrentCard = -1;
  msRemoveFrontCards();

  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  engine::TextureCache& textures = engine::TextureCache::instance();
  std::vector<std::string> sheets;
  std::vector<std::string> textureNames;
  // Picks what to unload, which never includes the design being switched to. The default case
  // stands for black, as the menu codes give only 1005..1008.
  switch (design) {
    case FACES_NEW:
      sheets = {varFaceSheetClassic};
      textureNames = {varFaceTextureClassic};
      break;
    case FACES_CLASSIC:
      sheets = {varFaceSheetNew};
      textureNames = {varFaceTextureNew};
      break;
    case FACES_TRADITIONAL:
      sheets = {varFaceSheetNew, varFaceSheetClassic, varFaceSheetBlack};
      textureNames = {varFaceTextureClassic, varFaceTextureNew, varFaceTextureBlack};
      break;
    default:
      sheets = {varFaceSheetNew, varFaceSheetClassic, varFaceSheetTraditional};
      textureNames = {varFaceTextureClassic, varFaceTextureNew, varFaceTextureTraditional};
      break;
  }
  for (const std::string& sheet : sheets) frames.removeSpriteFramesFromFile(sheet);
  for (const std::string& texture : textureNames) textures.removeTextureForKey(texture);
  // The dropped textures are freed now rather than at the end of the frame.
  engine::AutoreleasePool::instance().drain();
  // Loading after the drain avoids holding old and new faces in memory together, as long as
  // nothing else keeps the old textures.
  frames.addSpriteFramesWithFile(faceSheetOf(design));
  msSetCards(design);
}

// Expects the design's sheet to be loaded already. varCurrentCard is set before the hooks run, so
// msReloadCards can build fronts for the new design, and the layout comes last so that it can
// place them.
void vkCardsMainScene::msSetCards(int design) {
  varCurrentCard = design;
  varSettingsStore->setIntegerForKey(varKeyCurrentCard, design);
  varSettingsStore->flush();
  msReloadCards();
  msDoMoveElements(0.0f);
}

// The index is used unchecked, so callers must test it with isBackgroundIndexValid first.
void vkCardsMainScene::colourBackground(int index) {
  const engine::Color3B colour = varBackgroundColors[static_cast<size_t>(index)].second;
  if (varBackgroundSprite) {
    varBackgroundSprite->setColor(colour);
  } else {
    setColor(colour);
  }
}

void vkCardsMainScene::mscSetBackgroundColor(int index) {
  // An index outside the palette leaves both the table and the stored setting as they were.
  if (!isBackgroundIndexValid(index)) return;
  colourBackground(index);
  varSettingsStore->setIntegerForKey(varKeyBackgroundIndex, index);
  varSettingsStore->flush();
}

void vkCardsMainScene::mscAuxSetCardsBack() {
  // An out-of-range design becomes 1, and the corrected value is what gets stored below.
  if (varBackDesign < 1 || varBackDesign > vkCardsController::kBackDesignCount) varBackDesign = 1;
  for (vkCardsController* card : varDeck) card->cdSetBackImage(varBackDesign);
  varSettingsStore->setIntegerForKey(varKeyCardBack, varBackDesign);
  varSettingsStore->flush();
}

void vkCardsMainScene::mscUseBackgroundSprite(const std::string& file) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  // The old background goes only once the new image exists, so a missing file leaves the table
  // unchanged.
  if (!sprite) {
    vwUtil::vkuLogErrorL("mscUseBackgroundSprite", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Background image %s not found", file.c_str()).c_str());
    return;
  }
  if (varBackgroundSprite) varBackgroundSprite->removeFromParentAndCleanup(true);
  varBackgroundSprite = sprite;
  addChild(sprite);
  const float width = sprite->boundingBox().size.width;
  // A zero width is skipped because backgroundScaleFor divides by it.
  if (width > 0) sprite->setScale(backgroundScaleFor(width));
  sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  sprite->setPosition(vkLib::varScreenSize.width * 0.5f, vkLib::varScreenSize.height * 0.5f);
  // The tint comes from the stored index, so a new image takes on the colour chosen earlier.
  const int index = varSettingsStore->getIntegerForKey(varKeyBackgroundIndex, 0);
  if (isBackgroundIndexValid(index)) sprite->setColor(varBackgroundColors[static_cast<size_t>(index)].second);
}

float vkCardsMainScene::backgroundScaleFor(float imageWidth) {
  // An image 1024 wide with a varScreenMaxRes of 1920 gets 1920 × 1.1 / 1024, about 2.06.
  return static_cast<float>(vkLib::varScreenMaxRes * kBackgroundMargin / static_cast<double>(imageWidth));
}

void vkCardsMainScene::mscResizeBackgroundSprite() {
  if (!varBackgroundSprite) return;
  // The content size leaves out the sprite's scale, so repeated calls do not compound. On a 1920 ×
  // 1080 screen an image 1024 wide gets 1920 / 1024 = 1.875, without the margin.
  const float width = varBackgroundSprite->contentSize().width;
  if (width <= 0) return;
  const engine::Size screen = vkLib::varScreenSize;
  varBackgroundSprite->setScale(std::max(screen.width, screen.height) / width);
}

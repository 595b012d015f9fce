// vkCardsMainScene: construction, creation, the hooks it fills, the card
// sounds and small helpers. Sheets are loaded in vkCardsMainSceneLoaders.cpp,
// the deck lives in vkCardsMainSceneDeck.cpp, the appearance commands in
// vkCardsMainSceneAppearance.cpp and rotation in vkCardsMainSceneRotation.cpp.
#include "cardsLib/vkCardsMainScene.h"

#include "cardsLib/Card.h"
#include "cardsLib/VictoryAnimation.h"
#include "cardsLib/vkCardsController.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TextureCache.h"

namespace {

constexpr const char* kSourceFile = "cardsLib/vkCardsMainScene";
constexpr const char* kCardPlaceSound = "cardPlace1.mp3";
constexpr const char* kShuffleSound = "cardOpenPackage1.mp3";
constexpr float kTextureFormatDelay = 0.1f;
constexpr float kBackToGamesDelay = 0.5f;

void playEffectOnce(const char* name) { engine::AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f); }

}  // namespace

bool vkCardsMainScene::varLowMemory = false;

vkCardsMainScene::vkCardsMainScene() = default;

vkCardsMainScene::~vkCardsMainScene() { freeDeck(); }

// The order matters. The texture limit is read before loadCardSheet picks a tier by it, the
// palette is filled before the stored colour index is looked up, and the back design is settled
// before mscInitDeck copies it to the cards. When the base's init fails, none of this happens.
bool vkCardsMainScene::init(int colourType, bool loadCardSheet) {
  vwUtil::vkuLogDebugL("init", kSourceFile, __LINE__, vwUtil::vkuFormat("vkCardsMainScene::init begin").c_str());
  if (!vxGamesMainScene::init(colourType, loadCardSheet)) return false;

  varLoadCardSheet = loadCardSheet;
  varBackDesign = varSettingsStore->getIntegerForKey(varKeyCardBack, 1);
  if (varBackDesign < 1 || varBackDesign > vkCardsController::kBackDesignCount) varBackDesign = 1;

  const engine::Director* director = engine::Director::instance();
  // With no director the limit is 0, which makes loadCardSheet settle on tier 1024.
  varMaxTextureSize = director ? director->maxTextureSize() : 0;
  engine::log("MAX TEXTURE SIZE:%d", varMaxTextureSize);

  mscAuxPushBackgroundColor("Green", {45, 144, 46});
  mscAuxPushBackgroundColor("Light Green", {59, 192, 61});
  mscAuxPushBackgroundColor("Blue", {74, 120, 173});
  mscAuxPushBackgroundColor("Maroon", {230, 88, 148});
  mscAuxPushBackgroundColor("Black", {20, 20, 20});
  // colourType counts only while no index is stored; the call below stores a valid one, so later
  // starts use that.
  varBackgroundIndex = varSettingsStore->getIntegerForKey(varKeyBackgroundIndex, colourType);
  mscSetBackgroundColor(varBackgroundIndex);

  this->loadCardSheet();
  mscInitDeck();
  engine::AudioEngine::instance().preloadEffect(kCardPlaceSound);
  engine::AudioEngine::instance().preloadEffect(kShuffleSound);

  vwUtil::vkuLogDebugL("init", kSourceFile, __LINE__, vwUtil::vkuFormat("vkCardsMainScene::init end").c_str());
  scheduleOnce([this](float delta) { auxSetTxCache(delta); }, kTextureFormatDelay, "auxSetTxCache");
  scheduleOnce([this](float delta) { auxFreeBackToGamesButton(delta); }, kBackToGamesDelay,
               "auxFreeBackToGamesButton");
  return true;
}

// --- hooks -------------------------------------------------------------------

void vkCardsMainScene::mscRunVictoryAnimation(float) {
  // Stops running actions and undoes scale, rotation and selection, so the dance starts from plain
  // cards of varCardSize.
  mscResetDeck();
  VictoryAnimation::vaRunAnimation(varDeck.empty() ? nullptr : varDeck.data(), varCardSize, varDeck.size());
  mscPlayApplause();
}

// A request for tier 512 gets the 1024 sheets and therefore ends in the game's
// mscCLoad1024Resources hook.
void vkCardsMainScene::mscLoad512Resources() { mscLoad1024Resources(); }

bool vkCardsMainScene::mscOnTouchBegan(engine::Touch*, engine::Event*) { return false; }

bool vkCardsMainScene::mscOnTouchEnded(engine::Touch*, engine::Event*) { return false; }

// Called for tier 4096, despite the 4046 in the name, between the common sheets and the chosen
// face sheet.
void vkCardsMainScene::mscCLoad4046Resources() { engine::log("Resources 4096 loading not implemented Cards"); }

void vkCardsMainScene::mscCLoad2048Resources() { engine::log("Resources 2048 loading not implemented Cards"); }

void vkCardsMainScene::mscCLoad1024Resources() { engine::log("Resources 1024 loading not implemented Cards"); }

void vkCardsMainScene::mscCLoad512Resources() { engine::log("Resources 512 loading not implemented Cards"); }

// switchFaces calls this before it drops the old face sheets, so a game that overrides it should
// let go of its front sprites here for their textures to be freed.
void vkCardsMainScene::msRemoveFrontCards() {}

void vkCardsMainScene::msReloadCards() { engine::log("Reload Cards not implemented"); }

void vkCardsMainScene::msDoMoveElements(float) { engine::log("DoMoveElements not implemented"); }

// --- sounds and helpers ----------------------------------------------------------

void vkCardsMainScene::mscPlayCardEffect() {
  if (varSoundEnabled) playEffectOnce(kCardPlaceSound);
}

void vkCardsMainScene::mscPlayCardEffectShuffle() {
  if (varSoundEnabled) playEffectOnce(kShuffleSound);
}

void vkCardsMainScene::mscWobbleCard(vkCardsController* card) {
  // One card waits at a time: further requests are dropped without a sound until varPendingWobble
  // is null again. The pointer holds no reference of its own, which is why freeDeck clears it
  // along with the cards.
  if (!card || varPendingWobble) return;
  varPendingWobble = card;
  mscPlayError();
}

int vkCardsMainScene::mscAuxGetCardIndex(int suit, int rank) {
  if (suit < 0 || suit > 3 || rank < 1 || rank > 13) return -1;
  // Follows the order in which mscInitDeck fills varDeck, so the result is 0..51: suit 2, rank 12
  // gives 2 × 13 + 12 − 1 = 37. Callers must rule out −1 before using it as an index.
  return suit * 13 + rank - 1;
}

int vkCardsMainScene::mscAuxGetCardIndex(const Card* card) {
  return card ? mscAuxGetCardIndex(card->suit, card->value) : -1;
}

// Despite the name, a nonzero result means busy. An empty deck counts as idle and gives 0.
int vkCardsMainScene::mscIsIdle() const {
  for (const vkCardsController* card : varDeck) {
    if (card && card->numberOfRunningActions() > 0) return 10;
  }
  return 0;
}

void vkCardsMainScene::auxTextureSetup() {
  varLowMemory = true;
  engine::TextureCache& textures = engine::TextureCache::instance();
  // Read before the default is replaced, so the member keeps the format in force at the time of
  // the call.
  varSavedPixelFormat = textures.defaultPixelFormat();
  textures.setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
}

// init schedules this for 0.1 s later. msFinishLoadingSpritesheet leaves RGB565 as the default,
// which has no alpha, so RGBA4444 is put back for textures loaded afterwards.
void vkCardsMainScene::auxSetTxCache(float) {
  if (varLowMemory) engine::TextureCache::instance().setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
}

void vkCardsMainScene::auxFreeBackToGamesButton(float) {}

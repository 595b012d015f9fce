// The base of every card game's table scene: loads the sprite sheets of the
// resource tier, owns the deck of 52 card sprites, keeps the table colour,
// the background image, the face and back designs and the card sounds, and
// answers the appearance commands of the options menu. A game derives from
// it, fills the hooks (its own sheets, card refresh and layout) and creates
// it through a factory that calls init(colourType, loadCardSheet).
#pragma once

#include "vxLibGames/vxGamesMainScene.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/PixelFormat.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Sprite;
}  // namespace engine

struct Card;
class vkCardsController;

class vkCardsMainScene : public vxGamesMainScene {
 public:
  static constexpr int kDeckSize = 52;
  static constexpr int kDeckZOrder = 10;
  // The background image spans this much of the screen's longer side.
  static constexpr float kBackgroundMargin = 1.1f;
  static constexpr int FACES_NEW = 1005;
  static constexpr int FACES_CLASSIC = 1006;
  static constexpr int FACES_TRADITIONAL = 1007;
  static constexpr int FACES_BLACK = 1008;
  // Appearance command codes of the options menu.
  static constexpr int kCodeBackgroundColour = 555050;  // + colour index 0..48
  static constexpr int kCodeBackgroundColourLast = 555098;
  static constexpr int kCodeFacesNew = 555118;  // .. 555121 black
  static constexpr int kCodeFacesLast = 555121;
  static constexpr int kCodeBack = 555220;  // + design − 1, .. 555224
  static constexpr int kCodeBackLast = 555224;

  vkCardsMainScene();
  ~vkCardsMainScene() override;
  vkCardsMainScene(const vkCardsMainScene&) = delete;
  vkCardsMainScene& operator=(const vkCardsMainScene&) = delete;

  using vxGamesMainScene::init;
  // loadCardSheet: also load the tier's "cards<tier>.plist".
  bool init(int colourType, bool loadCardSheet) override;

  // --- hooks of the games base filled in here -----------------------------
  // Resets the deck, dances it, then the applause.
  void mscRunVictoryAnimation(float delta) override;
  void mcsScreenRotatedEvent(engine::EventCustom* event) override;
  void mscLoad4096Resources() override;
  void mscLoad2048Resources() override;
  void mscLoad1024Resources() override;
  void mscLoad512Resources() override;
  bool mscOnTouchBegan(engine::Touch* touch, engine::Event* event) override;
  bool mscOnTouchEnded(engine::Touch* touch, engine::Event* event) override;
  // The appearance codes; true when handled.
  bool mscOnMenuButtonPressed(int code) override;

  // --- hooks of the card games ------------------------------------------------
  // A game's own sheets, loaded after the common ones of the tier.
  virtual void mscCLoad4046Resources();
  virtual void mscCLoad2048Resources();
  virtual void mscCLoad1024Resources();
  virtual void mscCLoad512Resources();
  // The game frees, rebuilds and lays out its card fronts.
  virtual void msRemoveFrontCards();
  virtual void msReloadCards();
  virtual void msDoMoveElements(float delta);
  virtual void mscInitDeck();
  // 52 default-built cards, one reference each, owned by the caller.
  [[nodiscard]] virtual std::vector<vkCardsController*> mscAllocDeck();
  virtual void mscResetDeck();

  // --- sounds and helpers ---------------------------------------------------------
  // Each plays once, and only while sound is on.
  void mscPlayCardEffect();
  void mscPlayCardEffectShuffle();
  // Remembers the card for the next layout pass (with the error sound),
  // unless one is already waiting.
  void mscWobbleCard(vkCardsController* card);
  // suit × 13 + rank − 1, or −1 outside 0..3 and 1..13 (or for no card).
  [[nodiscard]] static int mscAuxGetCardIndex(int suit, int rank);
  [[nodiscard]] static int mscAuxGetCardIndex(const Card* card);
  [[nodiscard]] int mscGetBackgroundColorIndex() const { return varBackgroundIndex; }
  // 10 while any card of the deck runs an action, else 0.
  [[nodiscard]] int mscIsIdle() const;
  void auxTextureSetup();
  void auxSetTxCache(float delta);
  void auxFreeBackToGamesButton(float delta);
  void msFinishLoadingSpritesheet();

  // --- appearance ---------------------------------------------------------------------
  void msSetCards(int design);
  void mscSetBackgroundColor(int index);
  void mscAuxSetCardsBack();
  void mscUseBackgroundSprite(const std::string& file);
  void mscResizeBackgroundSprite();
  void scaleBackgroundForScreen();
  // The background image's scale on the screen measured now (vkLib).
  [[nodiscard]] static float backgroundScaleFor(float imageWidth);
  void mscAuxPushBackgroundColor(const std::string& name, engine::Color3B colour);

  // --- state the games read -----------------------------------------------------------
  // Index = suit × 13 + rank − 1; each card holds one reference of the scene's.
  std::vector<vkCardsController*> varDeck;
  int varDeckCount = 0;
  engine::Size varCardSize;
  int varBackDesign = 1;
  // 1005..1008, or −1 while the faces are being switched.
  int varCurrentCard = FACES_CLASSIC;
  std::vector<std::pair<std::string, engine::Color3B>> varBackgroundColors;
  int varBackgroundIndex = 0;
  engine::Sprite* varBackgroundSprite = nullptr;
  bool varLoadCardSheet = false;
  engine::PixelFormat varSavedPixelFormat = engine::PixelFormat::RGBA8888;
  vkCardsController* varPendingWobble = nullptr;
  std::string varFaceSheetNew;
  std::string varFaceSheetClassic;
  std::string varFaceSheetTraditional;
  std::string varFaceSheetBlack;
  std::string varFaceTextureNew;
  std::string varFaceTextureClassic;
  std::string varFaceTextureTraditional;
  std::string varFaceTextureBlack;
  std::string varKeyCardBack = "varCCardBack";
  std::string varKeyBackgroundIndex = "varBackgroundIndex";
  std::string varKeyCurrentCard = "varCurrentCard";

  // The textures are loaded in 16-bit formats.
  static bool varLowMemory;

 private:
  void loadTierResources(int tier);
  void loadCardSheet();
  [[nodiscard]] bool isBackgroundIndexValid(int index) const;
  void colourBackground(int index);
  void switchFaces(int design);
  void setBackDesign(int design);
  [[nodiscard]] const std::string& faceSheetOf(int design) const;
  void freeDeck();
};

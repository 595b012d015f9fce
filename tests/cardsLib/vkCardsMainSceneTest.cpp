// vkCardsMainScene on a headless engine with the baked sheets: creation (the
// tier's sheets, stored settings, the deck in its peak, texture formats),
// the hooks it fills, sounds, the pending wobble, rotation and the victory.
#include "cardsLib/vkCardsMainScene.h"

#include <gtest/gtest.h>

#include "cardsLib/Card.h"
#include "cardsLib/VictoryAnimation.h"
#include "cardsLib/vkCardsController.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/RecordingCardsScene.h"
#include "vwlib/vkLib.h"

namespace {

using testsupport::RecordingCardsScene;

// The tests create card scenes on an engine without a window and check what creation chose from
// the screen size, the texture limit and the stored settings. plainScene initialises the base
// class directly, while RecordingCardsScene gives a running scene that counts calls to its hooks.
// Stored values are written before a scene is made, because creation reads them. Later behaviour
// is driven from outside by custom events, engine time and direct calls, and observed through
// fields, log counts and sound counts.
engine::Settings& settings() { return *engine::Settings::instance(); }
engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
bool sheetLoaded(const std::string& sheet) {
  return engine::SpriteFrameCache::instance().isSpriteFramesWithFileLoaded(sheet);
}

// A base scene made and initialised directly (no game hooks).
engine::RefPtr<vkCardsMainScene> plainScene(int colourType = 1, bool loadCardSheet = false) {
  auto* scene = new vkCardsMainScene();
  // A scene whose init fails is deleted here, as nothing else holds it yet, and the caller gets an
  // empty pointer to assert on.
  if (!scene->init(colourType, loadCardSheet)) {
    delete scene;
    return nullptr;
  }
  return engine::RefPtr<vkCardsMainScene>::adopt(scene);
}

// The localized sheet names need an application.
struct TestApplication : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

// 480 x 320 with a 1024 texture limit: the quick LO tier.
class CardTable : public testing::Test {
 protected:
  // Members are built in the order they are declared, so the application is there before the
  // engine fixture and is destroyed after it.
  TestApplication application_;
  testsupport::HeadlessFixture fx_{480, 320, 1024};
};

// Checks which sheets are loaded and which are merely named: the scene knows the names of the
// other face sets, but their sheets stay out of memory until chosen.
TEST_F(CardTable, CreationLoadsTheTiersSheetsAndTheClassicFaces) {
  testsupport::EngineLogCapture log;
  const auto scene = plainScene();
  ASSERT_TRUE(scene);
  for (const char* sheet : {"genericComponents1024.plist", "cardsBases1024.plist", "cardsClassic1024.plist"}) {
    EXPECT_TRUE(sheetLoaded(sheet)) << sheet;
  }
  // Either name passes, since the language found on the machine running the test decides whether
  // the localized sheet is used.
  EXPECT_TRUE(sheetLoaded("menuImages1024_EN.plist") || sheetLoaded("menuImages1024.plist"));
  EXPECT_TRUE(sheetLoaded("interfaceImages1024_EN.plist") || sheetLoaded("interfaceImages1024.plist"));
  EXPECT_FALSE(sheetLoaded("cardsNew1024.plist"));
  EXPECT_FALSE(sheetLoaded("cards1024.plist"));
  EXPECT_EQ(scene->varFaceSheetNew, "cardsNew1024.plist");
  EXPECT_EQ(scene->varFaceTextureBlack, "cardsBlack1024.png");
  EXPECT_EQ(scene->varCurrentCard, 1006);
  EXPECT_EQ(log.count("Resources 1024 loading not implemented Cards"), 1);
  // The texture limit and the chosen tier are each logged twice in the course of one creation.
  EXPECT_EQ(log.count("MAX TEXTURE SIZE:1024"), 2);
  EXPECT_EQ(log.count("LO DEFINITION CARD IN USE: 480 x 320"), 2);
}

TEST_F(CardTable, TheCardSheetIsLoadedOnlyWhenAsked) {
  const auto scene = plainScene(1, true);
  EXPECT_TRUE(scene->varLoadCardSheet);
  EXPECT_TRUE(sheetLoaded("cards1024.plist"));
}

// The last two rows show that the texture limit does not decide alone: 720 x 480 allows larger
// textures than 800 x 480 does, 4096 against 2048, and still gets the smaller sheets.
TEST(CardTableTiers, TheLoaderFollowsTheScreenAndTheTextureLimit) {
  const struct {
    int width;
    int height;
    int limit;
    const char* faces;
    const char* line;
  } cases[] = {{1920, 1080, 16384, "cardsClassic2048.plist", "MED DEFINITION CARD IN USE: 1920 x 1080"},
               {800, 480, 2048, "cardsClassic2048.plist", "MED DEFINITION CARD IN USE: 800 x 480"},
               {720, 480, 4096, "cardsClassic1024.plist", "LO DEFINITION CARD IN USE: 720 x 480"}};
  TestApplication application;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A new engine for each row; the scene and log declared after it are destroyed first, so the
    // scene does not outlive its engine.
    testsupport::HeadlessFixture fx(c.width, c.height, c.limit);
    testsupport::EngineLogCapture log;
    const auto scene = plainScene(1, false);
    EXPECT_TRUE(sheetLoaded(c.faces));
    EXPECT_EQ(log.count(c.line), 2);
  }
}

TEST_F(CardTable, TexturesLoadIn16BitFormats) {
  // Set before creation, so the scene has a known format to save.
  engine::TextureCache::instance().setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
  const auto scene = RecordingCardsScene::createRunning();
  EXPECT_TRUE(vkCardsMainScene::varLowMemory);
  EXPECT_EQ(scene->varSavedPixelFormat, engine::PixelFormat::RGBA8888);
  EXPECT_EQ(engine::TextureCache::instance().defaultPixelFormat(), engine::PixelFormat::RGB565);
  // The format changes twice: RGB565, which has no alpha, is in force right after creation, and
  // RGBA4444 a little later, so textures loaded at the two moments differ.
  fx_.advance(0.12f);
  EXPECT_EQ(engine::TextureCache::instance().defaultPixelFormat(), engine::PixelFormat::RGBA4444);
}

// Backs outside 1 to 5 become 1, and an unknown face code such as 999 becomes 1006. The codes 1005
// to 1008 are kept, each with its own sheet.
TEST_F(CardTable, StoredChoicesAreReadAndCorrected) {
  const struct {
    int storedBack;
    int storedFaces;
    int back;
    int faces;
    const char* sheet;
  } cases[] = {{7, 999, 1, 1006, "cardsClassic1024.plist"},
               {5, 1008, 5, 1008, "cardsBlack1024.plist"},
               {0, 1005, 1, 1005, "cardsNew1024.plist"},
               {3, 1007, 3, 1007, "cardsTraditional1024.plist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedFaces);
    settings().setIntegerForKey("varCCardBack", c.storedBack);
    settings().setIntegerForKey("varCurrentCard", c.storedFaces);
    const auto scene = plainScene();
    EXPECT_EQ(scene->varBackDesign, c.back);
    EXPECT_EQ(scene->varCurrentCard, c.faces);
    EXPECT_TRUE(sheetLoaded(c.sheet));
    // The corrected face code is written to the store, so 999 is replaced there by 1006.
    EXPECT_EQ(settings().getIntegerForKey("varCurrentCard"), c.faces);
    EXPECT_EQ(scene->varDeck[0]->varBackDesign, c.back);
    // The stored back is used as it is read, not written back.
    EXPECT_EQ(settings().getIntegerForKey("varCCardBack"), c.storedBack);
    // Reading the store again drops values held just in memory, so this shows that the scene saved
    // the code and did not merely set it.
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey("varCurrentCard"), c.faces) << "flushed";
  }
}

// Three cases in turn: nothing stored, where the colour type decides and its index is saved; a
// stored index with a colour, which wins over the type; and a stored index without one.
TEST_F(CardTable, TheTableColourComesFromTheStoreOrTheColourType) {
  const auto fresh = plainScene(1);
  EXPECT_EQ(fresh->varBackgroundIndex, 1);
  EXPECT_EQ(fresh->color(), (engine::Color3B{59, 192, 61}));
  EXPECT_EQ(fresh->mscGetBackgroundColorIndex(), 1);
  settings().reload();
  // The default of -1 would show a missing key, so a 1 here was really stored.
  EXPECT_EQ(settings().getIntegerForKey("varBackgroundIndex", -1), 1);

  settings().setIntegerForKey("varBackgroundIndex", 4);
  EXPECT_EQ(plainScene(2)->color(), (engine::Color3B{20, 20, 20}));
  // An index with no colour leaves the colour type's table.
  settings().setIntegerForKey("varBackgroundIndex", 12);
  const auto odd = plainScene(2);
  // The odd index is kept as stored although there are five colours to choose from; the colour
  // type 2 supplies the colour actually shown.
  EXPECT_EQ(odd->varBackgroundIndex, 12);
  EXPECT_EQ(odd->color(), (engine::Color3B{74, 120, 173}));
  ASSERT_EQ(odd->varBackgroundColors.size(), 5u);
  EXPECT_EQ(odd->varBackgroundColors[3].first, "Maroon");
}

TEST_F(CardTable, TheDeckHolds52CardsByIndexInAPeak) {
  const auto scene = plainScene();
  ASSERT_EQ(scene->varDeck.size(), 52u);
  EXPECT_EQ(scene->varDeckCount, 52);
  for (int i = 0; i < 52; ++i) {
    const vkCardsController* card = scene->varDeck[static_cast<size_t>(i)];
    // Suit times 13 plus rank minus 1 has to equal the place in the deck: the king of suit 0 is 0
    // + 13 - 1 = 12, and the ace of suit 1 is 13 + 1 - 1 = 13.
    EXPECT_EQ(card->varSuit * 13 + card->varValue - 1, i);
    EXPECT_EQ(card->varCardIndex, i);
    EXPECT_EQ(card->parent(), scene.get());
    EXPECT_EQ(card->localZOrder(), 10);
    ASSERT_NE(card->varFront, nullptr);
  }
  EXPECT_EQ(scene->varDeck[12]->varSuit, 0);
  EXPECT_EQ(scene->varDeck[12]->varValue, 13);
  EXPECT_EQ(scene->varDeck[13]->varSuit, 1);
  EXPECT_EQ(scene->varDeck[13]->varValue, 1);
  // A peak: rising to the middle of the screen, then falling.
  EXPECT_EQ(scene->varDeck[0]->position(), engine::Vec2(0, 0));
  EXPECT_FLOAT_EQ(scene->varDeck[1]->position().x, 480.0f / 52);
  // One step across is 480 / 52, about 9.23, and one step up is 320 / 26, about 12.31, so 26 steps
  // reach the full height.
  EXPECT_FLOAT_EQ(scene->varDeck[1]->position().y, 320.0f / 26);
  float top = 0;
  size_t topCard = 0;
  for (size_t i = 0; i < 52; ++i) {
    // The strict comparison keeps the first of two equally high cards, and either middle card is
    // accepted as the top.
    if (scene->varDeck[i]->position().y > top) {
      top = scene->varDeck[i]->position().y;
      topCard = i;
    }
  }
  EXPECT_TRUE(topCard == 25 || topCard == 26) << topCard;
  // The last card may lie up to one step above the bottom edge.
  EXPECT_NEAR(scene->varDeck[51]->position().y, 0, 320.0f / 26 + 0.01);
}

TEST(CardIndex, IsSuitTimes13PlusRankMinus1OrMinus1) {
  EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(3, 13), 51);
  EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(0, 1), 0);
  EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(1, 1), 13);
  // One bad value at a time, just outside its range for suit 4, rank 0 and rank 14. Without the
  // check, rank 14 of suit 2 would give 39, which is the ace of suit 3.
  for (auto [suit, rank] : {std::pair{4, 1}, {0, 0}, {-1, 5}, {2, 14}}) {
    EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(suit, rank), -1) << suit << " " << rank;
  }
  Card card;
  // The form that takes a card gives 2 * 13 + 12 - 1 = 37, and accepts null with the same -1 as an
  // invalid card.
  card.suit = 2;
  card.value = 12;
  EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(&card), 37);
  EXPECT_EQ(vkCardsMainScene::mscAuxGetCardIndex(nullptr), -1);
}

// The hooks of the base class log that they are not implemented and carry on, so a scene without
// its own versions still runs.
TEST_F(CardTable, TheBaseHooksLogWhatTheGameMustProvide) {
  const auto scene = plainScene();
  testsupport::EngineLogCapture log;
  scene->msReloadCards();
  scene->msDoMoveElements(0);
  scene->mscCLoad4046Resources();
  scene->mscCLoad2048Resources();
  scene->mscCLoad512Resources();
  EXPECT_EQ(log.count("Reload Cards not implemented"), 1);
  EXPECT_EQ(log.count("DoMoveElements not implemented"), 1);
  EXPECT_EQ(log.count("Resources 4096 loading not implemented Cards"), 1);
  EXPECT_EQ(log.count("Resources 2048 loading not implemented Cards"), 1);
  EXPECT_EQ(log.count("Resources 512 loading not implemented Cards"), 1);
  // Both touch hooks return false and have to accept null arguments.
  EXPECT_FALSE(scene->mscOnTouchBegan(nullptr, nullptr));
  EXPECT_FALSE(scene->mscOnTouchEnded(nullptr, nullptr));
  log.clear();
  // The loader for 512 ends in the hook for 1024, not in the one for 512. The log was cleared
  // first, so the count belongs to this call.
  scene->mscLoad512Resources();
  EXPECT_EQ(log.count("Resources 1024 loading not implemented Cards"), 1);
}

TEST_F(CardTable, CardSoundsPlayOnlyWithSoundOn) {
  // No sound setting is stored at this point, so this scene must be silent by default.
  const auto quiet = plainScene();
  quiet->mscPlayCardEffect();
  quiet->mscPlayCardEffectShuffle();
  EXPECT_EQ(audio().totalPlayed(), 0);
  settings().setBoolForKey("flagSoundEnabled", true);
  // A new scene is made after the setting is stored, so that its creation can read it.
  const auto loud = plainScene();
  loud->mscPlayCardEffect();
  loud->mscPlayCardEffectShuffle();
  EXPECT_EQ(audio().playedCount("cardPlace1.mp3"), 1);
  EXPECT_EQ(audio().playedCount("cardOpenPackage1.mp3"), 1);
}

// A null card is ignored without a sound. Once a card is waiting, a second request is dropped:
// card 4 stays pending and the error sound has played once.
TEST_F(CardTable, OneWobbleWaitsForTheLayoutWithTheErrorSound) {
  settings().setBoolForKey("flagSoundEnabled", true);
  const auto scene = plainScene();
  scene->mscWobbleCard(nullptr);
  EXPECT_EQ(audio().playedCount("error.mp3"), 0);
  scene->mscWobbleCard(scene->varDeck[4]);
  scene->mscWobbleCard(scene->varDeck[5]);
  EXPECT_EQ(scene->varPendingWobble, scene->varDeck[4]);
  EXPECT_EQ(audio().playedCount("error.mp3"), 1);
}

TEST_F(CardTable, RotationResizesTheLayerAndTheCardsThenRelaysTheLayout) {
  RecordingCardsScene* scene = RecordingCardsScene::createRunning();
  scene->mscUseBackgroundSprite("pyramid_background.png");
  // The fractions are there to be cut: 40.6 x 60.9 must reach the cards as 40 x 60.
  scene->varCardSize = engine::Size(40.6f, 60.9f);
  // The new size is set before the event is sent, because the scene takes its measures while
  // handling the event.
  fx_.setVisibleSize(320, 480);
  testsupport::EngineLogCapture log;
  fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(scene->contentSize(), engine::Size(320, 480));
  EXPECT_EQ(scene->varBackgroundSprite->position(), engine::Vec2(160, 240));
  for (const vkCardsController* card : scene->varDeck) EXPECT_EQ(card->varCardSize, engine::Size(40, 60));
  EXPECT_EQ(scene->count("rotate"), 1);
  EXPECT_EQ(log.count("ERROR!!!!! ON ROTATE"), 0);
  // A notice without a change of width is logged and still relayed.
  fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(log.count("ERROR!!!!! ON ROTATE"), 1);
  EXPECT_EQ(scene->count("rotate"), 2);
}

// The scale follows the longer side of the screen, so a quarter turn leaves it alone while a
// resized window changes it.
TEST_F(CardTable, TheBackgroundIsScaledForEachScreenAsAtItsCreationAndARotationKeepsItsScale) {
  fx_.setVisibleSize(480, 320);
  RecordingCardsScene* scene = RecordingCardsScene::createRunning();
  scene->mscUseBackgroundSprite("pyramid_background.png");
  engine::Sprite* background = scene->varBackgroundSprite;
  ASSERT_NE(background, nullptr);
  const float scale = background->scale();
  fx_.setVisibleSize(320, 480);  // a phone's turn: same longer side
  fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  // Both sizes have 480 as the longer side, so the background must neither shrink nor grow,
  // although the screen is now 320 wide.
  EXPECT_FLOAT_EQ(background->scale(), scale);
  // A window made larger, then smaller again: as a scene created there.
  for (const engine::Size screen : {engine::Size(960, 540), engine::Size(600, 400), engine::Size(480, 320)}) {
    SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
    fx_.setVisibleSize(screen.width, screen.height);
    fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
    // The background is a tenth wider than a landscape screen: 960 gives 1056, 600 gives 660 and
    // 480 gives 528.
    EXPECT_NEAR(background->boundingBox().size.width, screen.width * 1.1, 0.5);
    EXPECT_EQ(background->position(), engine::Vec2(screen.width / 2, screen.height / 2));
    RecordingCardsScene* fresh = RecordingCardsScene::createRunning();
    fresh->mscUseBackgroundSprite("pyramid_background.png");
    ASSERT_NE(fresh->varBackgroundSprite, nullptr);
    // A scene created at this size is the reference, and the scales must be exactly equal, so no
    // error may build up over repeated resizing.
    EXPECT_EQ(background->scale(), fresh->varBackgroundSprite->scale());
    // Taken away before the next resize, so the scene under test is again the one that has to
    // follow it.
    fresh->removeFromParentAndCleanup(true);
  }
}

TEST_F(CardTable, TheVictoryResetsTheDeckDancesItAndApplauds) {
  settings().setBoolForKey("flagSoundEnabled", true);
  // The list is static and outlives a scene, so it is emptied before and after to keep the tests
  // independent of each other.
  VictoryAnimation::rndIndexes.clear();
  RecordingCardsScene* scene = RecordingCardsScene::createRunning();
  // Set by hand because no layout has run in this test; without a card size the victory would be
  // refused.
  scene->varCardSize = engine::Size(30, 42);
  vkCardsController* card = scene->varDeck[7];
  // One card is put out of order in several ways, with a raised drawing order, double scale, low
  // opacity and a selection, so the reset before the dance can be seen.
  card->cdSetLocalZOrder(33);
  card->setScale(2);
  card->setOpacity(90);
  card->cdSetSelected(true);
  EXPECT_EQ(scene->mscIsIdle(), 0);
  scene->mscRunVictoryAnimation(0);
  EXPECT_EQ(VictoryAnimation::rndIndexes.size(), 14u);
  EXPECT_EQ(audio().playedCount("applause.mp3"), 1);
  EXPECT_EQ(card->opacity(), 255);
  EXPECT_EQ(card->varCardSize, engine::Size(30, 42));
  EXPECT_FALSE(card->cdGetSelected());
  // The idle call returns 0 when nothing is running and 10 during the dance, so zero is the idle
  // answer.
  EXPECT_EQ(scene->mscIsIdle(), 10);
  // 200 steps of 0.25 seconds make 50 seconds, long enough for the dance to finish and the scene
  // to become idle again.
  for (int i = 0; i < 200; ++i) fx_.director().step(0.25f);
  EXPECT_EQ(scene->mscIsIdle(), 0);
  VictoryAnimation::rndIndexes.clear();
}

// The refusal must come before anything is started: no indexes are drawn, and the scene does not
// report itself busy.
TEST_F(CardTable, AVictoryBeforeTheLayoutIsRefusedForItsCardSize) {
  const auto scene = plainScene();
  VictoryAnimation::rndIndexes.clear();
  scene->mscRunVictoryAnimation(0);
  EXPECT_TRUE(VictoryAnimation::rndIndexes.empty());
  EXPECT_EQ(scene->mscIsIdle(), 0);
}

}  // namespace

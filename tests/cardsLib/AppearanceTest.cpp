// The appearance commands of the card table (colours, backs, faces), the
// background image, and the whole table drawn headless in every face design
// and back, in landscape and portrait, with cards caught mid-turn. Set
// PYRAMID_SHOT_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "cardsLib/VictoryAnimation.h"
#include "cardsLib/vkCardsController.h"
#include "cardsLib/vkCardsMainScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/sdl/HeadlessBackend.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/RecordingCardsScene.h"
#include "tests/support/TempDir.h"
#include "vwlib/vkLib.h"

namespace {

using testsupport::pixelAt;
using testsupport::RecordingCardsScene;

engine::Settings& settings() { return *engine::Settings::instance(); }

bool sheetLoaded(const std::string& sheet) {
  return engine::SpriteFrameCache::instance().isSpriteFramesWithFileLoaded(sheet);
}

// Reads the file on disk, not the store in memory, so a test can tell a value that was merely set
// from one that was flushed. When the file can't be opened the text stays empty and every search
// in it finds nothing.
std::string settingsFileText() {
  std::ifstream in(engine::Settings::filePath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The smallest concrete application: the launch hook reports success and sets nothing up, leaving
// scene and window to the fixtures.
struct TestApplication : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

// Fixture for the command tests. Each test makes its own scene through makeScene, and any setting
// the scene should start from has to be stored before that call.
class Appearance : public testing::Test {
 protected:
  // Gives a running scene whose cards all have the same orientation and a small fixed size, so the
  // tests don't depend on a layout worked out from the screen. A failed creation is reported here
  // and null is returned.
  RecordingCardsScene* makeScene() {
    RecordingCardsScene* scene = RecordingCardsScene::createRunning();
    EXPECT_NE(scene, nullptr);
    if (scene) {
      for (vkCardsController* card : scene->varDeck) card->cdSetCardOrientation(1004);
      scene->varCardSize = engine::Size(30, 36);
      scene->mscResetDeck();
    }
    return scene;
  }

  // Declared before the fixture so that it is constructed first and destroyed last; swapping the
  // two members would reverse that.
  TestApplication application_;
  testsupport::HeadlessFixture fx_{480, 320, 1024};
};

TEST_F(Appearance, ColourCodesPaintTheTableAndStoreTheIndexWithoutFlushing) {
  RecordingCardsScene* scene = makeScene();
  // The colour index is the code minus 555050, so 555052 selects index 2.
  EXPECT_TRUE(scene->mscOnMenuButtonPressed(555050 + 2));
  EXPECT_EQ(scene->color(), (engine::Color3B{74, 120, 173}));
  EXPECT_EQ(scene->varBackgroundIndex, 2);
  EXPECT_EQ(settings().getIntegerForKey("varBackgroundIndex"), 2);
  // The value is already readable from the store, yet the file must not hold it: choosing a colour
  // sets the key without writing the file.
  EXPECT_EQ(settingsFileText().find(R"(key="varBackgroundIndex" value="2")"), std::string::npos);

  // Codes next to or between the handled ranges. 555117 and 555122 enclose the face codes 555118
  // to 555121, 555219 and 555225 enclose the back codes 555220 to 555224, and 555060 and 555098
  // lie above 555050 without naming a colour. Each must be refused and leave the colour as it was.
  for (int code : {555050 + 10, 555050 + 48, 555049, 555099, 555117, 555122, 555219, 555225}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(scene->mscOnMenuButtonPressed(code));
  }
  EXPECT_EQ(scene->color(), (engine::Color3B{74, 120, 173}));
  EXPECT_EQ(scene->varBackgroundIndex, 2);
  EXPECT_TRUE(scene->calls.empty());
}

TEST_F(Appearance, BackCodesGiveEveryCardTheDesignAndFlushIt) {
  RecordingCardsScene* scene = makeScene();
  for (int design = 1; design <= 5; ++design) {
    SCOPED_TRACE(design);
    // Design 1 is code 555220 and design 5 is code 555224; 555219 itself is no design.
    EXPECT_TRUE(scene->mscOnMenuButtonPressed(555219 + design));
    EXPECT_EQ(scene->varBackDesign, design);
    const auto frame = engine::SpriteFrameCache::instance().spriteFrameByName(
        "back_" + std::to_string(design) + ".png");
    // Compares with the frame held by the cache, so a card still showing its former back fails
    // even if its design number was updated.
    for (const vkCardsController* card : scene->varDeck) EXPECT_EQ(card->varBack->spriteFrame(), frame);
    // The pattern includes the closing quote, so design 1 can't be satisfied by a longer number
    // that begins with 1.
    EXPECT_NE(settingsFileText().find(R"(key="varCCardBack" value=")" + std::to_string(design) + "\""),
              std::string::npos);
  }
}

TEST_F(Appearance, AStoredBackOutsideTheDesignsIsCorrectedWhenApplied) {
  RecordingCardsScene* scene = makeScene();
  // 9 lies outside the designs 1 to 5. It is put straight into the field, as no button code could
  // produce it.
  scene->varBackDesign = 9;
  scene->mscAuxSetCardsBack();
  EXPECT_EQ(scene->varBackDesign, 1);
  // One card from the middle of the deck shows that the corrected number, not the 9, is what
  // reaches the cards.
  EXPECT_EQ(scene->varDeck[30]->varBackDesign, 1);
  EXPECT_NE(settingsFileText().find(R"(key="varCCardBack" value="1")"), std::string::npos);
}

TEST_F(Appearance, TheFaceDesignInForceIsNotHandled) {
  for (int design = 1005; design <= 1008; ++design) {
    SCOPED_TRACE(design);
    // Stored before the scene is made, because the scene takes its face design from this setting
    // when it starts.
    settings().setIntegerForKey("varCurrentCard", design);
    RecordingCardsScene* scene = makeScene();
    // Maps the design to its own code: 1005 gives 555118 and 1008 gives 555121. Choosing what is
    // already shown returns false and triggers no rebuild, as the empty call list confirms.
    EXPECT_FALSE(scene->mscOnMenuButtonPressed(555118 + design - 1005));
    EXPECT_EQ(scene->varCurrentCard, design);
    EXPECT_TRUE(scene->calls.empty());
  }
}

TEST_F(Appearance, SwitchingFacesDropsTheOtherDesignsByTheTable) {
  RecordingCardsScene* scene = makeScene();
  const struct {
    int code;
    int design;
    std::set<std::string> loaded;  // face sheets loaded afterwards
  } steps[] = {
      {555120, 1007, {"cardsTraditional"}},
      {555118, 1005, {"cardsTraditional", "cardsNew"}},
      {555121, 1008, {"cardsBlack"}},
      {555119, 1006, {"cardsBlack", "cardsClassic"}},
      {555118, 1005, {"cardsBlack", "cardsNew"}},
  };
  // The steps run on one scene and build on each other, so their order matters. Going to 1007 or
  // 1008 leaves that sheet alone in the cache, while going to 1005 or 1006 keeps the traditional
  // or black sheet loaded before it. The last step starts with black and classic and must drop
  // just the classic one.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.design);
    scene->calls.clear();
    EXPECT_TRUE(scene->mscOnMenuButtonPressed(step.code));
    for (const char* stem : {"cardsNew", "cardsClassic", "cardsTraditional", "cardsBlack"}) {
      // Checks all four sheets in both directions: a listed sheet must be loaded, and an unlisted
      // one must be gone.
      EXPECT_EQ(sheetLoaded(std::string(stem) + "1024.plist"), step.loaded.count(stem) == 1) << stem;
    }
    // The fronts were freed while no design was in force, then rebuilt and laid out.
    const std::vector<std::string> expected = {"removeFronts -1", "reload " + std::to_string(step.design), "move"};
    EXPECT_EQ(scene->calls, expected);
    EXPECT_EQ(scene->varCurrentCard, step.design);
    EXPECT_NE(settingsFileText().find(R"(key="varCurrentCard" value=")" + std::to_string(step.design) + "\""),
              std::string::npos);
    const std::string sheet = engine::FileUtils::instance().fullPathForFilename(
        (step.design == 1005 ? "cardsNew" : step.design == 1006 ? "cardsClassic"
                                          : step.design == 1007 ? "cardsTraditional"
                                                                : "cardsBlack") +
        std::string("1024.plist"));
    // The same frame name is looked up for every design, so its sheet tells which faces the cache
    // hands out. After the second step two face sheets are loaded, and the name must resolve to
    // the new one, not to the traditional one left behind.
    EXPECT_EQ(engine::SpriteFrameCache::instance().sheetOfFrame("hk.png"), sheet);
    EXPECT_TRUE(scene->varDeck[25]->varFront->isVisible());
  }
  // Switching to the new faces dropped the classic texture too.
  EXPECT_EQ(engine::TextureCache::instance().textureForKey("cardsClassic1024.png"), nullptr);
}

TEST_F(Appearance, OnlyTheClassicFacesLeaveAPendingLayoutScheduled) {
  RecordingCardsScene* scene = makeScene();
  // Queues a layout under the name the scene uses, five seconds ahead. The test never advances the
  // clock, so the entry can't run out by itself and disappears only if the command cancels it.
  const auto schedulePendingLayout = [scene] {
    scene->scheduleOnce([scene](float delta) { scene->msDoMoveElements(delta); }, 5.0f, "msDoMoveElements");
  };
  schedulePendingLayout();
  scene->mscOnMenuButtonPressed(555118);
  EXPECT_FALSE(scene->isScheduled("msDoMoveElements"));
  // Queued again because the previous command removed the entry; without this the last check would
  // have nothing to find.
  schedulePendingLayout();
  scene->mscOnMenuButtonPressed(555119);
  EXPECT_TRUE(scene->isScheduled("msDoMoveElements"));
}

TEST_F(Appearance, TheBackgroundImageFillsTheScreenAndTakesTheTableColour) {
  // Index 3 has to be stored before the scene exists, so that the image can pick up its colour
  // when it is added.
  settings().setIntegerForKey("varBackgroundIndex", 3);
  RecordingCardsScene* scene = makeScene();
  scene->mscUseBackgroundSprite("pyramid_background.png");
  engine::Sprite* background = scene->varBackgroundSprite;
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->parent(), scene);
  // The image is first made a tenth wider than the screen: 480 * 1.1 = 528.
  EXPECT_NEAR(background->boundingBox().size.width, 480 * 1.1, 0.01);
  EXPECT_EQ(background->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(background->position(), engine::Vec2(240, 160));
  EXPECT_EQ(background->color(), (engine::Color3B{230, 88, 148}));

  // The stored colour goes to the image alone; a colour code to both.
  const engine::Color3B layer = scene->color();
  // Called directly, this tints the image and leaves both the layer colour and the stored index 3
  // alone.
  scene->mscSetBackgroundColor(4);
  EXPECT_EQ(background->color(), (engine::Color3B{20, 20, 20}));
  EXPECT_EQ(scene->color(), layer);
  EXPECT_EQ(scene->varBackgroundIndex, 3);
  // Index 5 has no effect here, so the image keeps the colour that index 4 gave it.
  scene->mscSetBackgroundColor(5);
  EXPECT_EQ(background->color(), (engine::Color3B{20, 20, 20}));
  // 555050 is index 0. Unlike the direct call above, the button command recolours the layer as
  // well as the image.
  EXPECT_TRUE(scene->mscOnMenuButtonPressed(555050));
  EXPECT_EQ(background->color(), (engine::Color3B{45, 144, 46}));
  EXPECT_EQ(scene->color(), (engine::Color3B{45, 144, 46}));

  // Resizing fits the image to the exact screen width of 480, without the extra tenth it had when
  // added.
  scene->mscResizeBackgroundSprite();
  EXPECT_NEAR(background->boundingBox().size.width, 480, 0.01);
}

TEST_F(Appearance, AMissingBackgroundImageIsLoggedAndNothingIsAdded) {
  RecordingCardsScene* scene = makeScene();
  // Capturing has to begin before the call that logs; finish() then hands over what was printed.
  testsupport::CaptureStdout out;
  scene->mscUseBackgroundSprite("no_such_background.png");
  EXPECT_NE(out.finish().find("no_such_background.png"), std::string::npos);
  EXPECT_EQ(scene->varBackgroundSprite, nullptr);
  // With no image present this call has nothing to resize and must simply return.
  scene->mscResizeBackgroundSprite();
}

// --- the table drawn --------------------------------------------------------------

// Where pictures go: PYRAMID_SHOT_DIR, else a directory removed after the test.
class Pictures {
 public:
  // An unset variable and an empty one are treated alike, and both fall back to the temporary
  // directory.
  Pictures() {
    const char* dir = std::getenv("PYRAMID_SHOT_DIR");
    dir_ = dir && *dir ? dir : temp_.path();
  }
  [[nodiscard]] std::string path(const std::string& name) const { return dir_ + "/" + name + ".png"; }

 private:
  // Held as a member so that the directory lasts as long as this object; it comes before dir_
  // because the constructor reads its path.
  testsupport::TempDir temp_;
  std::string dir_;
};

// The 52 cards in four rows of thirteen, sized to the screen.
void layOutTable(RecordingCardsScene* scene, bool portrait) {
  const engine::Size screen = vkLib::varScreenSize;
  // Dividing by 14.5 leaves about one and a half card widths to share among the 14 gaps around 13
  // columns. On a 1920 x 1080 screen the width is 132, the landscape height 158, gapX (1920 -
  // 1716) / 14 = 14.57 and gapY (1080 - 632) / 5 = 89.6.
  const float width = std::floor(screen.width / 14.5f);
  const float height = std::floor(width * (portrait ? 1.6f : 1.2f));
  const float gapX = (screen.width - 13 * width) / 14;
  const float gapY = (screen.height - 4 * height) / 5;
  scene->varCardSize = engine::Size(width, height);
  for (size_t i = 0; i < scene->varDeck.size(); ++i) {
    vkCardsController* card = scene->varDeck[i];
    card->cdSetCardOrientation(portrait ? vkLib::ORIENTATION_PORTRAIT : vkLib::ORIENTATION_LANDSCAPE);
    card->cdSetSize(scene->varCardSize);
    card->cdSetFlipped(false);
    const float column = static_cast<float>(i % 13);
    // Cards 0 to 12 get row 3 and cards 39 to 51 row 0. The subtraction is unsigned, so a deck of
    // more than 52 cards would wrap round to a huge row instead of going negative.
    const float row = static_cast<float>(3 - i / 13);
    card->setPosition(gapX + column * (width + gapX), gapY + row * (height + gapY));
  }
}

bool sameColour(engine::Color4B a, engine::Color3B b) {
  // Allows a difference of up to 3 in each channel and ignores alpha.
  return std::abs(a.r - b.r) < 4 && std::abs(a.g - b.g) < 4 && std::abs(a.b - b.b) < 4;
}

// The middle of a card's box on the screen.
engine::Vec2 middleOf(const vkCardsController* card) {
  // Uses the bounding box, not the position, so the result doesn't depend on the card's anchor.
  const engine::Rect box = card->boundingBox();
  return {box.midX(), box.midY()};
}

TEST(AppearancePictures, EveryFaceDesignAndBackDrawsAFullTableInBothOrientations) {
  TestApplication application;
  Pictures pictures;
  for (const bool portrait : {false, true}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    // Made anew for each orientation, so the portrait pass starts with its own screen size and
    // scene and inherits nothing from the landscape one.
    testsupport::HeadlessFixture fx(portrait ? 1080 : 1920, portrait ? 1920 : 1080);
    ASSERT_TRUE(fx.ready());
    RecordingCardsScene* scene = RecordingCardsScene::createRunning();
    ASSERT_NE(scene, nullptr);
    // The bare table colour. A pixel of this colour in the middle of a card's place means that the
    // card wasn't drawn.
    const engine::Color3B table = scene->color();
    const char* orientation = portrait ? "portrait" : "landscape";

    // Holds whole pictures as raw pixels. Identical pictures collapse into one entry, so the final
    // size equals the number of designs only if no two look alike.
    std::set<std::vector<uint8_t>> faces;
    for (int code = 555118; code <= 555121; ++code) {
      // The result is ignored on purpose of the loop: the code of the design already in force
      // returns false, and the table shows the wanted design either way.
      scene->mscOnMenuButtonPressed(code);
      layOutTable(scene, portrait);
      const engine::Image frame = fx.screenshot();
      EXPECT_TRUE(sdl::savePng(frame, pictures.path(std::string("table-") + orientation + "-faces-" +
                                                      std::to_string(scene->varCurrentCard))));
      for (const vkCardsController* card : scene->varDeck) {
        EXPECT_FALSE(sameColour(pixelAt(frame, middleOf(card)), table)) << card->varCardIndex;
      }
      faces.insert(frame.rgba);
    }
    EXPECT_EQ(faces.size(), 4u) << "each design looks different";

    std::set<std::vector<uint8_t>> backs;
    for (int code = 555220; code <= 555224; ++code) {
      scene->mscOnMenuButtonPressed(code);
      layOutTable(scene, portrait);
      // Has to follow layOutTable, which turns every card face up.
      for (vkCardsController* card : scene->varDeck) card->cdSetFlipped(true);
      const engine::Image frame = fx.screenshot();
      EXPECT_TRUE(sdl::savePng(frame, pictures.path(std::string("table-") + orientation + "-back-" +
                                                      std::to_string(scene->varBackDesign))));
      EXPECT_FALSE(sameColour(pixelAt(frame, middleOf(scene->varDeck[0])), table));
      backs.insert(frame.rgba);
    }
    EXPECT_EQ(backs.size(), 5u) << "each back looks different";

    // Some cards turning over: a row face down, one column each way.
    layOutTable(scene, portrait);
    for (int i = 0; i < 13; ++i) {
      vkCardsController* card = scene->varDeck[static_cast<size_t>(i)];
      // Spreads the three turn codes over the columns: cards 0, 3, 6 get 1000, cards 1, 4, 7 get
      // 2000 and cards 2, 5, 8 get 3000, and so on along the row.
      card->cdSetFlippedAnim(true, i % 3 == 0 ? 1000 : i % 3 == 1 ? 2000 : 3000);
    }
    const engine::Image before = fx.screenshot();
    int shot = 0;
    // Six short steps catch the cards part-way through the turn and a longer one follows, 0.28
    // seconds in all.
    for (float step : {0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.1f}) {
      fx.director().step(step);
      const engine::Image frame = fx.screenshot();
      EXPECT_TRUE(sdl::savePng(frame, pictures.path(std::string("turn-") + orientation + "-" + std::to_string(shot++))));
    }
    const engine::Image after = fx.screenshot();
    EXPECT_NE(before.rgba, after.rgba);
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(scene->varDeck[static_cast<size_t>(i)]->cdIsFlipped());
  }
}

TEST(AppearancePictures, EveryChoreographyMovesTheWholeTable) {
  TestApplication application;
  Pictures pictures;
  // Half size keeps the software renderer quick; the dance is the same.
  testsupport::HeadlessFixture fx(960, 540);
  ASSERT_TRUE(fx.ready());
  RecordingCardsScene* scene = RecordingCardsScene::createRunning();
  ASSERT_NE(scene, nullptr);
  for (int number = 0; number < VictoryAnimation::kChoreographyCount; ++number) {
    SCOPED_TRACE(number);
    layOutTable(scene, false);
    // Each dance starts from the same laid-out table, and the picture taken next is the reference
    // that the later frames must differ from.
    scene->mscResetDeck();
    const engine::Image laidOut = fx.screenshot();
    VictoryAnimation::vaRunChoreography(number, scene->varDeck.data(), scene->varCardSize, scene->varDeck.size());
    int shot = 0;
    // The steps add up, so the pictures show the dance at 0.6 and 1.8 seconds.
    for (float step : {0.6f, 1.2f}) {
      fx.director().step(step);
      const engine::Image frame = fx.screenshot();
      EXPECT_TRUE(sdl::savePng(frame, pictures.path("victory-" + std::to_string(number) + "-" + std::to_string(shot++))));
      EXPECT_NE(frame.rgba, laidOut.rgba);
    }
    // Stops whatever is still running, so that leftover movement can't carry over into the next
    // choreography's layout.
    for (vkCardsController* card : scene->varDeck) card->stopAllActions();
  }
}

}  // namespace

// tutorialMenu on a headless scene: the sheet chosen by the texture limit and
// the screen, the panel and its pages, page turning, closing, and rotation.
// Set PYRAMID_MENU_SHOT_DIR to keep the pictures of every screen shape.
#include "Classes/tutorialMenu.h"

#include "tests/support/EngineLogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/Application.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::worldBox;
using testsupport::middleOf;
using testsupport::Pixel;
using testsupport::pixelAt;
using testsupport::keep;
using testsupport::RecordingReceiver;

// Drives the tutorial menu with simulated touches and hand-stepped time, then reads its nodes, the
// codes it reports, the log and the stored settings. TutorialTable supplies the running scene, the
// renderer's texture limit and the receiver; opening a menu adds it to that scene, which keeps it.
// The sheet choice is checked first as a pure function, then through what a real opening loads,
// with this list used to show that the other three sheets stay out. Sprite frames and settings are
// reached through process-wide instances, so the button sheet has to be loaded before a menu
// opens.
constexpr const char* kTutorialSheets[] = {"tutorial4096.plist", "tutorial2048.plist", "tutorial1024.plist",
                                           "tutorial512.plist"};

// A running scene with the button sheet, on a renderer with a chosen texture
// limit, and an application object so texts are looked up.
class TutorialTable {
 public:
  // The load result is kept rather than asserted, because a fatal gtest assertion cannot be used
  // in a constructor; Tutorial::SetUp checks it. The closing step of zero seconds runs a frame
  // without using up any time.
  explicit TutorialTable(int width = 1920, int height = 1080, std::optional<int> maxTextureSize = std::nullopt)
      : fx_(width, height, maxTextureSize) {
    buttonsLoaded_ = engine::SpriteFrameCache::instance().addSpriteFramesWithFile("genericComponents1024.plist");
    scene_ = engine::Scene::create();
    fx_.director().runWithScene(scene_);
    fx_.advance(0.0f);
  }

  // The scene keeps the menu, so the returned pointer is only borrowed and must not be used once
  // the menu has closed. A null from create is handed on for the caller to assert.
  tutorialMenu* open() {
    tutorialMenu* menu = tutorialMenu::create(&receiver);
    if (menu) scene_->addChild(menu, 100);
    return menu;
  }

  // Press and release share one touch id and one point, and no time passes between them, so a tap
  // does not move the menu's 0.3 s closing delay forward.
  void tap(engine::Vec2 at) {
    fx_.touchBegan(1, at);
    fx_.touchEnded(1, at);
  }

  [[nodiscard]] testsupport::HeadlessFixture& fx() { return fx_; }
  [[nodiscard]] engine::Scene* scene() const { return scene_; }
  [[nodiscard]] bool buttonsLoaded() const { return buttonsLoaded_; }

  // Declared ahead of the fixture and the application, so it is destroyed after them and the
  // pointer given to the menu stays valid while they shut down.
  RecordingReceiver receiver;

 private:
  class IdleApplication : public engine::Application {
   public:
    bool applicationDidFinishLaunching() override { return false; }
  };

  // Must stay above fx_: members are built in this order and destroyed in reverse, so the
  // application exists for the whole life of the fixture.
  IdleApplication application_;
  testsupport::HeadlessFixture fx_;
  engine::Scene* scene_ = nullptr;
  bool buttonsLoaded_ = false;
};

TEST(TutorialSheet, FollowsTheTextureLimitAndTheLargerSide) {
  struct Case {
    int limit;
    float side;
    const char* sheet;
  };
  // The pairs sit on both sides of each step: 4096 needs a side above 1440, 2048 a side above 720,
  // 1024 a side of at least 480. The limit caps the choice, so 2048 with a side of 2560 still
  // gives the 2048 sheet, and 1023 gives the 512 one however large the screen is.
  const Case cases[] = {
      {4096, 1441, "tutorial4096.plist"}, {4096, 1440, "tutorial2048.plist"}, {4096, 1000, "tutorial2048.plist"},
      {2048, 2560, "tutorial2048.plist"}, {2048, 721, "tutorial2048.plist"},  {2048, 720, "tutorial1024.plist"},
      {2048, 700, "tutorial1024.plist"},  {1024, 480, "tutorial1024.plist"},  {2048, 479, "tutorial512.plist"},
      {2048, 470, "tutorial512.plist"},   {1023, 2560, "tutorial512.plist"},  {0, 1920, "tutorial512.plist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " / " << c.side);
    EXPECT_EQ(tutorialMenu::tutorialSheetFor(c.limit, c.side), c.sheet);
  }
}

TEST(TutorialSheet, IsLoadedWithTheLimitAndTheChoiceInTheLog) {
  struct Case {
    int limit;
    int width, height;
    const char* sheet;
    const char* line;
  };
  // The larger side decides in either orientation: 420 x 700 counts as 700 and takes the 1024
  // sheet, while 470 x 300 falls to the 512 sheet although the limit would allow more.
  const Case cases[] = {
      {4096, 1920, 1080, "tutorial4096.plist", "HI DEFINITION CARD IN USE: 1920 x 1080"},
      {4096, 1000, 600, "tutorial2048.plist", "MED DEFINITION CARD IN USE: 1000 x 600"},
      {2048, 420, 700, "tutorial1024.plist", "LO DEFINITION CARD IN USE: 420 x 700"},
      {2048, 470, 300, "tutorial512.plist", "VERY LO DEFINITION CARD IN USE: 470 x 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    TutorialTable table(c.width, c.height, c.limit);
    // The skip returns from the whole test, so the remaining cases are not run either.
    if (!table.fx().ready()) GTEST_SKIP() << "no software renderer";
    // Capturing starts after the table is built and before the menu opens, so the counts of one
    // below cover the opening alone.
    testsupport::EngineLogCapture log;
    tutorialMenu* menu = table.open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(log.count("MAX TEXTURE SIZE:" + std::to_string(c.limit)), 1);
    EXPECT_EQ(log.count(c.line), 1);
    auto& frames = engine::SpriteFrameCache::instance();
    for (const char* sheet : kTutorialSheets) {
      // Compares both ways: the chosen sheet must be loaded and the others must not, which also
      // requires that nothing is left from the case before.
      EXPECT_EQ(frames.isSpriteFramesWithFileLoaded(sheet), std::string(sheet) == c.sheet) << sheet;
    }
    // The pages are the pictures of this language, from that sheet.
    const std::optional<std::string> from = frames.sheetOfFrame(vwLocalizedStringS("FILE_TUTO01", ""));
    ASSERT_TRUE(from.has_value());
    EXPECT_TRUE(from->ends_with(c.sheet)) << *from;
    EXPECT_EQ(menu->varPages[0]->spriteFrame(), frames.spriteFrameByName(vwLocalizedStringS("FILE_TUTO01", "")));
    EXPECT_EQ(menu->varPages[2]->spriteFrame(), frames.spriteFrameByName(vwLocalizedStringS("FILE_TUTO03", "")));
  }
}

class Tutorial : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the menu and both
  // buttons without null checks.
  void SetUp() override {
    ASSERT_TRUE(table_.buttonsLoaded());
    menu_ = table_.open();
    ASSERT_NE(menu_, nullptr);
    ASSERT_NE(menu_->varNextButton, nullptr);
    ASSERT_NE(menu_->varOkButton, nullptr);
  }

  // Visibility in page order, so a single comparison shows both which page is up and that the
  // other two are hidden.
  [[nodiscard]] std::vector<bool> shownPages() const {
    return {menu_->varPages[0]->isVisible(), menu_->varPages[1]->isVisible(), menu_->varPages[2]->isVisible()};
  }

  TutorialTable table_{1920, 1080, 4096};
  tutorialMenu* menu_ = nullptr;
};

TEST_F(Tutorial, FillsAPanelOfTheShorterSideWithThePictureAndAButtonStrip) {
  // With a shorter side of 1080, p is 1012.5 and the panel 708.75 high, which puts its corner at
  // (453.75, 185.625).
  const float p = 0.9375f * 1080;
  // The three pages plus the two buttons.
  ASSERT_EQ(menu_->varMenuBack->childrenCount(), 5u);
  EXPECT_EQ(menu_->varPanelSize, engine::Size(p, 0.7f * p));
  const engine::Rect panel = worldBox(menu_->varMenuBack);
  EXPECT_NEAR(panel.origin.x, (1920 - p) / 2, 0.01f);
  EXPECT_NEAR(panel.origin.y, (1080 - 0.7f * p) / 2, 0.01f);
  EXPECT_NEAR(panel.size.width, p, 0.01f);
  EXPECT_NEAR(panel.size.height, 0.7f * p, 0.01f);

  const engine::Rect first = menu_->varPages[0]->boundingBox();
  for (const engine::Sprite* page : menu_->varPages) {
    const engine::Rect box = page->boundingBox();
    // Equal scales keep the picture undistorted; its height therefore follows from its width, and
    // the strip below takes what is left.
    EXPECT_EQ(page->scaleX(), page->scaleY());
    EXPECT_NEAR(box.size.width, p, 0.01f);
    EXPECT_NEAR(box.midX(), p / 2, 0.01f);
    EXPECT_NEAR(box.maxY(), 0.7f * p, 0.01f);
    EXPECT_EQ(page->localZOrder(), 10);
  }
  EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false}));

  // Both buttons fill the strip under the picture, one at a time.
  for (const vwButton* button : {menu_->varNextButton, menu_->varOkButton}) {
    const engine::Rect box = button->boundingBox();
    EXPECT_NEAR(box.minX(), 0.0f, 0.01f);
    EXPECT_NEAR(box.minY(), 0.0f, 0.01f);
    EXPECT_NEAR(box.size.width, p, 0.01f);
    EXPECT_NEAR(box.size.height, 0.7f * p - first.size.height, 0.01f);
    EXPECT_EQ(button->tag(), tutorialMenu::kButtonCode);
    EXPECT_EQ(button->varGroup, tutorialMenu::kButtonGroup);
  }
  EXPECT_TRUE(menu_->varNextButton->isVisible());
  EXPECT_FALSE(menu_->varOkButton->isVisible());
  EXPECT_EQ(menu_->varNextButton->varLabel->string(), vwLocalizedStringS("PROXIMO", ""));
  EXPECT_EQ(menu_->varOkButton->varLabel->string(), vwLocalizedStringS("ok", ""));
}

TEST_F(Tutorial, TurnsThePagesAndClosesOnTheLastOne) {
  // Taken once, before any tap: both buttons cover the same strip, so this point turns two pages
  // and then presses ok.
  const engine::Vec2 strip = middleOf(menu_->varNextButton);
  table_.tap(strip);
  EXPECT_EQ(shownPages(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(menu_->varNextButton->isVisible());
  table_.tap(strip);
  EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(menu_->varNextButton->isVisible());
  EXPECT_TRUE(menu_->varOkButton->isVisible());
  // Turning pages reports nothing and records nothing.
  EXPECT_TRUE(table_.receiver.calls.empty());
  EXPECT_FALSE(engine::Settings::instance()->getBoolForKey("showtutorial", false));

  // The same place now presses ok.
  table_.tap(strip);
  EXPECT_EQ(table_.receiver.codes(), (std::vector<int>{5825}));
  EXPECT_TRUE(engine::Settings::instance()->getBoolForKey("showtutorial", false));
  std::stringstream stored;
  // Reads the file itself, since the settings object would return the value even if it had not
  // been written to disk.
  stored << std::ifstream(table_.fx().dataDir() + "/settings.xml").rdbuf();
  EXPECT_NE(stored.str().find("showtutorial"), std::string::npos) << "not flushed";

  // It stays 0.3 s, then leaves the table.
  table_.fx().advance(0.25f);
  // At 0.25 s the menu is still a child; the next step reaches 0.35 s and removes it. From then on
  // menu_ must not be touched.
  EXPECT_EQ(table_.scene()->childrenCount(), 1u);
  table_.fx().advance(0.1f);
  EXPECT_EQ(table_.scene()->childrenCount(), 0u);
  table_.fx().advance(0.1f);
  EXPECT_EQ(table_.receiver.codes(), (std::vector<int>{5825}));
}

TEST_F(Tutorial, IgnoresTheTapsOnThePictureAndSendsTheDefaultCodeFromOutside) {
  table_.tap(middleOf(menu_->varPages[0]));
  EXPECT_TRUE(table_.receiver.calls.empty());
  EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false}));
  // Far left of the panel, whose edge is at 453.75.
  table_.tap({5, 5});
  EXPECT_EQ(table_.receiver.codes(), (std::vector<int>{15001}));
}

TEST_F(Tutorial, IsCentredAgainAfterARotation) {
  table_.fx().setVisibleSize(1080, 1920);
  // Changing the size is followed by the event by hand, as it is the event that makes the menu lay
  // itself out again. The shorter side is still 1080, so the panel keeps its size and only moves,
  // to (33.75, 605.625).
  table_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  const float p = 0.9375f * 1080;
  EXPECT_EQ(menu_->contentSize(), engine::Size(1080, 1920));
  const engine::Rect panel = worldBox(menu_->varMenuBack);
  EXPECT_NEAR(panel.origin.x, (1080 - p) / 2, 0.01f);
  EXPECT_NEAR(panel.origin.y, (1920 - 0.7f * p) / 2, 0.01f);
}

// --- pictures -------------------------------------------------------------------

TEST(TutorialPictures, DrawEveryPageInTheMiddleOfEveryScreenShape) {
  for (const testsupport::NamedScreenShape& shape : testsupport::kNamedScreenShapes) {
    SCOPED_TRACE(shape.name);
    TutorialTable table(shape.width, shape.height, 4096);
    if (!table.fx().ready()) GTEST_SKIP() << "no software renderer";
    tutorialMenu* menu = table.open();
    ASSERT_NE(menu, nullptr);
    const engine::Vec2 strip = middleOf(menu->varNextButton);
    for (int page = 1; page <= 3; ++page) {
      table.fx().advance(0.1f);
      const engine::Image shot = table.fx().screenshot();
      keep(shot, "tutorial-" + std::string(shape.name) + "-" + std::to_string(page) + ".png");
      // A row through the picture: drawn from edge to edge of the panel, centred.
      const engine::Rect panel = worldBox(menu->varMenuBack);
      // Three tenths of the way down the panel, which is inside the picture and clear of the
      // button strip.
      const int y = int(panel.maxY() - 0.3f * panel.size.height);
      // The corner lies outside the panel, so its colour serves as the background from which the
      // row's span is told apart.
      const Pixel dimmed = pixelAt(shot, 1, 1);
      const auto [first, last] = testsupport::rowSpan(shot, y, dimmed, true);
      EXPECT_NEAR(first, panel.minX(), 1.5f);
      // The last pixel is inclusive, hence the one added before comparing it with the panel's
      // edge.
      EXPECT_NEAR(last + 1, panel.maxX(), 1.5f);
      // No tap on the third page, where the strip would press ok and close the menu.
      if (page < 3) table.tap(strip);
    }
  }
}

}  // namespace

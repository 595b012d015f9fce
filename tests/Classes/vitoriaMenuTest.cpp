// vitoriaMenu on a headless scene with the baked sheets: the square panel on
// every screen, the badge by game number, the records and their captions,
// the one code any touch sends, and rotation. Set PYRAMID_MENU_SHOT_DIR to
// keep the pictures of every screen shape as PNG files.
#include "Classes/vitoriaMenu.h"

#include "Classes/pmdEngine.h"
#include "tests/support/EndMenuFixture.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::loadInterfaceSheet;
using testsupport::worldBox;
using testsupport::middleOf;
using testsupport::inside;
using testsupport::Pixel;
using testsupport::pixelAt;
using testsupport::keep;
using testsupport::UiFixture;

// Opens the victory menu over engine values and stored records, then compares its node boxes,
// texts and reported codes with figures worked out from the screen size. The fixture provides the
// scene, the engine and a recording receiver; values are put in place before each opening, and
// tests that open several menus remove each one before the next. Expected positions are fractions
// of the panel's side, which serves for both width and height because the panel is square.
// Captions are compared through the same text lookup in whichever language is running, with the
// key itself as the fallback.
std::string text(const char* key) { return vwLocalizedStringS(key, key); }

// Compares the four numbers separately with a small tolerance, because the layout is float
// arithmetic; a failure names the component that is off.
void expectRect(const engine::Rect& actual, const engine::Rect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.05f);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.05f);
  EXPECT_NEAR(actual.size.width, expected.size.width, 0.05f);
  EXPECT_NEAR(actual.size.height, expected.size.height, 0.05f);
}

// Reaches the badge through its number label, which is its child. Gives null when there is no
// label or its parent is not a sprite, so callers assert before using the result.
const engine::Sprite* badgeOf(const vitoriaMenu* menu) {
  return menu->varBadgeNumber ? dynamic_cast<const engine::Sprite*>(menu->varBadgeNumber->parent()) : nullptr;
}

// Takes the code the way the table scene does: the menu goes at once.
class RemovingReceiver : public vwMenuBaseSelector {
 public:
  // The code is recorded before the removal, and the pointer is cleared afterwards because the
  // menu may be destroyed by it. A further code would still be recorded, without touching a menu
  // that has gone.
  void onMenuButtonPressed(int code) override {
    codes.push_back(code);
    if (menu) menu->removeFromParentAndCleanup(true);
    menu = nullptr;
  }
  // Borrowed, and set after opening, since the menu needs the receiver in order to be created.
  vwMenuBase* menu = nullptr;
  std::vector<int> codes;
};

class VictoryMenu : public testsupport::EndMenuFixture<vitoriaMenu> {
 protected:
  // The base must be set up first. The points of the game and of the run differ on purpose, 320
  // against 1250, so a menu showing the wrong one is caught.
  void SetUp() override {
    EndMenuFixture::SetUp();
    engine_.level = 1;
    engine_.partidas = 1;
    engine_.pontos = 320;
    engine_.pontosAcumulados = 1250;
  }
};

TEST_F(VictoryMenu, IsASquareOfTheSafeAreaCentredOnEveryScreen) {
  for (const engine::Size screen : testsupport::kEveryScreenShape) {
    SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
    // Set before opening, so the menu is laid out for this screen from the start and no rotation
    // event is needed.
    ui_.fx().setVisibleSize(screen.width, screen.height);
    vitoriaMenu* menu = open();
    // The shorter side decides: a screen of 1000 x 600 gives a side of 510 with its corner at
    // (245, 45).
    const float side = 0.85f * std::min(screen.width, screen.height);
    const engine::Rect panel((screen.width - side) / 2, (screen.height - side) / 2, side, side);
    expectRect(worldBox(menu->varPanel), panel);
    // The ad position is the panel's lower left corner, compared exactly.
    EXPECT_EQ(menu->gmGetAdPosition(), panel.origin);
    // The outer panel is a transparent frame for placing things; the visible square is the inner
    // one, fully opaque.
    EXPECT_EQ(menu->varPanel->opacity(), 0);
    // The top 6 % stays clear behind the ribbon.
    expectRect(menu->varInnerPanel->boundingBox(), engine::Rect(0, 0, side, 0.94f * side));
    EXPECT_EQ(menu->varInnerPanel->opacity(), 255);
    // The button's right edge at 0.98 W, its bottom at 0.52 H.
    expectRect(menu->varContinueButton->boundingBox(),
               engine::Rect(0.5f * side, 0.52f * side, 0.48f * side, 0.11f * side));
    EXPECT_EQ(menu->varContinueButton->varLabel->string(), text("continuar"));
    // Every text stays on the panel.
    for (const engine::Node* label : std::initializer_list<const engine::Node*>{
             menu->varRecordsTitle, menu->varRunPointsCaption, menu->varPointsRecordCaption, menu->varRunPointsValue,
             menu->varPointsRecordValue, menu->varGamesCaption, menu->varGamesRecordValue, menu->varBadgeNumber}) {
      // Fatal, because the next line takes the label's box.
      ASSERT_NE(label, nullptr);
      EXPECT_TRUE(inside(worldBox(label), panel)) << dynamic_cast<const engine::Label*>(label)->string();
    }
    // Leaves the scene without a menu for the next screen.
    menu->removeFromParentAndCleanup(true);
  }
}

TEST_F(VictoryMenu, PicksTheBadgeByTheNumberOfTheGame) {
  // The badge changes at 5, 10, 50 and 100 games, and each step is tried on both sides, as with 49
  // and 50. Zero shares the first badge, and beyond 100 there is no further one.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "winner_badge_level0.png"},   {1, "winner_badge_level0.png"},   {4, "winner_badge_level0.png"},
      {5, "winner_badge_level1.png"},   {9, "winner_badge_level1.png"},   {10, "winner_badge_level2.png"},
      {49, "winner_badge_level2.png"},  {50, "winner_badge_level3.png"},  {99, "winner_badge_level3.png"},
      {100, "winner_badge_level4.png"}, {2500, "winner_badge_level4.png"}};
  for (const auto& [partidas, image] : cases) {
    SCOPED_TRACE(partidas);
    EXPECT_STREQ(vitoriaMenu::badgeImageFor(partidas), image);
  }

  // The first and the fifth win of a run, as drawn.
  for (const auto& [partidas, image] : {std::pair<int64_t, const char*>{1, "winner_badge_level0.png"},
                                        std::pair<int64_t, const char*>{5, "winner_badge_level1.png"}}) {
    engine_.partidas = partidas;
    vitoriaMenu* menu = open();
    const engine::Sprite* badge = badgeOf(menu);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->spriteFrame(), engine::SpriteFrameCache::instance().spriteFrameByName(image));
    EXPECT_EQ(menu->varBadgeNumber->string(), std::to_string(partidas));
    // The two orders are not relative to each other: the badge's counts among its siblings, the
    // number's among the badge's own children.
    EXPECT_EQ(badge->localZOrder(), 25);
    EXPECT_EQ(menu->varBadgeNumber->localZOrder(), 35);
    // 0.2 W square, centred over the continue button at 0.745 H.
    const float side = menu->varPanel->contentSize().width;
    const engine::Rect button = menu->varContinueButton->boundingBox();
    // The button spans 0.5 to 0.98 of the width, so the badge is centred at 0.74 and reaches from
    // 0.64 to 0.84. Its lower edge at 0.645 stays just above the button's top at 0.63.
    expectRect(badge->boundingBox(),
               engine::Rect(button.midX() - 0.1f * side, 0.745f * side - 0.1f * side, 0.2f * side, 0.2f * side));
    // The number sits on the badge, inside it.
    const engine::Size own = badge->contentSize();
    // Measured in the badge's own unscaled size, as a child's position is: about 0.43 across and
    // 0.59 up, a little left of and above the middle.
    EXPECT_EQ(menu->varBadgeNumber->position(), engine::Vec2(own.width / 2.3f, own.height / 1.7f));
    EXPECT_TRUE(inside(worldBox(menu->varBadgeNumber), worldBox(badge)));
    menu->removeFromParentAndCleanup(true);
  }
}

TEST_F(VictoryMenu, CaptionsTheGamesRecordInTheSingularUpToOne) {
  const std::pair<double, const char*> cases[] = {{0, "vitoriaPartidasDescSingular"},
                                                  {1, "vitoriaPartidasDescSingular"},
                                                  {2, "vitoriaPartidasDescPlural"},
                                                  {37, "vitoriaPartidasDescPlural"}};
  for (const auto& [record, key] : cases) {
    SCOPED_TRACE(record);
    // Stored before each opening so that the new menu picks it up. A record of zero, as before any
    // win, takes the singular too.
    store("varMaxPartidas", record);
    vitoriaMenu* menu = open();
    EXPECT_EQ(menu->varGamesCaption->string(), text(key));
    menu->removeFromParentAndCleanup(true);
  }
}

TEST_F(VictoryMenu, ShowsTheRunPointsAndTheRecordsOfTheLevel) {
  store("varMaxPartidas", 12);
  store("varMaxPontos0", 999);
  // Record keys count levels from zero, so level 2 reads varMaxPontos1; the 999 under
  // varMaxPontos0 would show up if the index were off by one. The fraction checks that the points
  // appear as a whole number.
  store("varMaxPontos1", 48210.4);
  engine_.level = 2;
  vitoriaMenu* menu = open();
  EXPECT_EQ(menu->varRunPointsValue->string(), "1250");
  EXPECT_EQ(menu->varRunPointsCaption->string(), text("vitoriaTotalDesc"));
  EXPECT_EQ(menu->varRunPointsCaption->textColor(), (engine::Color4B{101, 211, 131, 255}));
  EXPECT_EQ(menu->varGamesRecordValue->string(), "★12");
  EXPECT_EQ(menu->varPointsRecordValue->string(), "★48210");
  EXPECT_EQ(menu->varGamesRecordValue->textColor(), (engine::Color4B{249, 255, 100, 255}));
  EXPECT_EQ(menu->varPointsRecordCaption->string(), text("vitoriaTotalRecDesc"));
  EXPECT_EQ(menu->varRecordsTitle->string(), text("vitoriaRecordes"));

  // The records block reads as one: one size, values and captions side by side.
  const float size = menu->varGamesRecordValue->ttfConfig().fontSize;
  // Font sizes in this block are whole numbers.
  EXPECT_EQ(size, std::trunc(size));
  EXPECT_EQ(menu->varGamesCaption->ttfConfig().fontSize, size);
  EXPECT_EQ(menu->varPointsRecordCaption->ttfConfig().fontSize, size);
  EXPECT_EQ(menu->varPointsRecordValue->ttfConfig().fontSize, size);
  const float w = menu->varPanel->contentSize().width;
  const engine::Rect games = menu->varGamesRecordValue->boundingBox();
  const engine::Rect points = menu->varPointsRecordValue->boundingBox();
  const engine::Rect title = menu->varRecordsTitle->boundingBox();
  // The block is stacked upwards from 0.525 of the panel: the games row, then the points row 0.02
  // above its top, then the title 0.012 above that. Each row starts from the measured box of the
  // one below, so a change of font size moves the rows above it.
  EXPECT_NEAR(games.minX(), 0.04f * w, 0.01f);
  EXPECT_NEAR(games.minY(), 0.525f * w, 0.01f);
  EXPECT_NEAR(menu->varGamesCaption->boundingBox().minX(), games.maxX() + 0.01f * w, 0.01f);
  // Value and caption share one height, which keeps them on the same line.
  EXPECT_EQ(menu->varGamesCaption->position().y, menu->varGamesRecordValue->position().y);
  EXPECT_NEAR(points.minY(), games.maxY() + 0.02f * w, 0.01f);
  EXPECT_NEAR(menu->varPointsRecordCaption->boundingBox().minX(), points.maxX() + 0.01f * w, 0.01f);
  EXPECT_NEAR(title.minY(), points.maxY() + 0.012f * w, 0.01f);
  EXPECT_NEAR(title.minX(), 0.04f * w, 0.01f);
  // The run's points at 0.78 H, their caption to the right.
  const engine::Rect run = menu->varRunPointsValue->boundingBox();
  EXPECT_NEAR(run.minX(), 0.02f * w, 0.01f);
  EXPECT_NEAR(run.midY(), 0.78f * w, 0.01f);
  EXPECT_NEAR(menu->varRunPointsCaption->boundingBox().minX(), run.maxX() + 0.02f * w, 0.01f);
  // The value fits its box.
  EXPECT_LE(games.size.width, 0.09f * w + 0.01f);
  EXPECT_LE(games.size.height, 0.042f * w + 0.01f);
}

TEST_F(VictoryMenu, ContinuesOnAnyTouch) {
  vitoriaMenu* menu = open();
  const engine::Rect panel = worldBox(menu->varPanel);
  // The recording receiver leaves the menu in place, so one menu can take all three taps, and each
  // must send the same code once.
  ui_.tap(middleOf(menu->varContinueButton));
  ui_.tap({panel.minX() + 5, panel.minY() + 5});  // the panel's empty lower part
  ui_.tap({3, 3});                                // off the panel
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{5003, 5003, 5003}));
}

TEST_F(VictoryMenu, CanBeRemovedByTheReceiverOfItsCode) {
  // Covers both ways a code is sent, by the button and by a touch elsewhere. In each the menu is
  // removed while it is still handling that touch, so it must not rely on itself afterwards.
  for (const bool onButton : {true, false}) {
    RemovingReceiver receiver;
    vitoriaMenu* menu = open(&receiver);
    receiver.menu = menu;
    ui_.tap(onButton ? middleOf(menu->varContinueButton) : engine::Vec2{3, 3});
    EXPECT_EQ(receiver.codes, (std::vector<int>{5003}));
    EXPECT_EQ(ui_.scene()->childrenCount(), 0u);
    // Lets further frames run after the removal, where anything still scheduled for the menu would
    // show.
    ui_.advance(0.2f);
  }
}

TEST_F(VictoryMenu, IsCentredAgainAfterARotation) {
  vitoriaMenu* menu = open();
  ui_.advance(0.1f);
  EXPECT_EQ(menu->localZOrder(), vwMenuBase::kMenuZOrder);
  ui_.fx().setVisibleSize(1080, 1920);
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(menu->contentSize(), engine::Size(1080, 1920));
  // Gives 918, with the panel's corner at (81, 501).
  const float side = 0.85f * 1080;
  expectRect(worldBox(menu->varPanel), engine::Rect((1080 - side) / 2, (1920 - side) / 2, side, side));
  // The ad position has to follow the panel after the turn, not keep the place it had at opening.
  EXPECT_EQ(menu->gmGetAdPosition(), menu->varPanel->position());
}

// Without an engine there are no numbers to show, so create gives null instead of a menu.
TEST_F(VictoryMenu, NeedsAnEngine) { EXPECT_EQ(vitoriaMenu::create(&ui_.receiver, nullptr), nullptr); }

// --- pictures -------------------------------------------------------------------

TEST(VictoryMenuPictures, DrawTheSquareInTheMiddleOfEveryScreenShape) {
  for (const testsupport::NamedScreenShape& shape : testsupport::kNamedScreenShapes) {
    SCOPED_TRACE(shape.name);
    // The sheet size follows the longer side: 640 x 480 takes 1024, 960 x 540 takes 2048.
    const int tier = std::max(shape.width, shape.height) > 720 ? 2048 : 1024;
    UiFixture ui(shape.width, shape.height, tier);
    if (!ui.fx().ready()) GTEST_SKIP() << "no software renderer";
    ASSERT_TRUE(ui.sheetsLoaded());
    ASSERT_TRUE(loadInterfaceSheet(tier));
    // Written before the menu is created, so that the picture shows these records.
    engine::Settings::instance()->setDoubleForKey("varMaxPartidas", 7);
    engine::Settings::instance()->setDoubleForKey("varMaxPontos0", 18240);
    pmdEngine engine;
    engine.partidas = 7;
    engine.pontosAcumulados = 6150;
    vitoriaMenu* menu = vitoriaMenu::create(&ui.receiver, &engine);
    ASSERT_NE(menu, nullptr);
    ui.scene()->addChild(menu, 100);
    ui.advance(0.1f);

    const engine::Image shot = ui.fx().screenshot();
    keep(shot, std::string("victory-") + shape.name + ".png");
    // A corner outside the panel gives the background colour for finding the panel's span.
    const Pixel dimmed = pixelAt(shot, 1, 1);
    const engine::Rect panel = worldBox(menu->varPanel);
    // A row through the panel's empty lower part: the grey square, centred.
    const auto [first, last] = testsupport::rowSpan(shot, int(panel.minY() + 0.25f * panel.size.height), dimmed, true);
    EXPECT_NEAR(first, panel.minX(), 1.5f);
    EXPECT_NEAR(last + 1, panel.maxX(), 1.5f);
    // Compares the free pixels on the left with those on the right. At 640 x 480 the side is 408,
    // so the row runs from 116 to 523 and leaves 116 on each side.
    EXPECT_NEAR(first, shape.width - 1 - last, 1.5f);
  }
}

}  // namespace

// perdeuMenu on a headless scene with the baked sheets: the panel on every
// screen, the three columns of values, records and buttons, the codes, the
// record fallback and the localized count formats. Set PYRAMID_MENU_SHOT_DIR
// to keep the pictures of every screen shape as PNG files.
#include "Classes/perdeuMenu.h"

#include "Classes/pmdEngine.h"
#include "tests/support/EndMenuFixture.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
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

// Expected texts are looked up by key instead of written out, so the tests do not depend on the
// loaded language.
std::string text(const char* key) { return vwLocalizedStringS(key, key); }

// The localized format of key with its number, as the player reads it.
std::string counted(const char* key, long value) {
  // Puts the number in place of the first %ld, three characters long: "%ld games" with 3 gives "3
  // games". A text without one comes back as it is. This is worked out apart from formatCount, so
  // the menu is not checked against itself.
  std::string format = text(key);
  const size_t at = format.find("%ld");
  return at == std::string::npos ? format : format.replace(at, 3, std::to_string(value));
}

// The decorative sprite on the panel showing that frame.
const engine::Sprite* decoration(const perdeuMenu* menu, const char* frame) {
  // Matches by the frame object from the cache, not by name, and looks only at the panel's direct
  // children; those that are not sprites drop out through the failed cast.
  const auto wanted = engine::SpriteFrameCache::instance().spriteFrameByName(frame);
  for (const engine::Node* child : menu->varPanel->children()) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
    if (sprite && sprite->spriteFrame() == wanted) return sprite;
  }
  return nullptr;
}

// Runs each test with a fixed game. The four numbers differ from one another, so a label showing
// the wrong one is noticed; level 1 makes the run record come from varMaxPontos0.
class LossMenu : public testsupport::EndMenuFixture<perdeuMenu> {
 protected:
  void SetUp() override {
    EndMenuFixture::SetUp();
    engine_.level = 1;
    engine_.partidas = 3;
    engine_.pontos = 410;
    engine_.pontosAcumulados = 2260;
  }
};

TEST_F(LossMenu, IsASquareOfTheShorterSideCentredOnEveryScreen) {
  for (const engine::Size screen : testsupport::kEveryScreenShape) {
    SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
    ui_.fx().setVisibleSize(screen.width, screen.height);
    perdeuMenu* menu = open();
    // Portrait: 0.85 of the width; landscape: of the height.
    const float side = 0.85f * std::min(screen.width, screen.height);
    // On a 480 x 320 screen the side is 0.85 * 320 = 272 and the corner lies at (104, 24); on 1080
    // x 1920 they are 918 and (81, 501).
    const engine::Rect panel((screen.width - side) / 2, (screen.height - side) / 2, side, side);
    const engine::Rect box = worldBox(menu->varPanel);
    EXPECT_NEAR(box.origin.x, panel.origin.x, 0.05f);
    EXPECT_NEAR(box.origin.y, panel.origin.y, 0.05f);
    EXPECT_NEAR(box.size.width, side, 0.05f);
    EXPECT_NEAR(box.size.height, side, 0.05f);
    EXPECT_EQ(menu->gmGetAdPosition(), menu->varPanel->position());
    // The title bar across the top 8 %, the title inside it.
    const engine::Rect bar = menu->varTitleBar->boundingBox();
    EXPECT_NEAR(bar.minY(), 0.92f * side, 0.05f);
    EXPECT_NEAR(bar.size.height, 0.08f * side, 0.05f);
    EXPECT_EQ(menu->varTitle->string(), text("voceperdeu"));
    EXPECT_TRUE(inside(worldBox(menu->varTitle), worldBox(menu->varTitleBar)));
    // Every text stays on the panel, under the title bar.
    const engine::Rect body(box.origin, engine::Size(side, 0.92f * side));
    for (const vwLabel* label : {menu->varGamePoints, menu->varGameRecord, menu->varRunPoints, menu->varRunRecord,
                                 menu->varGameCount, menu->varGameCountRecord}) {
      ASSERT_NE(label, nullptr);
      EXPECT_TRUE(inside(worldBox(label), body)) << label->string();
    }
    // Each pass opens another menu, so this one leaves the scene first.
    menu->removeFromParentAndCleanup(true);
  }
}

TEST_F(LossMenu, StandsEachValueAndItsRecordOverItsButton) {
  store("varMaxPartidaPontos", 980);
  store("varMaxPartidas", 14);
  store("varMaxPontos0", 5120);
  perdeuMenu* menu = open();
  // The panel is square, so its width also scales the heights and vertical positions below.
  const float w = menu->varPanel->contentSize().width;
  struct Column {
    const vwButton* button;
    float x;
    int code;
    const char* key;
    const vwLabel* record;
    std::string recordText;
    const vwLabel* value;
    std::string valueText;
    const char* decoration;
  };
  // The columns sit at 5/6, 1/2 and 1/6 of the width, listed from right to left. The stored
  // records and the game's numbers all differ, so swapped labels fail.
  const Column columns[] = {
      {menu->varNewGameButton, 0.833333f, 21202, "novojogo", menu->varGameCountRecord, "★14", menu->varGameCount,
       counted("partidasF", 3), "loser_star.png"},
      {menu->varRestartButton, 0.5f, 21203, "reiniciar", menu->varRunRecord, "★5120", menu->varRunPoints,
       counted("pontuacaoF", 2260), "loser_star2.png"},
      {menu->varUndoButton, 0.16667f, 21204, "VOLTARC", menu->varGameRecord, "★980", menu->varGamePoints,
       counted("pontosF", 410), "loser_spades.png"},
  };
  for (const Column& column : columns) {
    SCOPED_TRACE(column.key);
    const engine::Rect button = column.button->boundingBox();
    EXPECT_EQ(column.button->tag(), column.code);
    EXPECT_EQ(column.button->varLabel->string(), text(column.key));
    EXPECT_NEAR(button.midX(), column.x * w, 0.05f);
    EXPECT_NEAR(button.minY(), 0.52f * w, 0.05f);
    EXPECT_NEAR(button.size.width, 0.3f * w, 0.05f);
    EXPECT_NEAR(button.size.height, 0.1f * w, 0.05f);

    EXPECT_EQ(column.record->string(), column.recordText);
    EXPECT_EQ(column.value->string(), column.valueText);
    const engine::Rect record = column.record->boundingBox();
    const engine::Rect value = column.value->boundingBox();
    EXPECT_NEAR(record.midX(), button.midX(), 0.05f);
    // Upwards from the button, which ends at 0.52 + 0.1 = 0.62 of the width, comes a gap of 0.02,
    // then the record from 0.64, then the value directly on top of the record.
    EXPECT_NEAR(record.minY(), button.maxY() + 0.02f * w, 0.05f);
    EXPECT_NEAR(value.midX(), button.midX(), 0.05f);
    EXPECT_NEAR(value.minY(), record.maxY(), 0.05f);

    const engine::Sprite* sprite = decoration(menu, column.decoration);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(sprite->position().x, button.midX(), 0.05f);
    EXPECT_NEAR(sprite->position().y, 0.85f * w, 0.05f);
    EXPECT_NEAR(sprite->boundingBox().size.width, 0.1f * w, 0.05f);
  }

  // One caption size for the three buttons; the values share the count's size.
  const float caption = menu->varNewGameButton->mGetFontSize();
  EXPECT_EQ(menu->varRestartButton->mGetFontSize(), caption);
  EXPECT_EQ(menu->varUndoButton->mGetFontSize(), caption);
  const float common = menu->varGameCount->ttfConfig().fontSize;
  EXPECT_EQ(menu->varGamePoints->ttfConfig().fontSize, common);
  // The run's points may be written larger than the other two values but not smaller. All three
  // records take 0.6 of this size, even those that belong to the smaller values.
  const float grown = menu->varRunPoints->ttfConfig().fontSize;
  EXPECT_GE(grown, common);
  for (const vwLabel* record : {menu->varGameRecord, menu->varRunRecord, menu->varGameCountRecord}) {
    EXPECT_FLOAT_EQ(record->ttfConfig().fontSize, 0.6f * grown);
    EXPECT_EQ(record->textColor(), (engine::Color4B{255, 255, 0, 255}));
  }
}

TEST_F(LossMenu, ShowsTheGamesPointsWhenNoGameRecordIsStored) {
  perdeuMenu* menu = open();
  // With no stored game record the game's own 410 points stand in; the other two records have no
  // such fallback and show 0.
  EXPECT_EQ(menu->varGameRecord->string(), "★410");
  EXPECT_EQ(menu->varGameCountRecord->string(), "★0");
  EXPECT_EQ(menu->varRunRecord->string(), "★0");
}

TEST_F(LossMenu, ReadsTheRecordOfTheGamesLevel) {
  // The record keys count from 0 while levels count from 1, so level 3 reads varMaxPontos2. The
  // value under varMaxPontos0 is there to catch a menu that ignores the level.
  store("varMaxPontos0", 100);
  store("varMaxPontos2", 7300);
  engine_.level = 3;
  EXPECT_EQ(open()->varRunRecord->string(), "★7300");
}

TEST_F(LossMenu, WritesTheFirstGameWithNoPoints) {
  engine_.partidas = 1;
  engine_.pontos = 0;
  engine_.pontosAcumulados = 0;
  perdeuMenu* menu = open();
  EXPECT_EQ(menu->varGameCount->string(), counted("partidasF", 1));
  EXPECT_EQ(menu->varGamePoints->string(), counted("pontosF", 0));
  EXPECT_EQ(menu->varRunPoints->string(), counted("pontuacaoF", 0));
  EXPECT_EQ(menu->varGameRecord->string(), "★0");
}

TEST_F(LossMenu, ActsOnlyOnItsThreeButtons) {
  perdeuMenu* menu = open();
  ui_.tap(middleOf(menu->varUndoButton));
  ui_.tap(middleOf(menu->varRestartButton));
  ui_.tap(middleOf(menu->varNewGameButton));
  const engine::Rect panel = worldBox(menu->varPanel);
  ui_.tap({panel.midX(), panel.minY() + 0.2f * panel.size.height});  // the panel's background
  ui_.tap({2, 2});                                                   // off the panel
  // The whole list is compared, so a lost, doubled or reordered code fails. Both taps beside the
  // buttons are reported as 15001, whether on the panel or off it.
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{21204, 21203, 21202, 15001, 15001}));
}

TEST_F(LossMenu, IsCentredAgainAfterARotation) {
  perdeuMenu* menu = open();
  ui_.fx().setVisibleSize(1080, 1920);
  // The menu lays itself out again in answer to this event, so it is sent after the new size is in
  // place.
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(menu->contentSize(), engine::Size(1080, 1920));
  const float side = 0.85f * 1080;
  EXPECT_EQ(menu->varPanel->position(), engine::Vec2((1080 - side) / 2, (1920 - side) / 2));
  EXPECT_EQ(menu->gmGetAdPosition(), menu->varPanel->position());
}

// Without an engine there are no points to show, and create() returns null rather than a menu.
TEST_F(LossMenu, NeedsAnEngine) { EXPECT_EQ(perdeuMenu::create(&ui_.receiver, nullptr), nullptr); }

// The formats are localized texts, and one with a wrong or extra placeholder would make a
// printf-style call read arguments it was never given. One %d or %ld is accepted and %% counts as
// a plain percent sign; the other cases here, a lone % at the end included, give nullopt.
TEST(LossMenuCounts, TakeOnlyFormatsWithOneNumber) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"partidas\n%ld", "partidas\n42"},
      {"%ld games", "42 games"},
      {"jogos: %d", "jogos: 42"},
      {"100%% in %ld", "100% in 42"},
      {"partidasF", std::nullopt},  // a missing key comes back as itself
      {"%s", std::nullopt},
      {"%ld and %ld", std::nullopt},
      {"%n%ld", std::nullopt},
      {"%ld%", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [format, expected] : cases) {
    SCOPED_TRACE(format);
    EXPECT_EQ(perdeuMenu::formatCount(format, 42), expected);
  }
  EXPECT_EQ(perdeuMenu::formatCount("%ld", -7), "-7");
}

// --- pictures -------------------------------------------------------------------

TEST(LossMenuPictures, DrawTheGreySquareInTheMiddleOfEveryScreenShape) {
  const Pixel grey{74, 74, 74};
  for (const testsupport::NamedScreenShape& shape : testsupport::kNamedScreenShapes) {
    SCOPED_TRACE(shape.name);
    // The longer side picks the sheet size: 720 still takes 1024, 721 takes 2048.
    const int tier = std::max(shape.width, shape.height) > 720 ? 2048 : 1024;
    UiFixture ui(shape.width, shape.height, tier);
    // The skip ends the whole test, not just this shape.
    if (!ui.fx().ready()) GTEST_SKIP() << "no software renderer";
    ASSERT_TRUE(ui.sheetsLoaded());
    ASSERT_TRUE(loadInterfaceSheet(tier));
    engine::Settings::instance()->setDoubleForKey("varMaxPartidas", 9);
    engine::Settings::instance()->setDoubleForKey("varMaxPontos0", 18240);
    pmdEngine engine;
    engine.partidas = 4;
    engine.pontos = 512;
    engine.pontosAcumulados = 6150;
    perdeuMenu* menu = perdeuMenu::create(&ui.receiver, &engine);
    ASSERT_NE(menu, nullptr);
    ui.scene()->addChild(menu, 100);
    ui.advance(0.1f);

    const engine::Image shot = ui.fx().screenshot();
    // Handed over before the checks, so a failing shape can leave its picture too.
    keep(shot, std::string("loss-") + shape.name + ".png");
    const engine::Rect panel = worldBox(menu->varPanel);
    // A row through the empty lower part: grey from edge to edge of the panel, centred.
    const int y = int(panel.minY() + 0.25f * panel.size.height);
    const auto [first, last] = testsupport::rowSpan(shot, y, grey);
    EXPECT_NEAR(first, panel.minX(), 1.5f);
    // The span's end is the index of the final grey pixel, so the panel's edge is one further. On
    // a 480 x 320 screen: first 104, last 375, edge 376, and equal margins of 104 and 480 - 1 -
    // 375 = 104. The 1.5 pixels allow for edges that fall between pixels.
    EXPECT_NEAR(last + 1, panel.maxX(), 1.5f);
    EXPECT_NEAR(first, shape.width - 1 - last, 1.5f);
  }
}

}  // namespace

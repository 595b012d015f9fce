// The table layout for the four screen shapes, both orientations and both
// arrangements: the key positions against values worked out by hand from
// the layout's fractions, repeatability, and everything staying on screen.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include "Classes/pmdEngine.h"
#include "cardsLib/vkCardsController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/HeadlessFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Point {
  float x;
  float y;
};

// One screen, orientation and arrangement with its expected positions
// (origins of cards and piles; centres of landscape toolbar buttons,
// origins of portrait ones; anchor points of the rest).
struct LayoutCase {
  int width;
  int height;
  // Arrangement: 1 is right-handed, 2 left-handed. A mirrored pile's x is width - card width - x:
  // at 1024 x 768 the stock moves from 916.48 to 1024 - 96 - 916.48 = 11.52. On the wider
  // landscape screens the pyramid has the same place in both arrangements, so its columns do not
  // change there.
  int organizacao;
  // Height follows width by orientation: 1.2 times in landscape (96 gives 115.2) and 1.6 times in
  // portrait (87.771 gives 140.434).
  Point card;  // width, height
  Point apex;
  // Slots are numbered row by row from the apex, so the seventh row runs from slot 21 to slot 27;
  // these two corners and the apex fix the outline of the pyramid.
  Point baseFirst;
  Point baseLast;
  // In landscape the three piles share an x and stack upwards (122.88, 261.12, 399.36 at 1024 x
  // 768, steps of 1.2 card heights); in portrait they share a y and lie side by side.
  Point stock;
  Point waste1;
  Point waste2;
  Point toolbarButton;  // width, height
  // Mirroring depends on what the position means. A landscape centre mirrors as width - x (1024 -
  // 560.23 = 463.77), while a portrait origin also takes off the button's width (768 - 184.32 -
  // 384 = 199.68).
  Point newGame;
  Point hint;
  Point games;
  Point badge;
  // One number serves for width and height, as the badge is checked to be square.
  float badgeSide;
  Point totalPoints;  // the value rows hold values at the captions' size: their ys follow the fonts
  Point gameRecord;
  Point gain;
  Point hintLabel;
};

// 4:3, 3:2, 16:9 and 2:1 at 1024 x 768, 1440 x 960, 1920 x 1080 and
// 2340 x 1080, each landscape then portrait, right- then left-handed.
const LayoutCase kCases[] = {
    {1024, 768, 1, {96.000f, 115.200f}, {410.240f, 606.720f}, {87.680f, 122.880f}, {732.800f, 122.880f}, {916.480f, 122.880f}, {916.480f, 261.120f}, {916.480f, 399.360f}, {203.981f, 61.440f}, {560.230f, 61.440f}, {152.269f, 61.440f}, {968.008f, 662.661f}, {71.680f, 696.320f}, 143.360f, {20.480f, 537.192f}, {20.480f, 367.064f}, {208.640f, 526.080f}, {765.120f, 526.080f}},
    {1024, 768, 2, {96.000f, 115.200f}, {517.760f, 606.720f}, {195.200f, 122.880f}, {840.320f, 122.880f}, {11.520f, 122.880f}, {11.520f, 261.120f}, {11.520f, 399.360f}, {203.981f, 61.440f}, {463.770f, 61.440f}, {871.731f, 61.440f}, {55.992f, 662.661f}, {952.320f, 696.320f}, 143.360f, {1003.520f, 537.192f}, {1003.520f, 367.064f}, {815.360f, 526.080f}, {247.360f, 526.080f}},
    {768, 1024, 1, {87.771f, 140.434f}, {340.114f, 760.686f}, {30.720f, 339.383f}, {649.509f, 339.383f}, {649.509f, 156.672f}, {443.246f, 156.672f}, {340.114f, 156.672f}, {184.320f, 110.592f}, {384.000f, 23.040f}, {15.360f, 23.040f}, {717.128f, 918.661f}, {71.680f, 952.320f}, 143.360f, {15.360f, 794.472f}, {15.360f, 623.064f}, {195.291f, 788.773f}, {623.726f, 788.773f}},
    {768, 1024, 2, {87.771f, 140.434f}, {340.114f, 760.686f}, {30.720f, 339.383f}, {649.509f, 339.383f}, {30.720f, 156.672f}, {236.983f, 156.672f}, {340.114f, 156.672f}, {184.320f, 110.592f}, {199.680f, 23.040f}, {568.320f, 23.040f}, {50.872f, 918.661f}, {696.320f, 952.320f}, 143.360f, {752.640f, 794.472f}, {752.640f, 623.064f}, {572.709f, 788.773f}, {144.274f, 788.773f}},
    {1440, 960, 1, {134.400f, 161.280f}, {652.800f, 779.520f}, {209.280f, 150.528f}, {1096.320f, 150.528f}, {1292.160f, 150.528f}, {1292.160f, 340.608f}, {1292.160f, 530.688f}, {286.848f, 86.400f}, {863.424f, 62.400f}, {289.728f, 62.400f}, {1355.712f, 795.408f}, {129.600f, 830.400f}, 259.200f, {28.800f, 556.788f}, {28.800f, 285.276f}, {377.280f, 682.752f}, {1113.600f, 682.752f}},
    {1440, 960, 2, {134.400f, 161.280f}, {652.800f, 779.520f}, {209.280f, 150.528f}, {1096.320f, 150.528f}, {13.440f, 150.528f}, {13.440f, 340.608f}, {13.440f, 530.688f}, {286.848f, 86.400f}, {576.576f, 62.400f}, {1150.272f, 62.400f}, {84.288f, 795.408f}, {1310.400f, 830.400f}, 259.200f, {1411.200f, 556.788f}, {1411.200f, 285.276f}, {1062.720f, 682.752f}, {312.960f, 682.752f}},
    {960, 1440, 1, {123.429f, 197.486f}, {418.286f, 1040.914f}, {12.000f, 448.457f}, {824.571f, 448.457f}, {824.571f, 208.800f}, {553.714f, 208.800f}, {418.286f, 208.800f}, {230.400f, 138.240f}, {480.000f, 0.000f}, {19.200f, 0.000f}, {885.312f, 1275.408f}, {129.600f, 1310.400f}, 259.200f, {19.200f, 1077.204f}, {19.200f, 847.308f}, {726.171f, 1179.154f}, {784.714f, 1080.411f}},
    {960, 1440, 2, {123.429f, 197.486f}, {418.286f, 1040.914f}, {12.000f, 448.457f}, {824.571f, 448.457f}, {12.000f, 208.800f}, {282.857f, 208.800f}, {418.286f, 208.800f}, {230.400f, 138.240f}, {249.600f, 0.000f}, {710.400f, 0.000f}, {74.688f, 1275.408f}, {830.400f, 1310.400f}, 259.200f, {940.800f, 1077.204f}, {940.800f, 847.308f}, {233.829f, 1179.154f}, {175.286f, 1080.411f}},
    {1920, 1080, 1, {163.200f, 195.840f}, {878.400f, 873.360f}, {303.120f, 168.336f}, {1453.680f, 168.336f}, {1728.240f, 168.336f}, {1728.240f, 396.576f}, {1728.240f, 624.816f}, {376.488f, 113.400f}, {1148.244f, 78.300f}, {395.268f, 78.300f}, {1819.176f, 894.834f}, {134.400f, 945.600f}, 268.800f, {38.400f, 655.060f}, {38.400f, 339.820f}, {513.240f, 775.440f}, {1480.800f, 775.440f}},
    {1920, 1080, 2, {163.200f, 195.840f}, {878.400f, 873.360f}, {303.120f, 168.336f}, {1453.680f, 168.336f}, {28.560f, 168.336f}, {28.560f, 396.576f}, {28.560f, 624.816f}, {376.488f, 113.400f}, {771.756f, 78.300f}, {1524.732f, 78.300f}, {100.824f, 894.834f}, {1785.600f, 945.600f}, 268.800f, {1881.600f, 655.060f}, {1881.600f, 339.820f}, {1406.760f, 775.440f}, {410.640f, 775.440f}},
    {1080, 1920, 1, {129.600f, 207.360f}, {475.200f, 1328.640f}, {21.600f, 582.144f}, {928.800f, 582.144f}, {928.800f, 249.600f}, {626.400f, 249.600f}, {475.200f, 249.600f}, {259.200f, 155.520f}, {540.000f, 0.000f}, {21.600f, 0.000f}, {995.976f, 1734.834f}, {134.400f, 1785.600f}, 268.800f, {21.600f, 1490.260f}, {21.600f, 1172.620f}, {263.520f, 1349.376f}, {880.200f, 1349.376f}},
    {1080, 1920, 2, {129.600f, 207.360f}, {475.200f, 1328.640f}, {21.600f, 582.144f}, {928.800f, 582.144f}, {21.600f, 249.600f}, {324.000f, 249.600f}, {475.200f, 249.600f}, {259.200f, 155.520f}, {280.800f, 0.000f}, {799.200f, 0.000f}, {84.024f, 1734.834f}, {945.600f, 1785.600f}, 268.800f, {1058.400f, 1490.260f}, {1058.400f, 1172.620f}, {803.520f, 1349.376f}, {199.800f, 1349.376f}},
    {2340, 1080, 1, {163.800f, 196.560f}, {1088.100f, 860.040f}, {510.705f, 152.424f}, {1665.495f, 152.424f}, {2129.400f, 152.424f}, {2129.400f, 381.384f}, {2129.400f, 610.344f}, {376.488f, 113.400f}, {1358.244f, 56.700f}, {605.268f, 56.700f}, {2168.352f, 894.834f}, {163.800f, 916.200f}, 327.600f, {46.800f, 564.657f}, {46.800f, 200.114f}, {721.597f, 761.760f}, {1786.882f, 761.760f}},
    {2340, 1080, 2, {163.800f, 196.560f}, {1088.100f, 860.040f}, {510.705f, 152.424f}, {1665.495f, 152.424f}, {0.000f, 152.424f}, {0.000f, 381.384f}, {0.000f, 610.344f}, {376.488f, 113.400f}, {981.756f, 56.700f}, {1734.732f, 56.700f}, {124.848f, 894.834f}, {2176.200f, 916.200f}, 327.600f, {2293.200f, 564.657f}, {2293.200f, 200.114f}, {1618.403f, 761.760f}, {529.717f, 761.760f}},
    {1080, 2340, 1, {138.857f, 222.171f}, {470.571f, 1649.829f}, {21.600f, 716.709f}, {919.543f, 716.709f}, {919.543f, 339.300f}, {620.229f, 339.300f}, {470.571f, 339.300f}, {259.200f, 155.520f}, {540.000f, 0.000f}, {21.600f, 0.000f}, {950.400f, 2154.834f}, {163.800f, 2176.200f}, 327.600f, {43.200f, 1815.770f}, {43.200f, 1425.740f}, {540.000f, 2223.000f}, {882.129f, 1649.829f}},
    {1080, 2340, 2, {138.857f, 222.171f}, {470.571f, 1649.829f}, {21.600f, 716.709f}, {919.543f, 716.709f}, {21.600f, 339.300f}, {320.914f, 339.300f}, {470.571f, 339.300f}, {259.200f, 155.520f}, {280.800f, 0.000f}, {799.200f, 0.000f}, {129.600f, 2154.834f}, {945.684f, 2176.200f}, 327.600f, {1036.800f, 1815.770f}, {1036.800f, 1425.740f}, {540.000f, 2223.000f}, {197.871f, 1649.829f}},
};

// Screens beyond the four shapes (ultra-wide monitors, tall phones, a window
// dragged long), checked only for keeping everything on screen and apart.
struct Shape {
  int width;
  int height;
  int organizacao;
};
// These have no hand-worked positions. They include a square and sizes close to it on both sides,
// where a layout chosen by comparing width with height is near its switch.
constexpr Shape kFarShapes[] = {{2560, 1080, 1}, {3440, 1440, 2}, {1800, 600, 1},  {1080, 2560, 1},
                                {1080, 2560, 2}, {600, 1800, 1},  {1000, 1000, 1}, {1000, 1000, 2},
                                {900, 1000, 1},  {1050, 1000, 1}, {1100, 1000, 2}, {1300, 1000, 2}};

// Joins the 16 worked cases and the 12 far shapes into one list, so that the on-screen and overlap
// tests run over 28 layouts.
std::vector<LayoutCase> everyShape() {
  std::vector<LayoutCase> shapes(std::begin(kCases), std::end(kCases));
  for (const Shape& far : kFarShapes) {
    // Value initialisation leaves the expected positions at zero. A test that walks this list may
    // therefore read just the width, height and arrangement, never the positions.
    LayoutCase shape{};
    shape.width = far.width;
    shape.height = far.height;
    shape.organizacao = far.organizacao;
    shapes.push_back(shape);
  }
  return shapes;
}

// Gives a text such as "1024x768 org 1", which SCOPED_TRACE adds to a failure inside a loop over
// cases; without it the message would not tell which screen failed.
std::string nameOf(const LayoutCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " org " + std::to_string(c.organizacao);
}

// Sub-point agreement: the expected values are rounded to 0.001.
constexpr float kTolerance = 0.01f;

// Checks both axes with non-fatal expectations, so one run reports x and y together and goes on to
// the remaining positions of the case.
void expectAt(engine::Vec2 actual, Point expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// Never launched: it only makes the localized texts available.
class IdleApplication : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return false; }
};

// Builds one real table on a headless screen and lets a test lay it out again and again. The
// constructor makes the scene, complete() confirms that the nodes exist, and layOut() applies a
// case, after which the test reads the table's rectangles and nodes directly. Since the same table
// serves all cases of a test, a size or arrangement left over from the last case must be
// overwritten by the next one.
class TableLayout : public testing::Test {
 protected:
  TableLayout() {
    // Holds back what the scene prints while it is built; the capture lasts to the end of the
    // constructor.
    testsupport::CaptureStdout quiet;
    scene_ = mainScene::createScene();
    fx_.director().runWithScene(scene_);
    // The table is the scene's first child. With no scene, no children or a child of another type
    // the pointer stays null, which complete() reports, so a test stops at its first assertion and
    // does not dereference it.
    table_ = scene_ && !scene_->children().empty() ? dynamic_cast<mainScene*>(scene_->children().front()) : nullptr;
    fx_.advance(0.0f);
  }

  // The screen of the case and its arrangement, then one layout.
  void layOut(const LayoutCase& c) {
    // Size and arrangement go in before msDoLayout, because the positions to be checked are those
    // computed from them. The fixture starts at 480 x 320, which is none of the cases.
    fx_.setVisibleSize(static_cast<float>(c.width), static_cast<float>(c.height));
    table_->organizacao = c.organizacao;
    testsupport::CaptureStdout quiet;
    // Called directly, so the rectangles can be read at once with no time passing. The card
    // sprites are a different matter: they move in a scheduled redraw, which needs fx_ to advance.
    table_->msDoLayout(0.0f);
  }

  // Every node the layout places exists (the resources were found).
  [[nodiscard]] bool complete() const {
    // Tested first, since the lines below read members through table_.
    if (!table_ || !table_->engine) return false;
    // The common base type lets buttons, labels, sprites and cards go through one null check. A
    // new node that these tests read belongs in this list, or its absence would show up as a crash
    // and not as a failed assertion.
    std::vector<const engine::Node*> nodes{table_->btnGames, table_->btnMenu, table_->btnRanking, table_->btnStock,
                                           table_->badgeSprite, table_->badgeCountLabel, table_->gainLabel,
                                           table_->hintLabel, table_->stockPlaceholder, table_->waste1Placeholder,
                                           table_->waste2Placeholder, table_->removedPlaceholder};
    for (const vwButton* button : toolbar()) nodes.push_back(button);
    for (const vwLabel* label : scoreLabels()) nodes.push_back(label);
    for (const vkCardsController* card : table_->slotPlaceholders) nodes.push_back(card);
    for (const vkCardsController* card : table_->varDeck) nodes.push_back(card);
    for (const engine::Node* node : nodes) {
      if (!node) return false;
    }
    // Needed besides the null check: an empty or short deck adds few or no pointers to the list
    // and would pass the loop above.
    return table_->varDeck.size() == 52;
  }

  // The landscape four come first, then the portrait four, whether visible or not. The order must
  // stay fixed, as the repeat-layout test matches buttons by index between two calls.
  [[nodiscard]] std::vector<vwButton*> toolbar() const {
    return {table_->btnNewLandscape, table_->btnUndoLandscape, table_->btnHintLandscape,
            table_->btnDayNightLandscape, table_->btnNewPortrait, table_->btnUndoPortrait,
            table_->btnHintPortrait, table_->btnDayNightPortrait};
  }
  // Captions and values of the score column in a fixed order, again matched by index between two
  // calls.
  [[nodiscard]] std::vector<vwLabel*> scoreLabels() const {
    return {table_->totalPointsCaption, table_->totalPointsLabel, table_->levelRecordLabel,
            table_->gamePointsCaption, table_->gamePointsLabel, table_->gameRecordLabel};
  }

  // Declared ahead of fx_ so that it is constructed first and destroyed last; the localized texts
  // are then there when the constructor's body creates the scene.
  IdleApplication application_;
  testsupport::HeadlessFixture fx_{480, 320};
  // Plain pointers that the fixture does not delete; the scene is handed to the director in the
  // constructor.
  engine::Scene* scene_ = nullptr;
  mainScene* table_ = nullptr;
};

// Compares the positions with the table within kTolerance, then checks the rows between the given
// corners by their spacing, so the 25 slots without an expected value are covered too.
TEST_F(TableLayout, EveryShapeOrientationAndArrangementFollowsItsFractions) {
  ASSERT_TRUE(complete());
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(nameOf(c));
    layOut(c);
    const bool landscape = c.width > c.height;
    EXPECT_NEAR(table_->varCardSize.width, c.card.x, kTolerance);
    EXPECT_NEAR(table_->varCardSize.height, c.card.y, kTolerance);
    expectAt(table_->pyramidRects[0].origin, c.apex, "apex");
    expectAt(table_->pyramidRects[21].origin, c.baseFirst, "first base card");
    expectAt(table_->pyramidRects[27].origin, c.baseLast, "last base card");
    expectAt(table_->stockRect.origin, c.stock, "stock");
    expectAt(table_->waste1Rect.origin, c.waste1, "waste 1");
    expectAt(table_->waste2Rect.origin, c.waste2, "waste 2");
    // The sizes are compared exactly, not within the tolerance: a pile must have the very card
    // size that the layout settled on.
    for (const engine::Rect* pile : {&table_->stockRect, &table_->waste1Rect, &table_->waste2Rect}) {
      EXPECT_EQ(pile->size, table_->varCardSize);
    }
    // The removed spot is level with the apex and starts at the top edge. On 1024 x 768 its origin
    // is (410.24, 768), so a card parked there lies wholly above the visible area.
    expectAt(table_->removedRect.origin, {c.apex.x, static_cast<float>(c.height)}, "removed spot");

    // Each row one step below the last, cards W + gap apart.
    for (int row = 1; row < mainScene::kRowCount; ++row) {
      // Row r holds r + 1 cards and begins at slot r(r + 1) / 2. For the base, row 6, that gives
      // first = 21 and above = 15.
      const int first = row * (row + 1) / 2;
      const int above = (row - 1) * row / 2;
      // The y axis points up, so the row above has the larger y. At 1024 x 768 apex and base are
      // 606.72 - 122.88 = 483.84 apart; over six steps that is 80.64, or 0.7 of the card height
      // 115.2.
      EXPECT_NEAR(table_->pyramidRects[above].origin.y - table_->pyramidRects[first].origin.y,
                  c.card.y * table_->rowStepFactor, kTolerance);
      for (int i = 1; i <= row; ++i) {
        // The gap is read from the table, while the corners come from the case, so the two must
        // agree. At 1024 x 768 the base spans 732.80 - 87.68 = 645.12, six steps of 107.52, which
        // is a card of 96 and a gap of 11.52.
        EXPECT_NEAR(table_->pyramidRects[first + i].origin.x - table_->pyramidRects[first + i - 1].origin.x,
                    c.card.x + table_->cardGap, kTolerance);
      }
    }

    // Both toolbars exist at the same time; the expected values describe the one that belongs to
    // the orientation, so the pointer is picked before comparing.
    vwButton* newGame = landscape ? table_->btnNewLandscape : table_->btnNewPortrait;
    vwButton* hint = landscape ? table_->btnHintLandscape : table_->btnHintPortrait;
    ASSERT_NE(newGame, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_NEAR(newGame->contentSize().width, c.toolbarButton.x, kTolerance);
    EXPECT_NEAR(newGame->contentSize().height, c.toolbarButton.y, kTolerance);
    expectAt(newGame->position(), c.newGame, "new game button");
    expectAt(hint->position(), c.hint, "hint button");
    ASSERT_NE(table_->btnGames, nullptr);
    expectAt(table_->btnGames->position(), c.games, "games button");

    ASSERT_NE(table_->badgeSprite, nullptr);
    expectAt(table_->badgeSprite->position(), c.badge, "badge");
    EXPECT_NEAR(table_->badgeSprite->boundingBox().size.width, c.badgeSide, kTolerance);
    EXPECT_NEAR(table_->badgeSprite->boundingBox().size.height, c.badgeSide, kTolerance);
    expectAt(table_->totalPointsLabel->position(), c.totalPoints, "total points");
    expectAt(table_->gameRecordLabel->position(), c.gameRecord, "game record");
    // The anchor decides which way a number grows as it gets longer. Left-handed labels hang from
    // their right end near the right edge (x = 1003.52 of 1024) and grow inwards; right-handed
    // ones start at 20.48 and grow to the right.
    EXPECT_EQ(table_->totalPointsLabel->anchorPoint().x, c.organizacao == 2 ? 1.0f : 0.0f);
    expectAt(table_->gainLabel->position(), c.gain, "gain");
    expectAt(table_->hintLabel->position(), c.hintLabel, "hint label");

    ASSERT_NE(table_->btnStock, nullptr);
    // The button must cover the first stock card exactly, or a tap on the visible card could miss
    // it; hence the exact comparison of origin and size, and the check of its drawing order.
    EXPECT_EQ(table_->btnStock->position(), table_->stockRect.origin);
    EXPECT_EQ(table_->btnStock->contentSize(), table_->varCardSize);
    EXPECT_EQ(table_->btnStock->localZOrder(), mainScene::kStockButtonZOrder);
  }
}

// Layout must not feed on its own result. If a size, scale or font were derived from the value
// left by the previous call, the table would drift a little with every change of screen.
TEST_F(TableLayout, ASecondLayoutGivesTheSameRectangles) {
  ASSERT_TRUE(complete());
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(nameOf(c));
    layOut(c);
    // A copy, not a reference: the second layout writes into the same member, and a reference
    // would compare it with itself.
    const auto pyramid = table_->pyramidRects;
    const std::array<engine::Rect, 4> piles{table_->stockRect, table_->waste1Rect, table_->waste2Rect,
                                            table_->removedRect};
    std::vector<engine::Rect> buttons;
    for (vwButton* button : toolbar()) buttons.push_back(button->rect());
    std::vector<engine::Vec2> labels;
    for (vwLabel* label : scoreLabels()) labels.push_back(label->position());
    // The font is recorded apart from the positions, since a shrinking text could keep its anchor
    // point and go unnoticed.
    const float fontSize = table_->totalPointsLabel->ttfConfig().fontSize;

    table_->msDoLayout(0.0f);
    // No tolerance here. The same inputs must give the same floats, so even a drift below 0.01
    // fails.
    EXPECT_EQ(table_->pyramidRects, pyramid);
    EXPECT_EQ((std::array<engine::Rect, 4>{table_->stockRect, table_->waste1Rect, table_->waste2Rect,
                                           table_->removedRect}),
              piles);
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(toolbar()[i]->rect(), buttons[i]) << i;
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(scoreLabels()[i]->position(), labels[i]) << i;
    EXPECT_EQ(table_->totalPointsLabel->ttfConfig().fontSize, fontSize);
  }
}

// True when the rectangle lies within the screen of the case, edges included.
bool inside(const engine::Rect& r, const LayoutCase& c) {
  // Half a point absorbs rounding: on a screen 1024 wide a right edge at 1024.5 still passes and
  // one at 1025 does not.
  constexpr float kSlack = 0.5f;
  return r.minX() >= -kSlack && r.minY() >= -kSlack && r.maxX() <= static_cast<float>(c.width) + kSlack &&
         r.maxY() <= static_cast<float>(c.height) + kSlack;
}

std::string describe(const engine::Rect& r) {
  return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") - (" + std::to_string(r.maxX()) +
         ", " + std::to_string(r.maxY()) + ")";
}

// Runs over the far shapes as well, where no position is known in advance, and asks only that what
// the player sees lies within the screen.
TEST_F(TableLayout, NothingLeavesTheScreen) {
  ASSERT_TRUE(complete());
  for (const LayoutCase& c : everyShape()) {
    SCOPED_TRACE(nameOf(c));
    layOut(c);
    for (int k = 0; k < mainScene::kSlotCount; ++k) {
      EXPECT_TRUE(inside(table_->pyramidRects[k], c)) << "slot " << k << " " << describe(table_->pyramidRects[k]);
    }
    // The removed spot is left out on purpose, because it has to lie above the top edge.
    for (const engine::Rect* pile : {&table_->stockRect, &table_->waste1Rect, &table_->waste2Rect}) {
      EXPECT_TRUE(inside(*pile, c)) << describe(*pile);
    }
    std::vector<vwButton*> buttons = toolbar();
    buttons.insert(buttons.end(), {table_->btnGames, table_->btnMenu, table_->btnStock});
    for (vwButton* button : buttons) {
      // The toolbar of the other orientation is hidden, and its place on this screen does not
      // matter.
      if (!button->isVisible()) continue;
      EXPECT_TRUE(inside(button->rect(), c)) << "button " << button->tag() << " " << describe(button->rect());
    }
    // The medal is drawn off-centre, under its count, leaving the right
    // fifth of the badge clear; the left-handed tall screen tucks that part
    // past the right edge.
    engine::Rect medal = table_->badgeSprite->boundingBox();
    // At 1080 x 2340, left-handed, the badge is centred on x = 945.684 with side 327.6. Its box
    // runs from 781.884 to 1109.484, past the edge, while four fifths of the width ends at
    // 1043.964, within 1080.
    medal.size.width *= 0.8f;
    EXPECT_TRUE(inside(medal, c)) << "badge " << describe(medal);
    const std::vector<engine::Node*> others{table_->totalPointsCaption,
                                            table_->totalPointsLabel, table_->levelRecordLabel,
                                            table_->gamePointsCaption, table_->gamePointsLabel,
                                            table_->gameRecordLabel, table_->gainLabel, table_->hintLabel};
    for (size_t i = 0; i < others.size(); ++i) {
      // The index in the message counts along the list above, so node 0 is the total points
      // caption and node 7 the hint label.
      EXPECT_TRUE(inside(others[i]->boundingBox(), c)) << "node " << i << " " << describe(others[i]->boundingBox());
    }
  }
}

// Overlap by more than a point on both axes.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  // Keeps boxes that touch or graze from counting: 0 to 100 and 99.5 to 200 share half a point and
  // are clear of each other, whereas 0 to 100 and 98 to 200 collide.
  constexpr float kSlack = 1.0f;
  return a.minX() + kSlack < b.maxX() && b.minX() + kSlack < a.maxX() && a.minY() + kSlack < b.maxY() &&
         b.minY() + kSlack < a.maxY();
}

// Collects the visible boxes under names, in an order that matters: what must also stay clear of
// the pyramid is added first, the score numbers after it.
TEST_F(TableLayout, ButtonsPilesCardsAndScoresKeepClearOfEachOther) {
  ASSERT_TRUE(complete());
  for (const LayoutCase& c : everyShape()) {
    SCOPED_TRACE(nameOf(c));
    layOut(c);
    // Named boxes; the pyramid's cards overlap only one another.
    std::vector<std::pair<std::string, engine::Rect>> boxes;
    std::vector<vwButton*> buttons = toolbar();
    // The stock button is not added, since it lies exactly on the stock's rectangle and would
    // always be reported as an overlap.
    buttons.insert(buttons.end(), {table_->btnGames, table_->btnMenu});
    for (vwButton* button : buttons) {
      if (button->isVisible()) boxes.emplace_back("button " + std::to_string(button->tag()), button->rect());
    }
    boxes.emplace_back("stock", table_->stockRect);
    boxes.emplace_back("waste 1", table_->waste1Rect);
    boxes.emplace_back("waste 2", table_->waste2Rect);
    boxes.emplace_back("badge", table_->badgeSprite->boundingBox());
    // The captions are narrowed (or wrapped) short of the pyramid; the
    // numbers under them are held clear of the widgets only.
    for (vwLabel* caption : {table_->totalPointsCaption, table_->gamePointsCaption})
      boxes.emplace_back("caption " + caption->string(), caption->boundingBox());
    // Marks the end of the group that must avoid the cards. A box added before this line is
    // checked against the pyramid too, one added after it just against the other boxes.
    const size_t clearOfCards = boxes.size();
    for (vwLabel* label : {table_->totalPointsLabel, table_->levelRecordLabel, table_->gamePointsLabel,
                           table_->gameRecordLabel})
      boxes.emplace_back("label " + label->string(), label->boundingBox());
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Starting at i + 1 takes each pair once and never sets a box against itself.
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(overlap(boxes[i].second, boxes[j].second))
            << boxes[i].first << " " << describe(boxes[i].second) << " and " << boxes[j].first << " "
            << describe(boxes[j].second);
      }
      // The test on i sits in the loop condition, so for the score numbers the loop ends before
      // its first slot.
      for (int k = 0; i < clearOfCards && k < mainScene::kSlotCount; ++k) {
        EXPECT_FALSE(overlap(boxes[i].second, table_->pyramidRects[k]))
            << boxes[i].first << " " << describe(boxes[i].second) << " and slot " << k;
      }
    }
  }
}

// Lays out the 16 cases with the short English captions, then with the longer Portuguese ones, and
// compares the font sizes case by case. The English pass has to come first, because it supplies
// the sizes for the second.
TEST_F(TableLayout, TheScoreColumnHasOneCaptionSizeInEitherLanguageAndValuesAtLeastAsLarge) {
  ASSERT_TRUE(complete());
  const std::pair<const char*, const char*> languages[] = {{"Total points", "Game points"},
                                                          {"Pontos acumulados", "Pontos da partida"}};
  std::vector<float> englishSizes;
  for (const auto& [total, game] : languages) {
    // Taken once per language, before the loop over the cases. Evaluated inside that loop it would
    // turn false after the first stored size.
    const bool english = englishSizes.empty();
    // The words are replaced before the layout, so that the font is fitted to this language's
    // captions.
    table_->totalPointsCaption->setString(total);
    table_->gamePointsCaption->setString(game);
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const LayoutCase& c = kCases[i];
      SCOPED_TRACE(nameOf(c) + " " + total);
      layOut(c);
      // The numbers of a game in play, then the layout that follows every change of screen.
      table_->totalPointsLabel->setString("12345");
      table_->gamePointsLabel->setString("678");
      table_->levelRecordLabel->setString("12345 \u2605");
      table_->gameRecordLabel->setString("678 \u2605");
      // The fit depends on the texts, so the layout runs again once the longer numbers are in; the
      // sizes read below come from this second run.
      layOut(c);
      const float caption = table_->totalPointsCaption->ttfConfig().fontSize;
      // Both captions must end with one size although their texts differ in length, so the
      // comparison is exact.
      EXPECT_EQ(table_->gamePointsCaption->ttfConfig().fontSize, caption);
      for (const vwLabel* value : {table_->totalPointsLabel, table_->levelRecordLabel, table_->gamePointsLabel,
                                   table_->gameRecordLabel})
        // A five-digit record may need a point less where its box is narrower than the captions'.
        EXPECT_GE(value->ttfConfig().fontSize, 0.95f * caption) << value->string();
      // The longer captions wrap where one line would be small: they read
      // about as large as the short ones, and stay clear of the cards.
      if (english)
        englishSizes.push_back(caption);
      else
        EXPECT_GE(caption, 0.85f * englishSizes[i]);
      for (const vwLabel* label : {table_->totalPointsCaption, table_->gamePointsCaption}) {
        for (int k = 0; k < mainScene::kSlotCount; ++k)
          EXPECT_FALSE(overlap(label->boundingBox(), table_->pyramidRects[k]))
              << label->string() << " " << describe(label->boundingBox()) << " and slot " << k;
      }
    }
  }
}

TEST_F(TableLayout, TheOrientationShowsItsToolbarAndSizesEveryCard) {
  ASSERT_TRUE(complete());
  // Two right-handed cases, 1440 x 960 and 960 x 1440. Going from the first to the second on the
  // same table also shows that the landscape toolbar is hidden again.
  for (const LayoutCase& c : {kCases[4], kCases[6]}) {
    SCOPED_TRACE(nameOf(c));
    layOut(c);
    const bool landscape = c.width > c.height;
    for (vwButton* button : {table_->btnNewLandscape, table_->btnUndoLandscape, table_->btnHintLandscape,
                             table_->btnDayNightLandscape}) {
      EXPECT_EQ(button->isVisible(), landscape) << button->tag();
    }
    for (vwButton* button : {table_->btnNewPortrait, table_->btnUndoPortrait, table_->btnHintPortrait,
                             table_->btnDayNightPortrait}) {
      EXPECT_EQ(button->isVisible(), !landscape) << button->tag();
    }
    EXPECT_FALSE(table_->btnRanking->isVisible());
    const int orientation = landscape ? vkLib::ORIENTATION_LANDSCAPE : vkLib::ORIENTATION_PORTRAIT;
    // The 52 cards and the placeholders of slots, stock, wastes and removed spot are gathered in
    // one list, as a placeholder must match the size and orientation of the cards that lie on it.
    std::vector<vkCardsController*> cards(table_->varDeck.begin(), table_->varDeck.end());
    cards.insert(cards.end(), table_->slotPlaceholders.begin(), table_->slotPlaceholders.end());
    cards.insert(cards.end(), {table_->stockPlaceholder, table_->waste1Placeholder, table_->waste2Placeholder,
                               table_->removedPlaceholder});
    for (vkCardsController* card : cards) {
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->cdGetOrientation(), orientation);
      // Sprites take whole points.
      EXPECT_EQ(card->contentSize().width, std::floor(table_->varCardSize.width));
      // Rounded down, not to the nearest: 134.4 x 161.28 becomes 134 x 161, and the portrait
      // 123.429 x 197.486 becomes 123 x 197.
      EXPECT_EQ(card->contentSize().height, std::floor(table_->varCardSize.height));
    }
  }
}

TEST_F(TableLayout, TheRedrawFollowsATenthOfASecondLaterAndPutsTheCardsInPlace) {
  ASSERT_TRUE(complete());
  fx_.advance(3.0f);  // the opening deal is over
  // A portrait screen, 768 x 1024, after the 480 x 320 landscape start, so cards left at their old
  // places could not match the new slots.
  layOut(kCases[2]);
  EXPECT_TRUE(table_->isScheduled(mainScene::kMoveElementsKey));
  // One second covers both the delay before the redraw and the movement of the cards it starts.
  fx_.advance(1.0f);
  for (int k = 0; k < mainScene::kSlotCount; ++k) {
    const Card* card = table_->engine->pyramid[static_cast<size_t>(k)].card;
    // A slot without a card has no sprite to look up.
    if (!card) continue;
    vkCardsController* sprite = table_->msAuxSpriteOf(card);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->position(), table_->pyramidRects[k].origin) << "slot " << k;
  }
}

TEST_F(TableLayout, TheHintLabelKeepsItsTextAndTheRecordsTurnYellow) {
  ASSERT_TRUE(complete());
  // A text put in by hand: the layout may change the label's font and place but must not write its
  // own words into it.
  table_->hintLabel->setString("A(1) + Q(12)");
  layOut(kCases[0]);
  EXPECT_EQ(table_->hintLabel->string(), "A(1) + Q(12)");
  // Guards against a fit that collapses the text to almost nothing, which the check of the string
  // alone would not notice.
  EXPECT_GT(table_->hintLabel->ttfConfig().fontSize, 1.0f);
  for (vwLabel* label : {table_->gameRecordLabel, table_->levelRecordLabel}) {
    EXPECT_EQ(label->textColor(), (engine::Color4B{255, 255, 0, 255}));
  }
  EXPECT_EQ(mainScene::getLargerHintString(), "Q(12) + A(1) = 13");
}

TEST_F(TableLayout, AnUnknownPyramidStyleIsReportedAndCentresOnTheScreen) {
  ASSERT_TRUE(complete());
  layOut(kCases[0]);  // 4:3 landscape: the pyramid stands beside the piles
  // The pyramid as the 4:3 layout placed it, with the apex centred at 410.24 + 48 = 458.24 and not
  // at the screen's middle, 512.
  const auto besidePiles = table_->pyramidRects;
  table_->msDoPyramidLayout(mainScene::kPyramidStyleScreen);
  const auto centred = table_->pyramidRects;
  // If both styles gave the same rectangles, the comparison after the unknown style would prove
  // nothing, so the test stops here in that case.
  ASSERT_NE(centred, besidePiles);

  // The capture begins just before the call under test, so the message found in it cannot come
  // from an earlier layout.
  testsupport::CaptureStdout log;
  table_->msDoPyramidLayout(1079);
  EXPECT_NE(log.text().find("Estilo de layout errado, usando default"), std::string::npos);
  // The unknown style must give exactly the screen-centred pyramid: it falls back to that style
  // and does not merely keep on screen what was there.
  EXPECT_EQ(table_->pyramidRects, centred);
  EXPECT_NEAR(table_->pyramidRects[0].midX(), 512.0f, kTolerance);
}

}  // namespace

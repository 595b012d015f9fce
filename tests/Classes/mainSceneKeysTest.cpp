// Play by keyboard on the table: the focus appears at the first key, the
// arrows reach every playable place by the table's geometry at every shape,
// orientation and arrangement, Enter and Space play as taps, a touch of the
// player hides the focus (the host's key taps do not), menus keep the keys,
// and a whole small game is won by keys alone.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Classes/pmdEngine.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Touch.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/CaptureStdout.h"

namespace {

using engine::KeyCode;
using tabletest::TableFixture;
using tabletest::smallGame;
using testsupport::TableLayout;

engine::Vec2 centreOf(const engine::Rect& r) { return {r.midX(), r.midY()}; }

// Presses arrows towards a place, as a player watching the focus would: the
// arrow that points most its way first, never the same arrow twice from the
// same place (so no loop), the next when one does not move the focus.
bool focusOn(TableFixture& t, int place) {
  mainScene& table = *t.table();
  if (!table.msKeyFocusShown()) t.fx().pressKey(KeyCode::Right);
  const struct {
    KeyCode key;
    float dx, dy;
  } arrows[] = {{KeyCode::Left, -1, 0}, {KeyCode::Right, 1, 0}, {KeyCode::Up, 0, 1}, {KeyCode::Down, 0, -1}};
  std::set<std::pair<int, int>> tried;  // place, arrow
  for (int step = 0; step < 200 && table.msKeyFocus() != place; ++step) {
    const int from = table.msKeyFocus();
    const engine::Vec2 a = centreOf(table.msPlaceRect(from));
    const engine::Vec2 b = centreOf(table.msPlaceRect(place));
    int chosen = -1;
    float bestDot = -1e9f;
    for (int k = 0; k < 4; ++k) {
      const float dot = (b.x - a.x) * arrows[k].dx + (b.y - a.y) * arrows[k].dy;
      if (!tried.contains({from, k}) && dot > bestDot) {
        bestDot = dot;
        chosen = k;
      }
    }
    if (chosen < 0) return false;
    tried.insert({from, chosen});
    t.fx().pressKey(arrows[chosen].key);
  }
  return table.msKeyFocus() == place;
}

class KeyPlay : public testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }

  void play(int place) {
    ASSERT_TRUE(focusOn(t_, place)) << "the focus never reached place " << place;
    t_.fx().pressKey(KeyCode::Enter);
    t_.settle();
  }

  [[nodiscard]] bool inRemoved(const std::string& name) { return t_.card(name).place == PLACE_REMOVED; }
  [[nodiscard]] bool frameShown() const {
    const engine::Node* frame = table_->msKeyFocusFrame();
    return frame && frame->isVisible();
  }

  TableFixture t_;
  mainScene* table_ = nullptr;
};

TEST_F(KeyPlay, TheFocusShowsAtTheFirstKeyAroundItsPlaceAndHidesAtThePlayersTouch) {
  t_.lay(smallGame());
  EXPECT_FALSE(table_->msKeyFocusShown());
  EXPECT_FALSE(frameShown());
  t_.fx().pressKey(KeyCode::Left);  // shows, does not move
  EXPECT_TRUE(table_->msKeyFocusShown());
  EXPECT_EQ(table_->msKeyFocus(), mainScene::kPlaceStock);
  ASSERT_TRUE(frameShown());
  t_.fx().pressKey(KeyCode::Left);
  const int place = table_->msKeyFocus();
  EXPECT_GE(place, 21);
  EXPECT_LE(place, 27);
  // The frame lies just around the focused card.
  const engine::Rect card = table_->msPlaceRect(place);
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (const engine::Node* edge : table_->msKeyFocusFrame()->children()) {
    const engine::Rect box = edge->boundingBox();
    left = std::min(left, box.minX());
    right = std::max(right, box.maxX());
    bottom = std::min(bottom, box.minY());
    top = std::max(top, box.maxY());
  }
  EXPECT_LT(left, card.minX());
  EXPECT_GT(right, card.maxX());
  EXPECT_LT(bottom, card.minY());
  EXPECT_GT(top, card.maxY());
  EXPECT_LT(right - left, card.size.width * 1.3f);

  // The host's tap for a key (undo, hint...) keeps it; the player's touch hides it.
  t_.fx().touchBegan(engine::kKeyTapTouchId, {1.0f, 1.0f});
  t_.fx().touchEnded(engine::kKeyTapTouchId, {1.0f, 1.0f});
  EXPECT_TRUE(frameShown());
  t_.settle();
  t_.tap({1.0f, 1.0f});
  EXPECT_FALSE(table_->msKeyFocusShown());
  EXPECT_FALSE(frameShown());
  t_.settle();
  t_.fx().pressKey(KeyCode::Up);  // back where it was
  EXPECT_EQ(table_->msKeyFocus(), place);
}

TEST_F(KeyPlay, EnterAndSpacePlayTheFocusedPlaceAsATapWould) {
  TableLayout layout = smallGame();
  layout.stock = {"QD", "JD"};
  layout.trash1 = {"2C"};
  t_.lay(layout);
  // Space without the focus is the host's (it taps the stock): the table leaves it.
  t_.fx().pressKey(KeyCode::Space);
  EXPECT_FALSE(table_->msKeyFocusShown());
  EXPECT_EQ(t_.game().stock.size(), 2u);

  ASSERT_TRUE(focusOn(t_, 21));
  t_.fx().pressKey(KeyCode::Enter);  // 5S selected
  EXPECT_EQ(t_.game().selectedCard, &t_.card("5S"));
  ASSERT_TRUE(focusOn(t_, 22));
  t_.fx().pressKey(KeyCode::Space);  // 8H completes the pair
  EXPECT_TRUE(inRemoved("5S"));
  EXPECT_TRUE(inRemoved("8H"));
  EXPECT_TRUE(table_->isScheduled(mainScene::kCheckVictoryKey));
  t_.settle();
  // The focused card has gone: the focus stands on the nearest place left.
  const std::vector<int> places = table_->msKeyFocusPlaces();
  EXPECT_NE(std::find(places.begin(), places.end(), table_->msKeyFocus()), places.end());

  ASSERT_TRUE(focusOn(t_, mainScene::kPlaceStock));
  t_.fx().pressKey(KeyCode::Space);  // the stock turns
  EXPECT_TRUE(t_.game().stock.empty());
  EXPECT_EQ(t_.game().trash1.size(), 2u);
  EXPECT_EQ(t_.game().trash2.size(), 1u);
  t_.settle();
  // A refused play wobbles as a refused tap does and moves nothing.
  ASSERT_TRUE(focusOn(t_, 27));
  t_.fx().pressKey(KeyCode::Enter);  // 9C selected
  ASSERT_TRUE(focusOn(t_, 23));
  t_.fx().pressKey(KeyCode::Enter);  // 6C: no pair, the selection moves
  t_.settle();
  EXPECT_FALSE(inRemoved("9C"));
  EXPECT_FALSE(inRemoved("6C"));
}

TEST_F(KeyPlay, AnOpenMenuKeepsTheKeysFromTheTable) {
  t_.lay(smallGame());
  t_.fx().pressKey(KeyCode::Right);
  table_->msMenuShowConfig(0.0f);
  t_.settle();
  ASSERT_NE(table_->optionsMenu, nullptr);
  const int before = table_->msKeyFocus();
  t_.fx().pressKey(KeyCode::Left);
  t_.fx().pressKey(KeyCode::Enter);
  EXPECT_EQ(table_->msKeyFocus(), before);
  EXPECT_EQ(t_.game().stock.size(), 1u);
}

TEST_F(KeyPlay, AWholeGameIsWonByKeysAlone) {
  t_.lay(smallGame());
  play(mainScene::kPlaceStock);  // QD onto waste 1
  play(21);                      // 5 + 8
  play(22);
  play(23);  // 6 + 7
  play(24);
  play(25);  // the king alone
  play(26);  // 4 + 9
  play(27);
  play(mainScene::kPlaceWaste1);  // Q + A
  ASSERT_TRUE(focusOn(t_, 0));
  t_.fx().pressKey(KeyCode::Enter);
  t_.advance(0.05f);
  EXPECT_TRUE(table_->engine->pmdCheckForVictory());
  EXPECT_TRUE(table_->isScheduled("msMenuShowVitoria"));
  // The victory menu takes the table: the focus goes with it.
  t_.advance(1.0f);
  EXPECT_FALSE(table_->msKeyFocusFrame()->isVisible());
}

// Every shape, orientation and arrangement with a real deal: each arrow
// moves the focus the way it points (or leaves it), sideways along the row
// when the row has a place that way, and from any place the arrows reach
// every other.
struct Screen {
  int width;
  int height;
};
constexpr Screen kScreens[] = {{1024, 768}, {768, 1024}, {1440, 960}, {960, 1440},
                               {1920, 1080}, {1080, 1920}, {2340, 1080}, {1080, 2340}};

TEST(KeyFocus, ArrowsFollowTheTablesGeometryAndReachEveryPlaceAtEveryShape) {
  for (const Screen screen : kScreens) {
    for (const int organizacao : {1, 2}) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " org " +
                   std::to_string(organizacao));
      testsupport::CaptureStdout quiet;
      TableFixture t(screen.width, screen.height);
      t.settings().setBoolForKey("showtutorial", true);
      t.settings().setIntegerForKey("varOrganizacao", organizacao);
      mainScene* table = t.createStarted();
      ASSERT_NE(table, nullptr);
      table->organizacao = organizacao;
      table->msDoLayout(0.0f);
      t.settle();
      t.fx().pressKey(KeyCode::Down);
      const std::vector<int> places = table->msKeyFocusPlaces();
      ASSERT_GE(places.size(), 10u);  // the base row and the piles
      const struct {
        KeyCode key;
        float dx, dy;
      } arrows[] = {{KeyCode::Left, -1, 0}, {KeyCode::Right, 1, 0}, {KeyCode::Up, 0, 1}, {KeyCode::Down, 0, -1}};
      for (const int start : places) {
        std::set<int> reached{start};
        std::vector<int> todo{start};
        while (!todo.empty()) {
          const int from = todo.back();
          todo.pop_back();
          for (const auto& arrow : arrows) {
            ASSERT_TRUE(focusOn(t, from));
            t.fx().pressKey(arrow.key);
            const int to = table->msKeyFocus();
            if (to == from) continue;
            const engine::Vec2 a = centreOf(table->msPlaceRect(from));
            const engine::Vec2 b = centreOf(table->msPlaceRect(to));
            EXPECT_GT((b.x - a.x) * arrow.dx + (b.y - a.y) * arrow.dy, 0.0f) << from << " to " << to;
            if (arrow.dy == 0.0f && from < mainScene::kSlotCount) {
              // A place further along the same row would have been the wrong one to skip.
              for (const int other : places) {
                const engine::Vec2 c = centreOf(table->msPlaceRect(other));
                const bool sameRow = std::fabs(c.y - a.y) < 1.0f;
                const float way = (c.x - a.x) * arrow.dx;
                if (sameRow && way > 0.5f) {
                  EXPECT_LE((b.x - a.x) * arrow.dx, way + 0.5f) << from << " skips " << other;
                  EXPECT_LT(std::fabs(b.y - a.y), 1.0f) << from << " leaves its row for " << to;
                }
              }
            }
            if (reached.insert(to).second) todo.push_back(to);
          }
        }
        EXPECT_EQ(reached.size(), places.size()) << "from place " << start;
      }
    }
  }
}

}  // namespace

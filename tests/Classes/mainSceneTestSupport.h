// The Pyramid table on a headless engine for the table tests: the scene's
// touch-filter clock follows the hand-advanced time, and touches go through
// the event dispatcher as the host would send them.
//
//   TableFixture t(480, 320);
//   mainScene* table = t.create();
//   t.tapCard(21); t.settle();
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Classes/mainScene.h"
#include "Classes/pmdEngine.h"
#include "cardsLib/vkCardsController.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HeadlessFixture.h"

namespace tabletest {

// Base row only: two pairs (5+8, 6+7), a lone king and 4+9; a queen in the
// stock for the ace at the apex.
inline testsupport::TableLayout smallGame() {
  testsupport::TableLayout layout;
  layout.pyramid = {{0, "AH"}, {21, "5S"}, {22, "8H"}, {23, "6C"}, {24, "7D"}, {25, "KS"}, {26, "4H"}, {27, "9C"}};
  layout.stock = {"QD"};
  return layout;
}

// The table with a clock the test moves.
class TestTable : public mainScene {
 public:
  uint64_t nowMs = 10000;

 protected:
  [[nodiscard]] uint64_t mscGetTimeTick() const override { return nowMs; }
};

// Localized texts and sheet names need an application object.
struct IdleApplication : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

class TableFixture {
 public:
  static constexpr float kStep = 0.05f;

  explicit TableFixture(int width = 480, int height = 320) : fx_(width, height, 1024) {}
  ~TableFixture() = default;
  TableFixture(const TableFixture&) = delete;
  TableFixture& operator=(const TableFixture&) = delete;

  [[nodiscard]] testsupport::HeadlessFixture& fx() { return fx_; }
  [[nodiscard]] engine::Settings& settings() { return *engine::Settings::instance(); }
  [[nodiscard]] TestTable* table() const { return table_; }
  [[nodiscard]] pmdEngine& game() const { return *table_->engine; }

  // A new table put on stage (replacing any earlier one); null when its
  // creation failed.
  TestTable* create() {
    auto* table = new TestTable();
    if (!table->init(1, false)) {
      delete table;
      return nullptr;
    }
    table->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(table);
    fx_.director().runWithScene(scene);
    table_ = table;
    fx_.advance(0.0f);
    engine::BackgroundWriter::instance().flush();
    return table;
  }

  // Creation, the start (deal or resume) and the first layout played out.
  TestTable* createStarted() {
    if (!create()) return nullptr;
    advance(2.0f);
    return table_;
  }

  // Time in steps of 50 ms: the animations end where they would at 60 frames
  // a second, and far fewer frames are drawn.
  void advance(float seconds) {
    if (table_) table_->nowMs += static_cast<uint64_t>(seconds * 1000.0f + 0.5f);
    while (seconds > 0.0f) {
      const float dt = std::min(seconds, kStep);
      fx_.director().step(dt);
      seconds -= dt;
    }
    // What the steps handed to the writer is on disk when the test looks.
    engine::BackgroundWriter::instance().flush();
  }
  // One frame that long, as on a slow start.
  void advanceInOneFrame(float seconds) {
    if (table_) table_->nowMs += static_cast<uint64_t>(seconds * 1000.0f + 0.5f);
    fx_.director().step(seconds);
  }
  // Long enough for every move animation and for the next tap not to count as a double tap.
  void settle() { advance(1.0f); }

  // Lays a table by hand and redraws it in place.
  void lay(const testsupport::TableLayout& layout) {
    testsupport::layTable(game(), layout);
    table_->msDoMoveElements(0.0f);
    settle();
  }

  // A short press and release.
  void tap(engine::Vec2 at) {
    fx_.touchBegan(1, at);
    advance(0.05f);
    fx_.touchEnded(1, at);
  }
  // A press, a slow move (the touch filter turns it into a drag) and a release.
  void drag(engine::Vec2 from, engine::Vec2 to) {
    fx_.touchBegan(1, from);
    advance(0.2f);
    const engine::Vec2 nudge(from.x + 30.0f, from.y + 30.0f);
    fx_.touchMoved(1, nudge);  // becomes a drag
    fx_.touchMoved(1, nudge);  // picks the card up
    fx_.touchMoved(1, to);
    advance(0.05f);
    fx_.touchMoved(1, to);
    fx_.touchEnded(1, to);
  }

  // A point on the visible top part of a pyramid card, clear of the row in front.
  [[nodiscard]] engine::Vec2 slotPoint(int slot) const {
    const engine::Rect& r = table_->pyramidRects[static_cast<size_t>(slot)];
    return {r.midX(), r.origin.y + r.size.height * 0.9f};
  }
  [[nodiscard]] static engine::Vec2 centre(const engine::Rect& r) { return {r.midX(), r.midY()}; }
  void tapCard(int slot) { tap(slotPoint(slot)); }

  [[nodiscard]] vkCardsController* spriteOf(const std::string& name) const {
    return table_->varDeck[static_cast<size_t>(testsupport::cardId(name))];
  }
  [[nodiscard]] Card& card(const std::string& name) const {
    return table_->engine->cards[static_cast<size_t>(testsupport::cardId(name))];
  }

 private:
  IdleApplication application_;
  testsupport::HeadlessFixture fx_;
  TestTable* table_ = nullptr;
};

}  // namespace tabletest

// The table on the headless engine (1920 x 1080 and 960 x 540): how long a tap that removes
// a pair takes to give its first changed frame (touch handling, redraw and
// one drawn frame), how many frames an idle table draws, and what a frame of
// the deck's dance after a win costs.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/VictoryAnimation.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/sdl/HeadlessBackend.h"
#include "vwlib/vkLib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct BenchApplication : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

// The clock of the touch filter follows the hand-advanced time.
class BenchTable : public mainScene {
 public:
  uint64_t nowMs = 10000;

 protected:
  [[nodiscard]] uint64_t mscGetTimeTick() const override { return nowMs; }
};

// A director on the headless backend running the table, with a writable
// directory of its own; torn down at the end.
class Stage {
 public:
  Stage(int width, int height) {
    char pattern[] = "/tmp/pyramid-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern)) dataDir_ = dir;
    setenv("PYRAMID_DATA_DIR", dataDir_.c_str(), 1);
    engine::Settings::destroyInstance();
    engine::Settings::createInstance();
    // The tutorial offer would cover the table.
    engine::Settings::instance()->setBoolForKey("showtutorial", true);
    engine::Backend backend = sdl::createHeadlessBackend(width, height);
    ok_ = backend.render != nullptr;
    if (!ok_) return;
    director_ = &engine::Director::createInstance();
    director_->setBackend(backend);
    vkLib::mUpdadeMesurements();
    table_ = new BenchTable();
    if (!table_->init(1, false)) {
      delete table_;
      table_ = nullptr;
      ok_ = false;
      return;
    }
    table_->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(table_);
    director_->runWithScene(scene);
    director_->step(0.0f);
    advance(2.5f);
  }
  ~Stage() {
    if (director_) engine::Director::destroyInstance();
    engine::Settings::destroyInstance();
    std::error_code ignored;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] BenchTable& table() { return *table_; }
  [[nodiscard]] engine::Director& director() { return *director_; }

  // Coarse steps: the set-up between measurements draws few frames.
  void advance(float seconds) {
    table_->nowMs += static_cast<uint64_t>(seconds * 1000.0f);
    while (seconds > 0.0f) {
      const float dt = std::min(seconds, 0.1f);
      director_->step(dt);
      seconds -= dt;
    }
  }
  void tap(engine::Vec2 at) {
    director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Began, 1, at);
    table_->nowMs += 50;
    director_->eventDispatcher().dispatchTouch(engine::TouchPhase::Ended, 1, at);
  }
  [[nodiscard]] engine::Vec2 slotPoint(int slot) const {
    const engine::Rect& r = table_->pyramidRects[static_cast<size_t>(slot)];
    return {r.midX(), r.origin.y + r.size.height * 0.9f};
  }

  // A base row pair, 5 of spades + 8 of hearts at 21/22, and a lone 2 of
  // spades at the apex: the pair is no victory, so no menu covers the table.
  void layPair() { lay({{21, 4}, {22, 13 + 7}, {0, 1}}); }
  // The king of spades alone at the apex: removing it wins.
  void layLastKing() { lay({{0, 12}}); }

  // The given cards (slot, card id) face up in the pyramid, the rest removed.
  void lay(std::initializer_list<std::pair<int, int>> cards) {
    pmdEngine& game = *table_->engine;
    game.pmdNewGame();
    for (PyramidSlot& slot : game.pyramid) slot.card = nullptr;
    for (Card& card : game.cards) {
      card.place = PLACE_REMOVED;
      card.selected = false;
    }
    game.stock.clear();
    game.trash1.clear();
    game.trash2.clear();
    game.removed.clear();
    game.selectedCard = nullptr;
    for (const auto& [slot, id] : cards) {
      Card& card = game.cards[static_cast<size_t>(id)];
      card.place = PLACE_PYRAMID;
      card.index = slot;
      card.faceDown = false;
      game.pyramid[static_cast<size_t>(slot)].card = &card;
    }
    for (Card& card : game.cards)
      if (card.place == PLACE_REMOVED) {
        card.index = static_cast<int64_t>(game.removed.size());
        game.removed.push_back(&card);
      }
    game.pmdFindHints();
    table_->msDoMoveElements(0.0f);
    advance(1.0f);
  }

 private:
  BenchApplication application_;
  std::string dataDir_;
  bool ok_ = false;
  engine::Director* director_ = nullptr;
  BenchTable* table_ = nullptr;
};

void BM_TapRemovingAPairToFirstChangedFrame(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.ok()) {
    state.SkipWithError("no headless table");
    return;
  }
  long worstOverInterval = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.layPair();
    stage.tap(stage.slotPoint(21));
    stage.advance(0.5f);
    const long before = stage.director().framesDrawn();
    state.ResumeTiming();

    stage.tap(stage.slotPoint(22));  // removes the pair
    stage.director().step(0.0f);     // the next frame shows it

    state.PauseTiming();
    if (stage.director().framesDrawn() != before + 1) worstOverInterval++;
    if (stage.table().engine->pyramid[21].card != nullptr) state.SkipWithError("the pair was not removed");
    state.ResumeTiming();
  }
  state.counters["frame_interval_ms"] = 1000.0 / 60.0;
  state.counters["taps_without_a_frame"] = static_cast<double>(worstOverInterval);
}
BENCHMARK(BM_TapRemovingAPairToFirstChangedFrame)->Args({1920, 1080})->Args({960, 540})->Unit(benchmark::kMillisecond)->Iterations(30);

// The two halves of the above: the touch with the redraw, and the frame.
void BM_TapRemovingAPairAlone(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.ok()) {
    state.SkipWithError("no headless table");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    stage.layPair();
    stage.tap(stage.slotPoint(21));
    stage.advance(0.5f);
    state.ResumeTiming();
    stage.tap(stage.slotPoint(22));
  }
}
BENCHMARK(BM_TapRemovingAPairAlone)->Args({1920, 1080})->Args({960, 540})->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_TableFrameAlone(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.ok()) {
    state.SkipWithError("no headless table");
    return;
  }
  for (auto _ : state) {
    stage.director().setNeedsRedraw();
    stage.director().renderer().invalidate();  // the whole table, not the unchanged part
    stage.director().step(0.0f);
  }
}
BENCHMARK(BM_TableFrameAlone)->Args({1920, 1080})->Args({960, 540})->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_IdleTableFramesPerSecond(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.ok()) {
    state.SkipWithError("no headless table");
    return;
  }
  stage.advance(12.0f);  // past the start, the tutorial offer and the hint timers
  long drawn = 0;
  for (auto _ : state) {
    const long before = stage.director().framesDrawn();
    for (int i = 0; i < 60; ++i) stage.director().step(kFrame);
    drawn += stage.director().framesDrawn() - before;
  }
  state.counters["frames_drawn_per_idle_second"] =
      benchmark::Counter(static_cast<double>(drawn) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleTableFramesPerSecond)->Args({1920, 1080})->Iterations(5);

// Frames of the deck's dance after a won game, under the victory menu as the
// player sees it: each of the choreographies in turn, from start to end, so
// the figures do not hang on the random order (then round again). A frame is
// timed every quarter of a second of the dance (a frame costs the same
// whatever the time between frames). Reports the median and the 95th
// percentile of the frame times, and the median of each choreography.
constexpr float kDanceStep = 0.25f;
constexpr size_t kMostStepsPerChoreography = 40;

void BM_VictoryAnimationFrame(benchmark::State& state) {
  engine::Random::seed(13);
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.ok()) {
    state.SkipWithError("no headless table");
    return;
  }
  stage.layLastKing();
  VictoryAnimation::rndIndexes.clear();  // refilled when the dance starts
  stage.tap(stage.slotPoint(0));         // the winning move
  for (int i = 0; i < 120 && VictoryAnimation::rndIndexes.empty(); ++i) stage.director().step(kFrame);
  if (!stage.table().victoryMenu || VictoryAnimation::rndIndexes.empty()) {
    state.SkipWithError("the win started no victory animation");
    return;
  }
  mainScene& table = stage.table();
  using Clock = std::chrono::steady_clock;
  std::vector<double> all;
  std::vector<double> choreography;
  int number = -1;
  int choreographies = 0;
  const auto medianOf = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  const auto endChoreography = [&] {
    if (number < 0) return;
    char name[48];
    std::snprintf(name, sizeof name, "choreography_%02d_median_ms", number);
    if (state.counters.count(name) == 0) state.counters[name] = medianOf(choreography);  // the first round's
    choreography.clear();
  };
  for (auto _ : state) {
    if (number < 0 || table.mscIsIdle() == 0 || choreography.size() >= kMostStepsPerChoreography) {
      state.PauseTiming();
      endChoreography();
      number = (number + 1) % VictoryAnimation::kChoreographyCount;
      ++choreographies;
      table.mscResetDeck();
      VictoryAnimation::vaRunChoreography(number, table.varDeck.data(), table.varCardSize, table.varDeck.size());
      state.ResumeTiming();
    }
    const Clock::time_point start = Clock::now();
    stage.director().setNeedsRedraw();
    stage.director().step(kDanceStep);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    all.push_back(ms);
    choreography.push_back(ms);
  }
  endChoreography();
  state.counters["median_ms"] = medianOf(all);
  std::sort(all.begin(), all.end());
  state.counters["p95_ms"] = all.empty() ? 0.0 : all[all.size() * 95 / 100];
  state.counters["choreographies"] = choreographies;
}
BENCHMARK(BM_VictoryAnimationFrame)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(450);

}  // namespace

BENCHMARK_MAIN();

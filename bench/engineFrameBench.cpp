// Frame cost of the engine on the software renderer (headless, 1280 x 720):
// one frame of a busy table, frames drawn while idle, and label fitting.
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/RepeatForever.h"
#include "platform/engine/RotateBy.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A card sheet made in memory: 13 x 4 coloured cells of 64 x 90.
engine::Image cardSheet() {
  // The pixels start empty because their size follows from the dimensions: 832 x 360 x 4 =
  // 1,198,080 bytes.
  engine::Image image{13 * 64, 4 * 90, {}};
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Rows are stored one after another at four bytes a pixel, so pixel (65, 1) starts at byte
      // (1 * 832 + 65) * 4 = 3588.
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      // Two dark pixels along the left and top edge of each cell; the next cell's border closes
      // the other sides, except at the right and bottom of the sheet.
      const bool border = x % 64 < 2 || y % 90 < 2;
      // Red grows with the column and green with the row, which gives each cell its own colour.
      // The largest values, 200 + 12 * 4 = 248 and 180 + 3 * 15 = 225, still fit in a byte.
      p[0] = border ? 40 : static_cast<uint8_t>(200 + (x / 64) * 4);
      p[1] = border ? 40 : static_cast<uint8_t>(180 + (y / 90) * 15);
      p[2] = border ? 40 : 170;
      p[3] = 255;
    }
  }
  return image;
}

// The director on a headless backend with a table scene; torn down at the end.
class Table {
 public:
  // Without a renderer this returns before the director exists and leaves both pointers null.
  // Callers must therefore test ok() before director() or scene(), which dereference them
  // unchecked.
  Table() {
    engine::Backend backend = sdl::createHeadlessBackend(kWidth, kHeight);
    ok_ = backend.render != nullptr;
    if (!ok_) return;
    director_ = &engine::Director::createInstance();
    director_->setBackend(backend);
    scene_ = engine::Scene::create();
    scene_->addChild(engine::LayerColor::create({45, 144, 46, 255}));
    director_->runWithScene(scene_);
  }
  ~Table() {
    if (ok_) engine::Director::destroyInstance();
  }
  // The destructor ends the one shared director, so a copy would end it a second time.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  engine::Director& director() { return *director_; }
  engine::Scene& scene() { return *scene_; }

 private:
  bool ok_ = false;
  engine::Director* director_ = nullptr;
  engine::Scene* scene_ = nullptr;
};

// damageRedraw off: every frame redraws the whole table, to compare with.
void busyTableFrame(benchmark::State& state, bool damageRedraw) {
  Table table;
  if (!table.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  table.director().renderer().setDamageRedraw(damageRedraw);
  // Declared after table, so this handle is released before the table's destructor ends the
  // director.
  auto sheet = table.director().backend().render->createTexture(cardSheet());
  for (int i = 0; i < 120; ++i) {
    // Walks the 52 cells row by row and then starts again: card 53 gives x = 64, y = 0, the same
    // cell as card 1.
    const float cellX = static_cast<float>((i % 13) * 64);
    const float cellY = static_cast<float>(((i / 13) % 4) * 90);
    engine::Sprite* card = engine::Sprite::createWithTexture(sheet, engine::Rect(cellX, cellY, 64, 90));
    // Fifteen cards to a row, eight rows. The 75 between rows is less than the card height of 90,
    // so neighbouring rows overlap.
    card->setPosition(static_cast<float>(60 + (i % 15) * 80), static_cast<float>(80 + (i / 15) * 75));
    table.scene().addChild(card, i);
    // Only 20 of the 120 cards move, which leaves most of the table unchanged between frames. Each
    // sequence undoes its own moves and turns within 1.5 seconds, so the cards do not drift off
    // however many iterations run.
    if (i < 20) {
      card->runAction(engine::RepeatForever::create(engine::Sequence::create(
          {engine::MoveBy::create(0.5f, {30, 10}), engine::RotateBy::create(0.25f, 15),
           engine::MoveBy::create(0.5f, {-30, -10}), engine::RotateBy::create(0.25f, -15)})));
    }
  }
  for (int i = 0; i < 30; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "Score %06d", i * 1234);
    engine::Label* label = engine::Label::createWithTTF(text, kFont, 22);
    if (!label) {
      state.SkipWithError("DejaVuSans.ttf is missing (fonts-dejavu-core)");
      return;
    }
    label->setPosition(static_cast<float>(120 + (i % 6) * 200), static_cast<float>(640 - (i / 6) * 30));
    label->setTextColor({255, 255, 0, 255});
    // 500 lies above the highest card order, 119.
    table.scene().addChild(label, 500);
  }
  table.director().step(1.0f / 60.0f);  // texts rasterise once, here
  // Read after the first step, so the set-up frame is not counted.
  const long before = table.director().framesDrawn();
  for (auto _ : state) table.director().step(1.0f / 60.0f);
  state.counters["framesDrawn"] = static_cast<double>(table.director().framesDrawn() - before);
  state.counters["drawCalls"] = table.director().renderer().drawCallsLastFrame();
}

void BM_BusyTableFrame(benchmark::State& state) { busyTableFrame(state, true); }
BENCHMARK(BM_BusyTableFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BusyTableFrameRedrawingAll(benchmark::State& state) { busyTableFrame(state, false); }
BENCHMARK(BM_BusyTableFrameRedrawingAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration steps 600 frames of 1/60 s, ten simulated seconds, and counts how many of them
// the director really drew.
void BM_IdleTenSeconds(benchmark::State& state) {
  Table table;
  if (!table.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  auto sheet = table.director().backend().render->createTexture(cardSheet());
  for (int i = 0; i < 52; ++i) {
    engine::Sprite* card = engine::Sprite::createWithTexture(sheet, engine::Rect(0, 0, 64, 90));
    card->setPosition(static_cast<float>(40 + i * 20), 300);
    table.scene().addChild(card);
  }
  table.scene().scheduleOnce([](float) {}, 60.0f, "later");  // pending, not due
  // Gets the first drawing of the new scene out of the way before counting starts.
  table.director().step(1.0f / 60.0f);
  long idleFrames = 0;
  for (auto _ : state) {
    const long before = table.director().framesDrawn();
    for (int frame = 0; frame < 600; ++frame) table.director().step(1.0f / 60.0f);
    idleFrames += table.director().framesDrawn() - before;
  }
  // Divided by the iterations, so the figure does not depend on how many the library chose to run.
  state.counters["framesDrawnIn10s"] = static_cast<double>(idleFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleTenSeconds)->Unit(benchmark::kMicrosecond);

// Gives one label 30 font sizes per iteration, from 3 to 90 in steps of 3, and asks for its bounds
// after each, as a search for a fitting size would.
void BM_LabelThirtySizes(benchmark::State& state) {
  Table table;
  if (!table.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  engine::Label* label = engine::Label::createWithTTF("Q(12) + A(1) = 13", kFont, 2);
  if (!label) {
    state.SkipWithError("DejaVuSans.ttf is missing (fonts-dejavu-core)");
    return;
  }
  table.scene().addChild(label);
  // Taken from the label so that only the size changes and the other font settings stay as
  // created.
  engine::TTFConfig config = label->ttfConfig();
  float height = 0;
  for (auto _ : state) {
    for (int size = 1; size <= 30; ++size) {
      config.fontSize = static_cast<float>(size * 3);
      label->setTTFConfig(config);
      height += label->boundingBox().size.height;
    }
  }
  // Using the sum of the heights keeps the compiler from dropping the measurements as unused.
  benchmark::DoNotOptimize(height);
}
BENCHMARK(BM_LabelThirtySizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

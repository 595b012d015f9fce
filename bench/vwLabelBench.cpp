// vwLabel::setMaxFontFit on a two-line dialog caption, on the headless
// backend with the real font (about eight layouts per fit).
#include "vwlib/vwLabel.h"

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/sdl/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The baked copy when PYRAMID_RES_DIR points at the resources, else the
// Debian file it is copied from.
std::string captionFont() {
  const std::string baked = engine::FileUtils::instance().fullPathForFilename("fonts/Lato-Regular.ttf");
  return baked.empty() ? "/usr/share/fonts/truetype/lato/Lato-Regular.ttf" : baked;
}

vwLabel* makeCaption() {
  return vwLabel::createWithTTF("Start a new game?\nThe current game will be lost.", captionFont(),
                                engine::TextHAlignment::Center, engine::TextVAlignment::Center,
                                engine::Size(604.8f, 151.2f));
}

void BM_SetMaxFontFitTwoLines(benchmark::State& state) {
  engine::Director& director = engine::Director::createInstance();
  director.setBackend(sdl::createHeadlessBackend(1920, 1080));
  {
    vwLabel* label = makeCaption();
    if (!label) {
      state.SkipWithError("Lato-Regular.ttf is missing (fonts-lato)");
    } else {
      label->retain();
      // Two boxes in turn, so that every fit really searches.
      const engine::Size boxes[] = {{604.8f, 151.2f}, {400.0f, 90.0f}};
      int i = 0;
      for (auto _ : state) {
        label->setMaxFontFit(boxes[i]);
        i ^= 1;
        benchmark::DoNotOptimize(label->renderingFontSize());
      }
      label->release();
    }
  }
  engine::Director::destroyInstance();
}
BENCHMARK(BM_SetMaxFontFitTwoLines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

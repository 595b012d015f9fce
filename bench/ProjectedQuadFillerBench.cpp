// The span filler for turned and rotated cards alone: a card of the dance at
// 1920 x 1080 (about 170 x 270 pixels) rotated flat, and turned in
// perspective, filled one pixel at a time, with the processor's vector rows,
// and in bands on threads.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/ProjectedQuadBands.h"
#include "platform/sdl/ProjectedQuadFiller.h"

namespace {

using sdl::ProjectedQuadFiller;
using Corner = ProjectedQuadFiller::Corner;

constexpr int kCardWidth = 170;
constexpr int kCardHeight = 270;

struct Card {
  std::vector<uint32_t> texels = std::vector<uint32_t>(static_cast<size_t>(kCardWidth * kCardHeight));
  Card() {
    // The multiplication scatters the index over the colour bits so neighbouring texels differ,
    // and the or forces the top byte to ff whatever the product left there.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  }
  [[nodiscard]] ProjectedQuadFiller::ConstPixels pixels() const {
    // Only borrows the texels, so the card must outlive every fill that uses this.
    return {texels.data(), kCardWidth, kCardWidth, kCardHeight};
  }
};

// The card's corners turned by `degrees` about its centre at (cx, cy);
// `squeeze` narrows the far side as a card turned in depth looks.
std::array<Corner, 4> cardCorners(float degrees, float squeeze) {
  const float radians = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float hw = kCardWidth / 2.0f;
  const float hh = kCardHeight / 2.0f;
  // Corners run around the card in the same order as uv below, and the two lists must stay in
  // step. With squeeze 0.8 the right side's half height falls from 135 to 108, so that edge is 216
  // long against 270 on the left.
  const std::array<std::array<float, 2>, 4> local{{{-hw, -hh}, {hw, -hh * squeeze}, {hw, hh * squeeze}, {-hw, hh}}};
  const std::array<std::array<float, 2>, 4> uv{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  std::array<Corner, 4> corners{};
  for (size_t i = 0; i < 4; ++i) {
    corners[i] = {400.3f + c * local[i][0] - s * local[i][1], 300.7f + s * local[i][0] + c * local[i][1], uv[i][0],
                  uv[i][1]};
  }
  return corners;
}

enum class Way { OneByOne, VectorRows, Bands };

void fillCards(benchmark::State& state, float squeeze, ProjectedQuadFiller::Sampling sampling, Way way) {
  const Card card;
  // Large enough for any angle: the card's diagonal is about 319 pixels, so its bounding box stays
  // near 102,000 pixels at most, against 1,048,576 here.
  std::vector<uint32_t> target(1024 * 1024);
  // Built before the timed loop, like the card and the target, so its construction is not
  // measured.
  sdl::ProjectedQuadBands bands;
  long pixels = 0;
  int angle = 0;
  for (auto _ : state) {
    // The angle steps through 3 to 92 degrees and starts again, so a result averages many slopes.
    // Building the filler is part of the measured time.
    const ProjectedQuadFiller filler(cardCorners(static_cast<float>(angle++ % 90) + 3.0f, squeeze), sampling);
    const ProjectedQuadFiller::Area area = filler.bounds();
    const int width = area.right - area.left;
    // Rows are packed at the width of the current bounding box, so the layout of the target
    // changes with the angle.
    const ProjectedQuadFiller::Pixels out{target.data(), width, width, area.bottom - area.top};
    const ProjectedQuadFiller::Tint white{};
    switch (way) {
      case Way::OneByOne:
        filler.fill(card.pixels(), white, out, area, sdl::RowFill::OneByOne);
        break;
      case Way::VectorRows:
        filler.fill(card.pixels(), white, out, area);
        break;
      case Way::Bands:
        bands.fill(filler, card.pixels(), white, out, area);
        break;
    }
    // Makes the target count as used, so the optimiser cannot drop the fills.
    benchmark::DoNotOptimize(target.data());
    // Counts the whole bounding box, including corners the card leaves empty. At 45 degrees the
    // unsqueezed card's box is about 311 by 311, some 96,800 pixels, for a card of 45,900.
    pixels += static_cast<long>(width) * (area.bottom - area.top);
  }
  state.counters["pixels_per_second"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

using Sampling = ProjectedQuadFiller::Sampling;
// The rotated runs keep the sides parallel and sample at pixel centres, while the turned runs
// squeeze one side and sample differently. Compare the three ways within a group; between groups
// both shape and sampling change.
void BM_RotatedCardOneByOne(benchmark::State& s) { fillCards(s, 1.0f, Sampling::AtPixelCentres, Way::OneByOne); }
void BM_RotatedCardVectorRows(benchmark::State& s) { fillCards(s, 1.0f, Sampling::AtPixelCentres, Way::VectorRows); }
void BM_RotatedCardBands(benchmark::State& s) { fillCards(s, 1.0f, Sampling::AtPixelCentres, Way::Bands); }
void BM_TurnedCardOneByOne(benchmark::State& s) { fillCards(s, 0.8f, Sampling::LikeSdlTriangles, Way::OneByOne); }
void BM_TurnedCardVectorRows(benchmark::State& s) { fillCards(s, 0.8f, Sampling::LikeSdlTriangles, Way::VectorRows); }
void BM_TurnedCardBands(benchmark::State& s) { fillCards(s, 0.8f, Sampling::LikeSdlTriangles, Way::Bands); }
BENCHMARK(BM_RotatedCardOneByOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotatedCardVectorRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotatedCardBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedCardOneByOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedCardVectorRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedCardBands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

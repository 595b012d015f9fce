#include "platform/sdl/LinearStretch.h"

#include "platform/engine/Threads.h"
#include "platform/engine/WorkerPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

namespace {

// Fractions between two neighbouring pixels in 1/128ths, positions in 1/65536ths.
constexpr int kFractionBits = 7;
constexpr int kOne = 1 << kFractionBits;
// A stretch is shared out in bands of at least this many pixels, at most this many bands.
constexpr size_t kPixelsABand = 128 * 1024;
constexpr int kMostBands = 4;

// Where one row (or column) of the stretched picture samples the source:
// the blend of pixels first and second, `fraction` of the way to second.
struct Sample {
  int first = 0;
  int second = 0;
  int fraction = 0;
};

// Where target pixel `target` of a stretch of sourceCount pixels to
// targetCount samples, placed as SDL places them: pixel centres mapped onto
// the source in 16.16 fixed point, the ones before the first source centre
// on the first pixel, those past the last pair on the last pixel.
Sample sampleAt(int sourceCount, int targetCount, int target) {
  const auto step = static_cast<int64_t>((static_cast<uint32_t>(sourceCount) << 16) / static_cast<uint32_t>(targetCount));
  const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  const int64_t position = start + static_cast<int64_t>(target) * step;
  if (position < 0) return {0, 0, 0};
  const auto index = static_cast<int>(static_cast<uint32_t>(position) >> 16);
  if (index > sourceCount - 2) return {sourceCount - 1, sourceCount - 1, 0};
  return {index, index + 1, static_cast<int>(static_cast<uint32_t>(position >> (16 - kFractionBits)) & (kOne - 1))};
}

// Samples for targets first .. first + count - 1.
std::vector<Sample> samplesOf(int sourceCount, int targetCount, int first, int count) {
  std::vector<Sample> samples(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) samples[static_cast<size_t>(i)] = sampleAt(sourceCount, targetCount, first + i);
  return samples;
}

// The upper and lower rows blended channel by channel, 16 bits each.
void blendRows(const uint8_t* upper, const uint8_t* lower, uint16_t towardsUpper, uint16_t towardsLower,
               uint16_t* out, size_t bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i up = _mm_set1_epi16(static_cast<short>(towardsUpper));
  const __m128i down = _mm_set1_epi16(static_cast<short>(towardsLower));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), up),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), down));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), up),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), down));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), high);
  }
#endif
  for (; i < bytes; ++i) out[i] = static_cast<uint16_t>(upper[i] * towardsUpper + lower[i] * towardsLower);
}

// Where a target column reads the blended row, and how much of each pixel.
struct ColumnTap {
  uint32_t left = 0;   // first of 4 channels, in the blended row
  uint32_t right = 0;
  int32_t weights = 0;  // (left's weight) | (right's weight) << 16
};

// A row of target pixels, each between two blended ones.
void blendColumns(const uint16_t* blended, const std::vector<ColumnTap>& taps, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const auto pixel = [&](const ColumnTap& tap) {
    const __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + tap.left)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + tap.right)));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(tap.weights)), 2 * kFractionBits);
  };
  for (; i + 2 <= taps.size(); i += 2) {
    const __m128i two = _mm_packs_epi32(pixel(taps[i]), pixel(taps[i + 1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(two, two));
  }
#endif
  for (; i < taps.size(); ++i) {
    const ColumnTap& tap = taps[i];
    const auto towardsLeft = static_cast<uint32_t>(tap.weights & 0xFFFF);
    const auto towardsRight = static_cast<uint32_t>(tap.weights >> 16);
    for (size_t channel = 0; channel < 4; ++channel) {
      out[i * 4 + channel] = static_cast<uint8_t>(
          (blended[tap.left + channel] * towardsLeft + blended[tap.right + channel] * towardsRight) >>
          (2 * kFractionBits));
    }
  }
}

// Rows 0 .. rows - 1 done by work(top, bottom): in bands on the engine's
// workers beside the caller when there are pixels enough (a whole backdrop),
// else all here. Each row is the same whoever makes it.
template <typename Work>
void inBands(int rows, size_t pixels, const Work& work) {
  const int bands = std::min({kMostBands, rows, static_cast<int>(pixels / kPixelsABand)});
  if (bands < 2 || !engine::threadsAvailable()) {
    work(0, rows);
    return;
  }
  engine::JobGroup helpers(engine::WorkerPool::shared(), true);
  const auto bandTop = [rows, bands](int band) { return static_cast<int>(static_cast<int64_t>(rows) * band / bands); };
  for (int band = 1; band < bands; ++band) {
    helpers.submit([&work, top = bandTop(band), bottom = bandTop(band + 1)] { work(top, bottom); });
  }
  work(0, bandTop(1));
  while (helpers.runOneQueued()) {
  }
  helpers.wait();
}

bool fitsStretch(int sourceWidth, int sourceHeight, const SDL_Rect& sourceRect, int width, int height,
                 const SDL_Rect& part, const SDL_Surface& target) {
  if (target.format->BytesPerPixel != 4) return false;
  if (sourceRect.w < 2 || sourceRect.h < 2 || sourceRect.x < 0 || sourceRect.y < 0 ||
      sourceRect.x + sourceRect.w > sourceWidth || sourceRect.y + sourceRect.h > sourceHeight) {
    return false;
  }
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || sourceRect.w > 0xFFFF ||
      sourceRect.h > 0xFFFF) {
    return false;
  }
  return part.w > 0 && part.h > 0 && part.x >= 0 && part.y >= 0 && part.x + part.w <= width &&
         part.y + part.h <= height && part.w <= target.w && part.h <= target.h;
}

// The stretch, reading source row y (of the whole picture) from rowAt(y).
template <typename RowAt>
void stretchRows(const RowAt& rowAt, const SDL_Rect& sourceRect, int width, int height, const SDL_Rect& part,
                 SDL_Surface& target) {
  const std::vector<Sample> columns = samplesOf(sourceRect.w, width, part.x, part.w);
  const std::vector<Sample> rows = samplesOf(sourceRect.h, height, part.y, part.h);
  const int firstColumn = columns.front().first;
  const int lastColumn = columns.back().second;
  const size_t spanBytes = static_cast<size_t>(lastColumn - firstColumn + 1) * 4;
  std::vector<ColumnTap> taps;
  taps.reserve(columns.size());
  for (const Sample& column : columns) {
    taps.push_back({static_cast<uint32_t>(column.first - firstColumn) * 4,
                    static_cast<uint32_t>(column.second - firstColumn) * 4,
                    static_cast<int32_t>((kOne - column.fraction) | column.fraction << 16)});
  }
  const size_t columnOffset = static_cast<size_t>(sourceRect.x + firstColumn) * 4;
  // Rows top to bottom - 1 of the part.
  const auto stretchBand = [&](int top, int bottom) {
    // A row blended between its two source rows, 16 bits a channel, over the
    // source columns the part reads.
    std::vector<uint16_t> blended(spanBytes);
    for (int y = top; y < bottom; ++y) {
      const Sample& row = rows[static_cast<size_t>(y)];
      blendRows(rowAt(sourceRect.y + row.first) + columnOffset, rowAt(sourceRect.y + row.second) + columnOffset,
                static_cast<uint16_t>(kOne - row.fraction), static_cast<uint16_t>(row.fraction), blended.data(),
                spanBytes);
      blendColumns(blended.data(), taps, static_cast<uint8_t*>(target.pixels) + y * target.pitch);
    }
  };
  inBands(part.h, static_cast<size_t>(part.w) * static_cast<size_t>(part.h), stretchBand);
}

}  // namespace

bool stretchLinearPart(const SDL_Surface& source, const SDL_Rect& sourceRect, int width, int height,
                       const SDL_Rect& part, SDL_Surface& target) {
  if (source.format->BytesPerPixel != 4 || !fitsStretch(source.w, source.h, sourceRect, width, height, part, target)) {
    return false;
  }
  const auto* pixels = static_cast<const uint8_t*>(source.pixels);
  const auto pitch = static_cast<size_t>(source.pitch);
  stretchRows([&](int y) { return pixels + static_cast<size_t>(y) * pitch; }, sourceRect, width, height, part, target);
  return true;
}

bool stretchLinearPart(const SourceRowsView& source, const SDL_Rect& sourceRect, int width, int height,
                       const SDL_Rect& part, SDL_Surface& target) {
  if (source.pixels == nullptr || !fitsStretch(source.width, source.height, sourceRect, width, height, part, target)) {
    return false;
  }
  const SourceRows read = sourceRowsRead(sourceRect, height, part);
  if (read.top < source.top || read.bottom > source.bottom) return false;
  stretchRows([&](int y) { return source.pixels + static_cast<size_t>(y - source.top) * source.pitch; }, sourceRect,
              width, height, part, target);
  return true;
}

SourceRows sourceRowsRead(const SDL_Rect& sourceRect, int height, const SDL_Rect& part) {
  const SourceRows all{sourceRect.y, sourceRect.y + sourceRect.h};
  if (sourceRect.h < 2 || height <= 0 || height > 0xFFFF || sourceRect.h > 0xFFFF || part.h <= 0 || part.y < 0 ||
      part.y + part.h > height) {
    return all;
  }
  // Samples only move down the source as the target's rows do.
  const Sample first = sampleAt(sourceRect.h, height, part.y);
  const Sample last = sampleAt(sourceRect.h, height, part.y + part.h - 1);
  return {sourceRect.y + first.first, sourceRect.y + last.second + 1};
}

}  // namespace sdl

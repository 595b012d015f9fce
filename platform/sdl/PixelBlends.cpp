/*
 * Blends or copies one row of 32-bit pixels at a time. Each blending entry point drops empty rows,
 * then takes the AVX2 loop when the caller asks for the fastest fill and the processor has it,
 * else the loop that goes pixel by pixel. The AVX2 loops do eight pixels a step and hand the last
 * zero to seven to the scalar code, so both paths must round alike: a formula changed in one has
 * to change in the other, or a seam shows where the row's tail begins.
 */
#include "platform/sdl/PixelBlends.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PYRAMID_PIXEL_BLENDS_AVX2 1
#include <immintrin.h>
#endif

namespace sdl {
namespace {

constexpr uint32_t kAlpha = 0xff000000u;

uint32_t colorBlended(uint32_t color, uint32_t pixel, int alpha, uint32_t alphaMask) {
  // Halves three channels in one addition: with each lowest bit cleared, a channel's carry lands
  // in its neighbour's empty bit and the shift brings it back. The last term restores the one lost
  // when both low bits are set: 255 over 1 gives 127 + 1 = 128.
  if (alpha == 128) return ((((color & 0xfefefeu) + (pixel & 0xfefefeu)) >> 1) + (color & pixel & 0x010101u)) | alphaMask;
  uint32_t out = (pixel & kAlpha) | alphaMask;
  for (int shift = 0; shift < 24; shift += 8) {
    const int s = static_cast<int>((color >> shift) & 0xffu);
    const int d = static_cast<int>((pixel >> shift) & 0xffu);
    // The shift rounds down for negative differences too: 100 over 200 at alpha 120 is -12000 >> 8
    // = -47, so 153.
    out |= static_cast<uint32_t>((d + (((s - d) * alpha) >> 8)) & 0xff) << shift;
  }
  return out;
}

uint32_t pixelBlended(uint32_t source, uint32_t pixel) {
  const uint32_t a = source >> 24;
  // Both ends need a case of their own, as dividing by 256 darkens: at alpha 255 a source channel
  // of 255 would come out as 65025 >> 8 = 254, and at alpha 0 a row channel of 255 would drop to
  // 254 likewise.
  if (a == 0) return pixel;
  if (a == 255) return source;
  const uint32_t keep = 255 - a;
  uint32_t out = (((255 * a) >> 8) + (((pixel >> 24) * keep) >> 8)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (source >> shift) & 0xffu;
    const uint32_t d = (pixel >> shift) & 0xffu;
    // The two weights add up to 255, so the sum stays at 254 or less and cannot spill into the
    // next channel.
    out |= (((s * a) >> 8) + ((d * keep) >> 8)) << shift;
  }
  return out;
}

void blendColorOneByOne(uint32_t* row, int count, uint32_t color, int alpha, uint32_t alphaMask) {
  for (int x = 0; x < count; ++x) row[x] = colorBlended(color, row[x], alpha, alphaMask);
}

void blendPixelsOneByOne(uint32_t* row, const uint32_t* pixels, int count) {
  for (int x = 0; x < count; ++x) row[x] = pixelBlended(pixels[x], row[x]);
}

#ifdef PYRAMID_PIXEL_BLENDS_AVX2

// Sixteen channels d + ((c - d) * factor mod 2^16 >> 8), mod 256 (SDL's arithmetic).
__attribute__((target("avx2"), always_inline)) inline __m256i towardColor(__m256i words, __m256i colorWords,
                                                                         __m256i factors) {
  // The unsigned words wrap where the scalar code goes negative: 100 over 200 at factor 120 leaves
  // 53536, >> 8 is 209, and 200 + 209 = 409 masked to a byte is 153 again. The mask also keeps the
  // later pack from saturating.
  const __m256i step = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(colorWords, words), factors), 8);
  return _mm256_and_si256(_mm256_add_epi16(words, step), _mm256_set1_epi16(0xff));
}

// Sixteen channels (s * sourceFactor >> 8) + (d * keepFactor >> 8).
__attribute__((target("avx2"), always_inline)) inline __m256i mixed(__m256i source, __m256i pixel,
                                                                   __m256i sourceFactor, __m256i keepFactor) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(source, sourceFactor), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(pixel, keepFactor), 8));
}

__attribute__((target("avx2"))) void blendColorAvx2(uint32_t* row, int count, uint32_t color, int alpha,
                                                    uint32_t alphaMask) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colors = _mm256_set1_epi32(static_cast<int>(color));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(alphaMask));
  int x = 0;
  if (alpha == 128) {
    const __m256i high = _mm256_set1_epi32(0xfefefe);
    const __m256i low = _mm256_set1_epi32(0x010101);
    const __m256i halfColors = _mm256_and_si256(colors, high);
    const __m256i colorLow = _mm256_and_si256(colors, low);
    for (; x + 8 <= count; x += 8) {
      auto* at = reinterpret_cast<__m256i*>(row + x);
      const __m256i d = _mm256_loadu_si256(at);
      const __m256i sum = _mm256_srli_epi32(_mm256_add_epi32(halfColors, _mm256_and_si256(d, high)), 1);
      _mm256_storeu_si256(at, _mm256_or_si256(_mm256_add_epi32(sum, _mm256_and_si256(colorLow, d)), mask));
    }
  } else {
    // Words of a pixel: blue, green, red, alpha; the alpha word's factor 0 keeps it.
    const auto a = static_cast<uint64_t>(alpha);
    const __m256i factors = _mm256_set1_epi64x(static_cast<long long>(a | a << 16 | a << 32));
    const __m256i colorWords = _mm256_unpacklo_epi8(colors, zero);  // every pixel alike
    for (; x + 8 <= count; x += 8) {
      auto* at = reinterpret_cast<__m256i*>(row + x);
      const __m256i d = _mm256_loadu_si256(at);
      // Unpacking and packing both work within each 128-bit half, so the pixels come back in their
      // order.
      const __m256i out = _mm256_packus_epi16(towardColor(_mm256_unpacklo_epi8(d, zero), colorWords, factors),
                                              towardColor(_mm256_unpackhi_epi8(d, zero), colorWords, factors));
      _mm256_storeu_si256(at, _mm256_or_si256(out, mask));
    }
  }
  blendColorOneByOne(row + x, count - x, color, alpha, alphaMask);
}

__attribute__((target("avx2"))) void blendPixelsAvx2(uint32_t* row, const uint32_t* pixels, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi32(-1);
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(kAlpha));
  const __m256i alphaBytes = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7,
                                              7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
    auto* at = reinterpret_cast<__m256i*>(row + x);
    const __m256i a = _mm256_and_si256(s, alphaBits);
    const __m256i clear = _mm256_cmpeq_epi32(a, zero);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alphaBits);
    // Eight clear pixels leave the row unread and unwritten; eight opaque ones are stored without
    // reading it.
    if (_mm256_testc_si256(clear, ones)) continue;
    if (_mm256_testc_si256(opaque, ones)) {
      _mm256_storeu_si256(at, s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(at);
    // Per pixel: its alpha in every byte; the source's factors a, a, a, 255
    // and the row's 255 - a.
    const __m256i spread = _mm256_shuffle_epi8(s, alphaBytes);
    const __m256i sourceFactors = _mm256_or_si256(spread, alphaBits);
    const __m256i keepFactors = _mm256_xor_si256(spread, ones);
    const __m256i low = mixed(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                             _mm256_unpacklo_epi8(sourceFactors, zero), _mm256_unpacklo_epi8(keepFactors, zero));
    const __m256i high = mixed(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                              _mm256_unpackhi_epi8(sourceFactors, zero), _mm256_unpackhi_epi8(keepFactors, zero));
    // Puts right the pixels of a mixed group that the scalar code returns early for: opaque ones
    // take the source and clear ones the row, neither darkened by the division.
    const __m256i blended = _mm256_blendv_epi8(_mm256_packus_epi16(low, high), s, opaque);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(blended, d, clear));
  }
  blendPixelsOneByOne(row + x, pixels + x, count - x);
}

bool hasAvx2() {
  // Asked once and kept. The AVX2 functions may run only after this says yes, since other
  // processors lack their instructions.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void blendColorRow(uint32_t* row, int count, uint32_t color, uint8_t alpha, uint32_t alphaMask, RowFill fill) {
  if (count <= 0) return;
#ifdef PYRAMID_PIXEL_BLENDS_AVX2
  if (fill == RowFill::Fastest && hasAvx2()) {
    blendColorAvx2(row, count, color, alpha, alphaMask);
    return;
  }
#endif
  blendColorOneByOne(row, count, color, alpha, alphaMask);
}

void blendPixelRow(uint32_t* row, const uint32_t* pixels, int count, RowFill fill) {
  if (count <= 0) return;
#ifdef PYRAMID_PIXEL_BLENDS_AVX2
  if (fill == RowFill::Fastest && hasAvx2()) {
    blendPixelsAvx2(row, pixels, count);
    return;
  }
#endif
  blendPixelsOneByOne(row, pixels, count);
}

void copyPixelRow(uint32_t* row, const uint32_t* pixels, int count, uint32_t alphaMask) {
  // Must come before the copy: a negative count turned into size_t would be a huge length.
  if (count <= 0) return;
  if (alphaMask == kAlpha) {
    std::memcpy(row, pixels, static_cast<size_t>(count) * sizeof(uint32_t));
    return;
  }
  for (int x = 0; x < count; ++x) row[x] = (pixels[x] & ~kAlpha) | alphaMask;
}

}  // namespace sdl

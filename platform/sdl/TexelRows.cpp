/*
 * Fills a run of pixels with tinted texels taken along a line through a texture, straight or in
 * perspective. Both public fill functions drop empty runs, then let takesVectors choose between an
 * AVX2 loop and a scalar one. The AVX2 loops handle whole groups of eight and pass the rest to the
 * scalar loop, so one run can mix both. A change to the arithmetic of texelAt, perspectiveTexel or
 * tintedTexel therefore needs the same change in its vector twin, or the pixels differ within a
 * row.
 */
#include "platform/sdl/TexelRows.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The AVX2 functions carry their own target attribute, so the file builds without AVX2 switched on
// for all of it. They may run only after hasAvx2 has said yes.
#define PYRAMID_TEXEL_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace sdl {
namespace {

// c * m / 255, truncated.
inline uint32_t modulated(uint32_t c, uint32_t m) { return c * m / 255u; }

// Each position is computed from x itself, not added up along the run, so rounding errors do not
// build up and a pixel does not depend on where its run starts. With u0 = 10, du = 0.5 and offset
// = 0.5, pixel 3 has px = 3.5 and u = 11.75, so it takes column 11.
inline uint32_t texelAt(const TexelRow& row, int x) {
  const float px = static_cast<float>(x) + row.offset;
  const int tx = std::clamp(static_cast<int>(row.u0 + row.du * px), row.firstX, row.lastX);
  const int ty = std::clamp(static_cast<int>(row.v0 + row.dv * px), row.firstY, row.lastY);
  return row.texels[static_cast<std::ptrdiff_t>(ty) * row.pitch + tx];
}

void fillOneByOne(uint32_t* out, int first, int last, const TexelRow& row, TexelTint tint) {
  if (tint.isWhite()) {
    for (int x = first; x < last; ++x) *out++ = texelAt(row, x);
    return;
  }
  for (int x = first; x < last; ++x) *out++ = tintedTexel(texelAt(row, x), tint);
}

inline uint32_t perspectiveTexel(const PerspectiveRow& row, int x, bool white, TexelTint tint) {
  const float px = static_cast<float>(x) + row.offset;
  const float s = row.s0 + row.ds * px;
  const float t = row.t0 + row.dt * px;
  const float inverse = row.affine ? row.affineInverse : 1.0f / (row.w0 + row.dw * px);
  const float su = s * inverse;
  const float tv = t * inverse;
  // Written as a negated test so that a NaN, as from 0 / 0 when w is zero, also counts as outside.
  // The clear pixel is returned untinted.
  if (!(su >= 0.0f && su < 1.0f && tv >= 0.0f && tv < 1.0f)) return 0;
  const float st = su * tv;
  // The sum runs in the same order as in fillPerspectiveAvx2; float addition grouped otherwise can
  // round otherwise and pick a neighbouring texel.
  const float tu = row.uA + su * row.uS + tv * row.uT + st * row.uST;
  const float tw = row.vA + su * row.vS + tv * row.vT + st * row.vST;
  const int tx = std::clamp(static_cast<int>(tu), row.firstX, row.lastX);
  const int ty = std::clamp(static_cast<int>(tw), row.firstY, row.lastY);
  const uint32_t texel = row.texels[static_cast<std::ptrdiff_t>(ty) * row.pitch + tx];
  return white ? texel : tintedTexel(texel, tint);
}

void fillPerspectiveOneByOne(uint32_t* out, int first, int last, const PerspectiveRow& row, TexelTint tint) {
  const bool white = tint.isWhite();
  const PerspectiveRow local = row;  // not read again after each store to out
  for (int x = first; x < last; ++x) *out++ = perspectiveTexel(local, x, white, tint);
}

#ifdef PYRAMID_TEXEL_ROWS_AVX2

// Eight texels tinted: each byte times its channel's factor, over 255 by
// (p + 1 + (p >> 8)) >> 8, exact for every product of two bytes.
__attribute__((target("avx2"), always_inline)) inline __m256i dividedBy255(__m256i p) {
  // For 255 * 128 = 32640 this gives (32640 + 1 + 127) >> 8 = 128. The largest product, 65025,
  // reaches 65280 before the shift and still fits in 16 unsigned bits.
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(1)), _mm256_srli_epi16(p, 8)), 8);
}

// Unpacking and packing both work within each 128-bit half, so the bytes return to their own
// places. No result exceeds 255, so the saturating pack changes nothing.
__attribute__((target("avx2"), always_inline)) inline __m256i tintedAvx2(__m256i texels, __m256i factors) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = dividedBy255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(texels, zero), factors));
  const __m256i high = dividedBy255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(texels, zero), factors));
  return _mm256_packus_epi16(low, high);
}

// Where eight pixels of a row take their texels: the texture, its box and the tint.
struct Fetch {
  const int* texels;
  __m256i pitch, firstX, lastX, firstY, lastY;
  bool white;
  __m256i factors;
};

template <class Row>
__attribute__((target("avx2"), always_inline)) inline Fetch fetchFor(const Row& row, TexelTint tint) {
  // Bytes of an ARGB8888 pixel in memory: blue, green, red, alpha.
  return {reinterpret_cast<const int*>(row.texels), _mm256_set1_epi32(row.pitch), _mm256_set1_epi32(row.firstX),
          _mm256_set1_epi32(row.lastX), _mm256_set1_epi32(row.firstY), _mm256_set1_epi32(row.lastY), tint.isWhite(),
          _mm256_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g,
                           tint.b, tint.a, tint.r, tint.g, tint.b)};
}

// The tinted texels at (u, v), truncated and kept to the box.
__attribute__((target("avx2"), always_inline)) inline __m256i fetched(const Fetch& fetch, __m256 u, __m256 v) {
  // The conversion truncates like the scalar cast and turns NaN or values too large for an int
  // into the lowest int, which the box then raises to firstX. The clamping must come before the
  // gather, which reads memory for all eight lanes.
  const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(u), fetch.firstX), fetch.lastX);
  const __m256i ty = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(v), fetch.firstY), fetch.lastY);
  const __m256i texel =
      _mm256_i32gather_epi32(fetch.texels, _mm256_add_epi32(_mm256_mullo_epi32(ty, fetch.pitch), tx), 4);
  return fetch.white ? texel : tintedAvx2(texel, fetch.factors);
}

// Pixels x .. x + 7, sampled at x + offset.
__attribute__((target("avx2"), always_inline)) inline __m256 sampledAt(int x, __m256 offset) {
  return _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                       offset);
}

__attribute__((target("avx2"))) void fillAvx2(uint32_t* out, int first, int last, const TexelRow& row,
                                               TexelTint tint) {
  const Fetch fetch = fetchFor(row, tint);
  const __m256 offset = _mm256_set1_ps(row.offset);
  const __m256 u0 = _mm256_set1_ps(row.u0);
  const __m256 du = _mm256_set1_ps(row.du);
  const __m256 v0 = _mm256_set1_ps(row.v0);
  const __m256 dv = _mm256_set1_ps(row.dv);
  int x = first;
  // A run from 5 to 25 takes pixels 5 to 12 and 13 to 20 here, and the last four go to
  // fillOneByOne. x and out advance together, so out already points at the first of those.
  for (; x + 8 <= last; x += 8, out += 8) {
    // As texelAt: px = x + offset; the coordinate = start + step * px, truncated.
    const __m256 px = sampledAt(x, offset);
    // Multiplied and added in two steps on purpose: a fused multiply-add rounds once instead of
    // twice and could give another texel than texelAt.
    const __m256i texel = fetched(fetch, _mm256_add_ps(u0, _mm256_mul_ps(du, px)), _mm256_add_ps(v0, _mm256_mul_ps(dv, px)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texel);
  }
  fillOneByOne(out, x, last, row, tint);
}

__attribute__((target("avx2"))) void fillPerspectiveAvx2(uint32_t* out, int first, int last,
                                                          const PerspectiveRow& row, TexelTint tint) {
  const Fetch fetch = fetchFor(row, tint);
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 offset = _mm256_set1_ps(row.offset);
  const __m256 s0 = _mm256_set1_ps(row.s0);
  const __m256 ds = _mm256_set1_ps(row.ds);
  const __m256 t0 = _mm256_set1_ps(row.t0);
  const __m256 dt = _mm256_set1_ps(row.dt);
  const __m256 w0 = _mm256_set1_ps(row.w0);
  const __m256 dw = _mm256_set1_ps(row.dw);
  const __m256 affineInverse = _mm256_set1_ps(row.affineInverse);
  const __m256 uA = _mm256_set1_ps(row.uA), uS = _mm256_set1_ps(row.uS), uT = _mm256_set1_ps(row.uT),
               uST = _mm256_set1_ps(row.uST);
  const __m256 vA = _mm256_set1_ps(row.vA), vS = _mm256_set1_ps(row.vS), vT = _mm256_set1_ps(row.vT),
               vST = _mm256_set1_ps(row.vST);
  int x = first;
  for (; x + 8 <= last; x += 8, out += 8) {
    // As perspectiveTexel, operation for operation.
    const __m256 px = sampledAt(x, offset);
    const __m256 s = _mm256_add_ps(s0, _mm256_mul_ps(ds, px));
    const __m256 t = _mm256_add_ps(t0, _mm256_mul_ps(dt, px));
    const __m256 inverse = row.affine ? affineInverse : _mm256_div_ps(one, _mm256_add_ps(w0, _mm256_mul_ps(dw, px)));
    const __m256 su = _mm256_mul_ps(s, inverse);
    const __m256 tv = _mm256_mul_ps(t, inverse);
    // Ordered comparisons are false for NaN, so such a lane is outside, as in perspectiveTexel.
    // The mask has all bits set in lanes inside and none in the others.
    const __m256 inside = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(su, zero, _CMP_GE_OQ), _mm256_cmp_ps(su, one, _CMP_LT_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(tv, zero, _CMP_GE_OQ), _mm256_cmp_ps(tv, one, _CMP_LT_OQ)));
    // With all eight pixels outside, the gather is skipped; continue still advances x and out.
    if (_mm256_testz_ps(inside, inside)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
      continue;
    }
    const __m256 st = _mm256_mul_ps(su, tv);
    const __m256 tu = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(uA, _mm256_mul_ps(su, uS)), _mm256_mul_ps(tv, uT)), _mm256_mul_ps(st, uST));
    const __m256 tw = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(vA, _mm256_mul_ps(su, vS)), _mm256_mul_ps(tv, vT)), _mm256_mul_ps(st, vST));
    // Lanes outside may hold anything: kept to the box, then cleared.
    const __m256i texel = _mm256_and_si256(fetched(fetch, tu, tw), _mm256_castps_si256(inside));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texel);
  }
  fillPerspectiveOneByOne(out, x, last, row, tint);
}

bool hasAvx2() {
  // The processor is asked once, at the first call, and the answer kept for later rows.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

// Every channel, alpha included, is scaled alone: 200 tinted by 128 gives 25600 / 255, truncated
// to 100.
uint32_t tintedTexel(uint32_t texel, TexelTint tint) {
  return modulated(texel >> 24, tint.a) << 24 | modulated((texel >> 16) & 0xffu, tint.r) << 16 |
         modulated((texel >> 8) & 0xffu, tint.g) << 8 | modulated(texel & 0xffu, tint.b);
}

// Tells about the processor only: a row whose indices are too large for takesVectors still goes
// one by one.
bool texelRowsUseVectors() {
#ifdef PYRAMID_TEXEL_ROWS_AVX2
  return hasAvx2();
#else
  return false;
#endif
}

namespace {

// The vector paths index texels in 32 bits.
template <class Row>
bool takesVectors(const Row& row, RowFill fill) {
#ifdef PYRAMID_TEXEL_ROWS_AVX2
  // The box's last texel has the largest index, computed in 64 bits so that the test itself cannot
  // overflow. A texture 40000 wide and 60000 high reaches 2399999999, above the int limit of
  // 2147483647, and goes to the scalar loop, which indexes with ptrdiff_t.
  const bool smallIndices = static_cast<long long>(row.lastY) * row.pitch + row.lastX <= std::numeric_limits<int>::max();
  return fill == RowFill::Fastest && smallIndices && hasAvx2();
#else
  return false;
#endif
}

}  // namespace

void fillPerspectiveRow(uint32_t* out, int first, int last, const PerspectiveRow& row, TexelTint tint, RowFill fill) {
  if (last <= first) return;
#ifdef PYRAMID_TEXEL_ROWS_AVX2
  if (takesVectors(row, fill)) {
    fillPerspectiveAvx2(out, first, last, row, tint);
    return;
  }
#endif
  fillPerspectiveOneByOne(out, first, last, row, tint);
}

void fillTexelRow(uint32_t* out, int first, int last, const TexelRow& row, TexelTint tint, RowFill fill) {
  if (last <= first) return;
#ifdef PYRAMID_TEXEL_ROWS_AVX2
  if (takesVectors(row, fill)) {
    fillAvx2(out, first, last, row, tint);
    return;
  }
#endif
  fillOneByOne(out, first, last, row, tint);
}

}  // namespace sdl

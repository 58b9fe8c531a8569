// Eight-bit rows to and from the working layout, sixteen pixels at a time with AVX-512: the
// same single-precision operations in the same order as the portable loops, so the same
// values. Only for the row loops of the AVX-512 path (compiled with AVX-512 enabled).
#pragma once

#include <immintrin.h>

#include <cstdint>

// GCC 12's unmasked AVX-512 intrinsics start from a deliberately undefined register and then
// warn that it is or may be uninitialised (a false report, in every file that includes this one).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace pixmill::avx512_rows {

namespace {

// Sixteen pixels are sixteen 32-bit lanes; a channel is one byte of each lane.
inline __m512 ChannelUnit(__m512i pixels, int position) {
  const __m512i bytes = _mm512_and_si512(_mm512_srlv_epi32(pixels, _mm512_set1_epi32(8 * position)),
                                         _mm512_set1_epi32(0xff));
  return _mm512_div_ps(_mm512_cvtepi32_ps(bytes), _mm512_set1_ps(255.0f));
}

// Clamp to [0, 1] with a NaN to 0, scale, round half up from the exact fraction, as the
// portable loop.
inline __m512i ChannelByte(__m512 value, int position) {
  __m512 v = _mm512_max_ps(value, _mm512_setzero_ps());  // NaN and below 0 give 0
  v = _mm512_min_ps(v, _mm512_set1_ps(1.0f));
  const __m512 scaled = _mm512_mul_ps(v, _mm512_set1_ps(255.0f));
  const __m512 whole = _mm512_roundscale_ps(scaled, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __mmask16 up =
      _mm512_cmp_ps_mask(_mm512_sub_ps(scaled, whole), _mm512_set1_ps(0.5f), _CMP_GE_OQ);
  const __m512 rounded = _mm512_mask_add_ps(whole, up, whole, _mm512_set1_ps(1.0f));
  return _mm512_sllv_epi32(_mm512_cvttps_epi32(rounded), _mm512_set1_epi32(8 * position));
}

// Four registers of four 128-bit lanes: lane i of register j to lane j of register i.
inline void TransposeLanes(__m512 r[4]) {
  const __m512 t0 = _mm512_shuffle_f32x4(r[0], r[1], 0x44);
  const __m512 t1 = _mm512_shuffle_f32x4(r[2], r[3], 0x44);
  const __m512 t2 = _mm512_shuffle_f32x4(r[0], r[1], 0xee);
  const __m512 t3 = _mm512_shuffle_f32x4(r[2], r[3], 0xee);
  r[0] = _mm512_shuffle_f32x4(t0, t1, 0x88);
  r[1] = _mm512_shuffle_f32x4(t0, t1, 0xdd);
  r[2] = _mm512_shuffle_f32x4(t2, t3, 0x88);
  r[3] = _mm512_shuffle_f32x4(t2, t3, 0xdd);
}

// Within each 128-bit lane, four values of each of four registers: element i of register j
// to element j of register i.
inline void TransposeWithinLanes(__m512 r[4]) {
  const __m512d lo01 = _mm512_castps_pd(_mm512_unpacklo_ps(r[0], r[1]));
  const __m512d hi01 = _mm512_castps_pd(_mm512_unpackhi_ps(r[0], r[1]));
  const __m512d lo23 = _mm512_castps_pd(_mm512_unpacklo_ps(r[2], r[3]));
  const __m512d hi23 = _mm512_castps_pd(_mm512_unpackhi_ps(r[2], r[3]));
  r[0] = _mm512_castpd_ps(_mm512_unpacklo_pd(lo01, lo23));
  r[1] = _mm512_castpd_ps(_mm512_unpackhi_pd(lo01, lo23));
  r[2] = _mm512_castpd_ps(_mm512_unpacklo_pd(hi01, hi23));
  r[3] = _mm512_castpd_ps(_mm512_unpackhi_pd(hi01, hi23));
}

// Sixteen interleaved four-channel pixels to four planes of sixteen, and back.
inline void LoadPlanes(const float* p, __m512 planes[4]) {
  for (int i = 0; i < 4; ++i) planes[i] = _mm512_loadu_ps(p + 16 * i);
  TransposeLanes(planes);        // lane i of register j: pixel 4i + j
  TransposeWithinLanes(planes);  // register c: channel c of pixels 0..15
}

inline void StorePlanes(__m512 planes[4], float* q) {
  TransposeWithinLanes(planes);  // lane i of register j: pixel 4i + j
  TransposeLanes(planes);        // register i: pixels 4i..4i+3
  for (int i = 0; i < 4; ++i) _mm512_storeu_ps(q + 16 * i, planes[i]);
}

// Sixteen eight-bit pixels (channel positions a, r, g, b) to the planes V U Y A, and back.
inline void EightBitToPlanes(__m512i pixels, int a, int r, int g, int b, __m512 planes[4]) {
  const __m512 red = ChannelUnit(pixels, r);
  const __m512 green = ChannelUnit(pixels, g);
  const __m512 blue = ChannelUnit(pixels, b);
  const __m512 y = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(0.299f), red),
                                               _mm512_mul_ps(_mm512_set1_ps(0.587f), green)),
                                 _mm512_mul_ps(_mm512_set1_ps(0.114f), blue));
  planes[0] = _mm512_div_ps(_mm512_sub_ps(red, y), _mm512_set1_ps(1.402f));
  planes[1] = _mm512_div_ps(_mm512_sub_ps(blue, y), _mm512_set1_ps(1.772f));
  planes[2] = y;
  planes[3] = ChannelUnit(pixels, a);
}

inline __m512i PlanesToEightBit(__m512 v, __m512 u, __m512 y, __m512 alpha, int a, int r, int g,
                                int b) {
  const __m512 red = _mm512_add_ps(y, _mm512_mul_ps(_mm512_set1_ps(1.402f), v));
  const __m512 green = _mm512_sub_ps(_mm512_sub_ps(y, _mm512_mul_ps(_mm512_set1_ps(0.344136f), u)),
                                     _mm512_mul_ps(_mm512_set1_ps(0.714136f), v));
  const __m512 blue = _mm512_add_ps(y, _mm512_mul_ps(_mm512_set1_ps(1.772f), u));
  return _mm512_or_si512(_mm512_or_si512(ChannelByte(red, r), ChannelByte(green, g)),
                         _mm512_or_si512(ChannelByte(blue, b), ChannelByte(alpha, a)));
}

inline std::int32_t EightBitToWorking(const std::uint8_t* in, float* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 16 : 0;
  for (std::int32_t x = 0; x < whole; x += 16) {
    __m512 planes[4];
    EightBitToPlanes(_mm512_loadu_si512(in + 4 * x), a, r, g, b, planes);
    StorePlanes(planes, out + 4 * x);
  }
  return whole;
}

inline std::int32_t WorkingToEightBit(const float* in, std::uint8_t* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 16 : 0;
  for (std::int32_t x = 0; x < whole; x += 16) {
    __m512 planes[4];
    LoadPlanes(in + 4 * x, planes);
    _mm512_storeu_si512(out + 4 * x,
                        PlanesToEightBit(planes[0], planes[1], planes[2], planes[3], a, r, g, b));
  }
  return whole;
}

}  // namespace

}  // namespace pixmill::avx512_rows

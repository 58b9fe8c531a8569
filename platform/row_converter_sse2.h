// Eight-bit pixels to and from the working layout, four at a time with SSE2 (every x86-64
// processor): the same single-precision operations in the same order as the portable loops,
// so the same values. Only for the per-path loops of the baseline path.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace pixmill::sse2_rows {

namespace {

// Four pixels are four 32-bit lanes; a channel is one byte of each lane. The shifts take one
// count for every lane (SSE2 has no per-lane shift).
inline __m128 ChannelUnit(__m128i pixels, int position) {
  const __m128i bytes =
      _mm_and_si128(_mm_srl_epi32(pixels, _mm_cvtsi32_si128(8 * position)), _mm_set1_epi32(0xff));
  return _mm_div_ps(_mm_cvtepi32_ps(bytes), _mm_set1_ps(255.0f));
}

// Clamp to [0, 1] with a NaN to 0, scale, round half up from the exact fraction, as the
// portable loop.
inline __m128i ChannelByte(__m128 value, int position) {
  __m128 v = _mm_max_ps(value, _mm_setzero_ps());  // NaN and below 0 give 0
  v = _mm_min_ps(v, _mm_set1_ps(1.0f));
  const __m128 scaled = _mm_mul_ps(v, _mm_set1_ps(255.0f));
  const __m128i whole = _mm_cvttps_epi32(scaled);
  const __m128 up = _mm_cmpge_ps(_mm_sub_ps(scaled, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
  const __m128i rounded = _mm_sub_epi32(whole, _mm_castps_si128(up));  // up is -1 where set
  return _mm_sll_epi32(rounded, _mm_cvtsi32_si128(8 * position));
}

// Four eight-bit pixels (channel positions a, r, g, b) to the planes V U Y A, and back.
inline void EightBitToPlanes(__m128i pixels, int a, int r, int g, int b, __m128 planes[4]) {
  const __m128 red = ChannelUnit(pixels, r);
  const __m128 green = ChannelUnit(pixels, g);
  const __m128 blue = ChannelUnit(pixels, b);
  const __m128 y = _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), red), _mm_mul_ps(_mm_set1_ps(0.587f), green)),
      _mm_mul_ps(_mm_set1_ps(0.114f), blue));
  planes[0] = _mm_div_ps(_mm_sub_ps(red, y), _mm_set1_ps(1.402f));
  planes[1] = _mm_div_ps(_mm_sub_ps(blue, y), _mm_set1_ps(1.772f));
  planes[2] = y;
  planes[3] = ChannelUnit(pixels, a);
}

inline __m128i PlanesToEightBit(__m128 v, __m128 u, __m128 y, __m128 alpha, int a, int r, int g,
                                int b) {
  const __m128 red = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.402f), v));
  const __m128 green = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.344136f), u)),
                                  _mm_mul_ps(_mm_set1_ps(0.714136f), v));
  const __m128 blue = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.772f), u));
  return _mm_or_si128(_mm_or_si128(ChannelByte(red, r), ChannelByte(green, g)),
                      _mm_or_si128(ChannelByte(blue, b), ChannelByte(alpha, a)));
}

// Four four-channel pixels to four planes of four, or back (the same exchange).
inline void Transpose(__m128 r[4]) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }

inline std::int32_t EightBitToWorking(const std::uint8_t* in, float* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 4 : 0;
  for (std::int32_t x = 0; x < whole; x += 4) {
    __m128 planes[4];
    EightBitToPlanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x)), a, r, g, b,
                     planes);
    Transpose(planes);
    for (int i = 0; i < 4; ++i) _mm_storeu_ps(out + 4 * x + 4 * i, planes[i]);
  }
  return whole;
}

inline std::int32_t WorkingToEightBit(const float* in, std::uint8_t* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 4 : 0;
  for (std::int32_t x = 0; x < whole; x += 4) {
    __m128 planes[4];
    for (int i = 0; i < 4; ++i) planes[i] = _mm_loadu_ps(in + 4 * x + 4 * i);
    Transpose(planes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                     PlanesToEightBit(planes[0], planes[1], planes[2], planes[3], a, r, g, b));
  }
  return whole;
}

}  // namespace

}  // namespace pixmill::sse2_rows

// Eight-bit and float rows to and from the working layout, eight pixels at a time with AVX2:
// the same single-precision operations in the same order as the portable loops, so the same
// values. Only for the row loops of the AVX2 and AVX-512 paths (compiled with AVX2 enabled).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace pixmill::avx2_rows {

namespace {

// Eight pixels are eight 32-bit lanes; a channel is one byte of each lane.
inline __m256 ChannelUnit(__m256i pixels, int position) {
  const __m256i bytes = _mm256_and_si256(_mm256_srlv_epi32(pixels, _mm256_set1_epi32(8 * position)),
                                         _mm256_set1_epi32(0xff));
  return _mm256_div_ps(_mm256_cvtepi32_ps(bytes), _mm256_set1_ps(255.0f));
}

// Clamp to [0, 1] with a NaN to 0, scale, round half up from the exact fraction, as the
// portable loop.
inline __m256i ChannelByte(__m256 value, int position) {
  __m256 v = _mm256_max_ps(value, _mm256_setzero_ps());  // NaN and below 0 give 0
  v = _mm256_min_ps(v, _mm256_set1_ps(1.0f));
  const __m256 scaled = _mm256_mul_ps(v, _mm256_set1_ps(255.0f));
  const __m256 whole = _mm256_round_ps(scaled, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(scaled, whole), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
  const __m256 rounded = _mm256_add_ps(whole, _mm256_and_ps(up, _mm256_set1_ps(1.0f)));
  return _mm256_sllv_epi32(_mm256_cvttps_epi32(rounded), _mm256_set1_epi32(8 * position));
}

// Eight interleaved four-channel pixels to four planes of eight, and back.
inline void LoadPlanes(const float* p, __m256 planes[4]) {
  const __m256 l0 = _mm256_loadu_ps(p);                             // p0 p1
  const __m256 l1 = _mm256_loadu_ps(p + 8);                         // p2 p3
  const __m256 l2 = _mm256_loadu_ps(p + 16);                        // p4 p5
  const __m256 l3 = _mm256_loadu_ps(p + 24);                        // p6 p7
  const __m256 m0 = _mm256_permute2f128_ps(l0, l2, 0x20);           // p0 | p4
  const __m256 m1 = _mm256_permute2f128_ps(l0, l2, 0x31);           // p1 | p5
  const __m256 m2 = _mm256_permute2f128_ps(l1, l3, 0x20);           // p2 | p6
  const __m256 m3 = _mm256_permute2f128_ps(l1, l3, 0x31);           // p3 | p7
  const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(m0, m1));  // c0 c0 c1 c1 (p0 p1)
  const __m256d t1 = _mm256_castps_pd(_mm256_unpackhi_ps(m0, m1));  // c2 c2 c3 c3
  const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(m2, m3));  // (p2 p3)
  const __m256d t3 = _mm256_castps_pd(_mm256_unpackhi_ps(m2, m3));
  planes[0] = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2));
  planes[1] = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
  planes[2] = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3));
  planes[3] = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
}

inline void StorePlanes(const __m256 planes[4], float* q) {
  const __m256d c01lo = _mm256_castps_pd(_mm256_unpacklo_ps(planes[0], planes[1]));
  const __m256d c01hi = _mm256_castps_pd(_mm256_unpackhi_ps(planes[0], planes[1]));
  const __m256d c23lo = _mm256_castps_pd(_mm256_unpacklo_ps(planes[2], planes[3]));
  const __m256d c23hi = _mm256_castps_pd(_mm256_unpackhi_ps(planes[2], planes[3]));
  const __m256 p04 = _mm256_castpd_ps(_mm256_unpacklo_pd(c01lo, c23lo));  // p0 | p4
  const __m256 p15 = _mm256_castpd_ps(_mm256_unpackhi_pd(c01lo, c23lo));  // p1 | p5
  const __m256 p26 = _mm256_castpd_ps(_mm256_unpacklo_pd(c01hi, c23hi));  // p2 | p6
  const __m256 p37 = _mm256_castpd_ps(_mm256_unpackhi_pd(c01hi, c23hi));  // p3 | p7
  _mm256_storeu_ps(q, _mm256_permute2f128_ps(p04, p15, 0x20));
  _mm256_storeu_ps(q + 8, _mm256_permute2f128_ps(p26, p37, 0x20));
  _mm256_storeu_ps(q + 16, _mm256_permute2f128_ps(p04, p15, 0x31));
  _mm256_storeu_ps(q + 24, _mm256_permute2f128_ps(p26, p37, 0x31));
}

// The working pixel from red, green, blue and alpha fractions, and the reverse.
inline void ToWorkingPlanes(__m256 red, __m256 green, __m256 blue, __m256 alpha, __m256 planes[4]) {
  const __m256 y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.299f), red),
                                               _mm256_mul_ps(_mm256_set1_ps(0.587f), green)),
                                 _mm256_mul_ps(_mm256_set1_ps(0.114f), blue));
  planes[0] = _mm256_div_ps(_mm256_sub_ps(red, y), _mm256_set1_ps(1.402f));
  planes[1] = _mm256_div_ps(_mm256_sub_ps(blue, y), _mm256_set1_ps(1.772f));
  planes[2] = y;
  planes[3] = alpha;
}

inline void FromWorkingPlanes(const __m256 planes[4], __m256* red, __m256* green, __m256* blue) {
  const __m256 v = planes[0];
  const __m256 u = planes[1];
  const __m256 y = planes[2];
  *red = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.402f), v));
  *green = _mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(_mm256_set1_ps(0.344136f), u)),
                         _mm256_mul_ps(_mm256_set1_ps(0.714136f), v));
  *blue = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.772f), u));
}

// Eight eight-bit pixels (channel positions a, r, g, b) to the planes V U Y A, and back.
inline void EightBitToPlanes(__m256i pixels, int a, int r, int g, int b, __m256 planes[4]) {
  ToWorkingPlanes(ChannelUnit(pixels, r), ChannelUnit(pixels, g), ChannelUnit(pixels, b),
                  ChannelUnit(pixels, a), planes);
}

inline __m256i PlanesToEightBit(const __m256 planes[4], int a, int r, int g, int b) {
  __m256 red, green, blue;
  FromWorkingPlanes(planes, &red, &green, &blue);
  return _mm256_or_si256(_mm256_or_si256(ChannelByte(red, r), ChannelByte(green, g)),
                         _mm256_or_si256(ChannelByte(blue, b), ChannelByte(planes[3], a)));
}

inline std::int32_t EightBitToWorking(const std::uint8_t* in, float* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    __m256 planes[4];
    EightBitToPlanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x)), a, r, g, b,
                     planes);
    StorePlanes(planes, out + 4 * x);
  }
  return whole;
}

inline std::int32_t WorkingToEightBit(const float* in, std::uint8_t* out, std::int32_t width, int a,
                                      int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    __m256 planes[4];
    LoadPlanes(in + 4 * x, planes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                        PlanesToEightBit(planes, a, r, g, b));
  }
  return whole;
}

inline std::int32_t FloatToWorking(const float* in, float* out, std::int32_t width, int a, int r,
                                   int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    __m256 channels[4];
    LoadPlanes(in + 4 * x, channels);
    __m256 planes[4];
    ToWorkingPlanes(channels[r], channels[g], channels[b], channels[a], planes);
    StorePlanes(planes, out + 4 * x);
  }
  return whole;
}

inline std::int32_t WorkingToFloat(const float* in, float* out, std::int32_t width, int a, int r,
                                   int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    __m256 planes[4];
    LoadPlanes(in + 4 * x, planes);
    __m256 channels[4];
    FromWorkingPlanes(planes, &channels[r], &channels[g], &channels[b]);
    channels[a] = planes[3];
    StorePlanes(channels, out + 4 * x);
  }
  return whole;
}

}  // namespace

}  // namespace pixmill::avx2_rows

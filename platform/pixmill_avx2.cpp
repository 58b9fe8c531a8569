#include "platform/pixmill_avx2.h"

#if KELVANE_PIXMILL_AVX2
#include <immintrin.h>

namespace pixmill_avx2 {

namespace {

// Eight pixels are eight 32-bit lanes; a channel is one byte of each lane.
__attribute__((target("avx2"))) inline __m256 ChannelUnit(__m256i pixels, int position) {
  const __m256i bytes =
      _mm256_and_si256(_mm256_srlv_epi32(pixels, _mm256_set1_epi32(8 * position)),
                       _mm256_set1_epi32(0xff));
  return _mm256_div_ps(_mm256_cvtepi32_ps(bytes), _mm256_set1_ps(255.0f));
}

// Clamp to [0, 1] with a NaN to 0, scale, round half up by truncation, as the portable loop.
__attribute__((target("avx2"))) inline __m256i ChannelByte(__m256 value, int position) {
  __m256 v = _mm256_max_ps(value, _mm256_setzero_ps());  // NaN and below 0 give 0
  v = _mm256_min_ps(v, _mm256_set1_ps(1.0f));
  v = _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
  return _mm256_sllv_epi32(_mm256_cvttps_epi32(v), _mm256_set1_epi32(8 * position));
}

}  // namespace

bool Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

__attribute__((target("avx2"))) std::int32_t EightBitToWorking(const std::uint8_t* in,
                                                               float* out, std::int32_t width,
                                                               int a, int r, int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
    const __m256 red = ChannelUnit(pixels, r);
    const __m256 green = ChannelUnit(pixels, g);
    const __m256 blue = ChannelUnit(pixels, b);
    const __m256 alpha = ChannelUnit(pixels, a);
    const __m256 y = _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.299f), red),
                      _mm256_mul_ps(_mm256_set1_ps(0.587f), green)),
        _mm256_mul_ps(_mm256_set1_ps(0.114f), blue));
    const __m256 v = _mm256_div_ps(_mm256_sub_ps(red, y), _mm256_set1_ps(1.402f));
    const __m256 u = _mm256_div_ps(_mm256_sub_ps(blue, y), _mm256_set1_ps(1.772f));
    // Planes to V U Y A pixels: a 4 x 8 transpose.
    const __m256 vu0 = _mm256_unpacklo_ps(v, u);  // v0 u0 v1 u1 | v4 u4 v5 u5
    const __m256 vu1 = _mm256_unpackhi_ps(v, u);  // v2 u2 v3 u3 | v6 u6 v7 u7
    const __m256 ya0 = _mm256_unpacklo_ps(y, alpha);
    const __m256 ya1 = _mm256_unpackhi_ps(y, alpha);
    const __m256 p04 = _mm256_castpd_ps(
        _mm256_unpacklo_pd(_mm256_castps_pd(vu0), _mm256_castps_pd(ya0)));  // p0 | p4
    const __m256 p15 = _mm256_castpd_ps(
        _mm256_unpackhi_pd(_mm256_castps_pd(vu0), _mm256_castps_pd(ya0)));  // p1 | p5
    const __m256 p26 = _mm256_castpd_ps(
        _mm256_unpacklo_pd(_mm256_castps_pd(vu1), _mm256_castps_pd(ya1)));  // p2 | p6
    const __m256 p37 = _mm256_castpd_ps(
        _mm256_unpackhi_pd(_mm256_castps_pd(vu1), _mm256_castps_pd(ya1)));  // p3 | p7
    float* q = out + 4 * x;
    _mm256_storeu_ps(q, _mm256_permute2f128_ps(p04, p15, 0x20));
    _mm256_storeu_ps(q + 8, _mm256_permute2f128_ps(p26, p37, 0x20));
    _mm256_storeu_ps(q + 16, _mm256_permute2f128_ps(p04, p15, 0x31));
    _mm256_storeu_ps(q + 24, _mm256_permute2f128_ps(p26, p37, 0x31));
  }
  return whole;
}

__attribute__((target("avx2"))) std::int32_t WorkingToEightBit(const float* in,
                                                               std::uint8_t* out,
                                                               std::int32_t width, int a, int r,
                                                               int g, int b) {
  const std::int32_t whole = width > 0 ? width - width % 8 : 0;
  for (std::int32_t x = 0; x < whole; x += 8) {
    const float* p = in + 4 * x;
    // V U Y A pixels to planes: p0 p1 | p4 p5 and p2 p3 | p6 p7, then a 4 x 4 transpose per
    // 128-bit half.
    const __m256 m0 = _mm256_permute2f128_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 16), 0x20);
    const __m256 m1 = _mm256_permute2f128_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 16), 0x31);
    const __m256 m2 =
        _mm256_permute2f128_ps(_mm256_loadu_ps(p + 8), _mm256_loadu_ps(p + 24), 0x20);
    const __m256 m3 =
        _mm256_permute2f128_ps(_mm256_loadu_ps(p + 8), _mm256_loadu_ps(p + 24), 0x31);
    // m0 = p0 | p4, m1 = p1 | p5, m2 = p2 | p6, m3 = p3 | p7
    const __m256 t0 = _mm256_unpacklo_ps(m0, m1);  // v0 v1 u0 u1
    const __m256 t1 = _mm256_unpackhi_ps(m0, m1);  // y0 y1 a0 a1
    const __m256 t2 = _mm256_unpacklo_ps(m2, m3);  // v2 v3 u2 u3
    const __m256 t3 = _mm256_unpackhi_ps(m2, m3);  // y2 y3 a2 a3
    const __m256 v = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    const __m256 u = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    const __m256 y = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
    const __m256 alpha =
        _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
    const __m256 red = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.402f), v));
    const __m256 green =
        _mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(_mm256_set1_ps(0.344136f), u)),
                      _mm256_mul_ps(_mm256_set1_ps(0.714136f), v));
    const __m256 blue = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.772f), u));
    const __m256i packed = _mm256_or_si256(
        _mm256_or_si256(ChannelByte(red, r), ChannelByte(green, g)),
        _mm256_or_si256(ChannelByte(blue, b), ChannelByte(alpha, a)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), packed);
  }
  return whole;
}

}  // namespace pixmill_avx2

#else

namespace pixmill_avx2 {
bool Available() { return false; }
std::int32_t EightBitToWorking(const std::uint8_t*, float*, std::int32_t, int, int, int, int) {
  return 0;
}
std::int32_t WorkingToEightBit(const float*, std::uint8_t*, std::int32_t, int, int, int, int) {
  return 0;
}
}  // namespace pixmill_avx2

#endif

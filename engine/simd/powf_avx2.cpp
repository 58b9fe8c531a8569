// x^y as 2^(y log2 x) in double: log2 from the atanh series of (m-1)/(m+1) with m in
// [sqrt(1/2), sqrt(2)), 2^f from a polynomial on [-1/2, 1/2]; both far more accurate than
// the float result needs, so away from a rounding midpoint the rounded result is the correctly
// rounded one, which is also glibc's.
#include "engine/simd/powf_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/simd/wanted_lanes.h"

namespace kelvane::simd {
namespace {

// log2 m = kLog2Lead s + s^3 Q(s^2), s = (m - 1) / (m + 1); Q a Chebyshev fit of degree 5 on
// [0, 0.02944] (relative error of log2 m below 1e-15).
constexpr double kLog2Lead = 2.8853900817779268;  // 2 / ln 2
constexpr double kLog2Q[6] = {0.9617966939259095,  0.5770780165172614,  0.4121985191548506,
                              0.3206081320700648,  0.26170767590531324, 0.23980213926828742};
// 2^f on [-1/2, 1/2], Chebyshev fit of degree 9 (absolute error 1.4e-14).
constexpr double kExp2P[10] = {1.0000000000000135,    0.6931471805599462,
                               0.2402265069564034,    0.05550410866465167,
                               0.009618129193934313,  0.0013333558200794592,
                               0.0001540343375125101, 1.5252672924850737e-05,
                               1.325964524488711e-06, 1.0205905413765595e-07};

constexpr std::int32_t kSqrtHalfFloatBits = 0x3f3504f3;
constexpr std::int64_t kMidpointUnits = 1LL << 28;  // the dropped 29 bits of a float rounding

// The midpoint margin for one exponent, in units of 2^-29 float ulp.
std::int64_t MarginUnits(float exponent) {
  const double ulps = std::max(kPowfMidpointMarginUlp,
                               std::fabs(static_cast<double>(exponent)) * kPowfMarginUlpPerExponent);
  return static_cast<std::int64_t>(ulps * (1LL << 29));
}

inline __m256d Splat(double v) { return _mm256_set1_pd(v); }
inline __m256i Splat64(std::int64_t v) { return _mm256_set1_epi64x(v); }

// log2 m for m in [sqrt(1/2), sqrt(2)).
inline __m256d Log2Near1(__m256d m) {
  const __m256d s = _mm256_div_pd(_mm256_sub_pd(m, Splat(1.0)), _mm256_add_pd(m, Splat(1.0)));
  const __m256d w = _mm256_mul_pd(s, s);
  // Estrin's scheme: short dependency chains, so that neighbouring lanes' work overlaps.
  const __m256d w2 = _mm256_mul_pd(w, w);
  const __m256d q01 = _mm256_fmadd_pd(Splat(kLog2Q[1]), w, Splat(kLog2Q[0]));
  const __m256d q23 = _mm256_fmadd_pd(Splat(kLog2Q[3]), w, Splat(kLog2Q[2]));
  const __m256d q45 = _mm256_fmadd_pd(Splat(kLog2Q[5]), w, Splat(kLog2Q[4]));
  const __m256d q = _mm256_fmadd_pd(_mm256_fmadd_pd(q45, w2, q23), w2, q01);
  return _mm256_fmadd_pd(_mm256_mul_pd(s, w), q, _mm256_mul_pd(s, Splat(kLog2Lead)));
}

// 2^t for |t| <= 200.
inline __m256d Exp2(__m256d t) {
  const __m256d roundMagic = Splat(6755399441055744.0);  // 1.5 * 2^52
  const __m256d nb = _mm256_add_pd(t, roundMagic);
  const __m256d n = _mm256_sub_pd(nb, roundMagic);
  const __m256d f = _mm256_sub_pd(t, n);
  const __m256d f2 = _mm256_mul_pd(f, f);
  const __m256d f4 = _mm256_mul_pd(f2, f2);
  const auto c = [](int k) { return Splat(kExp2P[k]); };
  const __m256d a01 = _mm256_fmadd_pd(c(1), f, c(0));
  const __m256d a23 = _mm256_fmadd_pd(c(3), f, c(2));
  const __m256d a45 = _mm256_fmadd_pd(c(5), f, c(4));
  const __m256d a67 = _mm256_fmadd_pd(c(7), f, c(6));
  const __m256d a89 = _mm256_fmadd_pd(c(9), f, c(8));
  const __m256d b0 = _mm256_fmadd_pd(a23, f2, a01);
  const __m256d b1 = _mm256_fmadd_pd(a67, f2, a45);
  const __m256d p = _mm256_fmadd_pd(_mm256_fmadd_pd(a89, f4, b1), f4, b0);
  // n's integer sits in the low bits of nb; shifting it into the exponent field drops the rest.
  const __m256d scale = _mm256_castsi256_pd(
      _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(nb), Splat64(1023)), 52));
  return _mm256_mul_pd(p, scale);
}

// Four lanes of x^y; sets bits of *fallback for lanes whose rounding is not certain or whose
// result is not a normal float.
// Four lanes of m^y * 2^(k y), m and k from SplitNormal.
inline __m128 Pow4(__m128 m, __m128i k, __m256d y, __m256i margin, int* fallback) {
  const __m256d log2m = Log2Near1(_mm256_cvtps_pd(m));
  const __m256d kd = _mm256_cvtepi32_pd(k);
  __m256d t = _mm256_fmadd_pd(y, log2m, _mm256_mul_pd(y, kd));  // y * k is exact
  t = _mm256_min_pd(_mm256_max_pd(t, Splat(-200.0)), Splat(200.0));
  const __m256d r = Exp2(t);

  const __m256i low = _mm256_and_si256(_mm256_castpd_si256(r), Splat64((1LL << 29) - 1));
  const __m256i fromMid = _mm256_sub_epi64(low, Splat64(kMidpointUnits));
  const __m256i nearMid =
      _mm256_and_si256(_mm256_cmpgt_epi64(margin, fromMid),
                       _mm256_cmpgt_epi64(fromMid, _mm256_sub_epi64(_mm256_setzero_si256(), margin)));
  const __m256d outOfRange = _mm256_or_pd(_mm256_cmp_pd(r, Splat(0x1p-126), _CMP_LT_OQ),
                                          _mm256_cmp_pd(r, Splat(0x1p127), _CMP_GE_OQ));
  *fallback = _mm256_movemask_pd(_mm256_or_pd(_mm256_castsi256_pd(nearMid), outOfRange));
  return _mm256_cvtpd_ps(r);
}

// Positive normal x as m * 2^k with m in [sqrt(1/2), sqrt(2)), all in float bits.
inline __m256 SplitNormal(__m256 x, __m256i* k) {
  const __m256i bits = _mm256_castps_si256(x);
  *k = _mm256_srai_epi32(_mm256_sub_epi32(bits, _mm256_set1_epi32(kSqrtHalfFloatBits)), 23);
  return _mm256_castsi256_ps(_mm256_sub_epi32(bits, _mm256_slli_epi32(*k, 23)));
}

// Eight lanes; returns a bit mask of lanes the caller must compute with powf. A +0 base with
// a positive exponent gives +0 here (levels clip to 0 often); other zeros, negative,
// subnormal (whose handling would depend on the denormals-are-zero mode), infinite and
// not-a-number bases follow the library's rules there.
inline int Powf8(__m256 base, __m256d y, __m256i margin, bool positiveExponent, float* out) {
  const __m256i bits = _mm256_castps_si256(base);
  const __m256i plusZero = positiveExponent ? _mm256_cmpeq_epi32(bits, _mm256_setzero_si256())
                                            : _mm256_setzero_si256();
  const __m256i special = _mm256_andnot_si256(
      plusZero, _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x00800000), bits),
                                _mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x7f7fffff))));
  const __m256 safe = _mm256_blendv_ps(base, _mm256_set1_ps(1.0f),
                                       _mm256_castsi256_ps(_mm256_or_si256(special, plusZero)));
  int lowFallback = 0, highFallback = 0;
  __m256i k;
  const __m256 m = SplitNormal(safe, &k);
  const __m128 lo = Pow4(_mm256_castps256_ps128(m), _mm256_castsi256_si128(k), y, margin, &lowFallback);
  const __m128 hi = Pow4(_mm256_extractf128_ps(m, 1), _mm256_extracti128_si256(k, 1), y, margin,
                         &highFallback);
  const __m256 result = _mm256_set_m128(hi, lo);
  _mm256_storeu_ps(out, _mm256_andnot_ps(_mm256_castsi256_ps(plusZero), result));
  return _mm256_movemask_ps(_mm256_castsi256_ps(special)) | lowFallback | (highFallback << 4);
}

}  // namespace

int PowfRowAvx2(const float* base, float exponent, float* out, int n) {
  if (!(std::fabs(exponent) <= kPowfMaxVectorExponent)) {
    for (int i = 0; i < n; ++i) out[i] = powf(base[i], exponent);
    return n;
  }
  const __m256d y = Splat(static_cast<double>(exponent));
  const __m256i margin = Splat64(MarginUnits(exponent));
  const bool positiveExponent = exponent > 0.0f;
  int fallbacks = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 lanes = _mm256_loadu_ps(base + i);
    int mask = Powf8(lanes, y, margin, positiveExponent, out + i);
    if (mask == 0) continue;
    float in[8];  // out may be base
    _mm256_storeu_ps(in, lanes);
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      out[i + lane] = powf(in[lane], exponent);
      mask &= mask - 1;
      ++fallbacks;
    }
  }
  if (i < n) {
    float in[8] = {1, 1, 1, 1, 1, 1, 1, 1}, res[8];
    const int rest = n - i;
    for (int lane = 0; lane < rest; ++lane) in[lane] = base[i + lane];
    int mask = Powf8(_mm256_loadu_ps(in), y, margin, positiveExponent, res) & ((1 << rest) - 1);
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      res[lane] = powf(in[lane], exponent);
      mask &= mask - 1;
      ++fallbacks;
    }
    for (int lane = 0; lane < rest; ++lane) out[i + lane] = res[lane];
  }
  return fallbacks;
}

int PowfRowWhereAvx2(const float* base, float exponent, const bool* wanted, float* out, int n) {
  if (!(std::fabs(exponent) <= kPowfMaxVectorExponent)) {
    for (int i = 0; i < n; ++i)
      if (wanted[i]) out[i] = powf(base[i], exponent);
    return n;
  }
  const __m256d y = Splat(static_cast<double>(exponent));
  const __m256i margin = Splat64(MarginUnits(exponent));
  const bool positiveExponent = exponent > 0.0f;
  int fallbacks = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const int wantedMask = WantedLanes(wanted + i, 8);
    if (wantedMask == 0) continue;
    int mask = Powf8(_mm256_loadu_ps(base + i), y, margin, positiveExponent, out + i) & wantedMask;
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      out[i + lane] = powf(base[i + lane], exponent);
      mask &= mask - 1;
      ++fallbacks;
    }
  }
  const int rest = n - i;
  const int wantedMask = rest > 0 ? WantedLanes(wanted + i, rest) : 0;
  if (wantedMask != 0) {
    // Lanes past the end take a base of 1 and are dropped.
    float in[8] = {1, 1, 1, 1, 1, 1, 1, 1}, res[8];
    for (int lane = 0; lane < rest; ++lane) in[lane] = base[i + lane];
    int mask = Powf8(_mm256_loadu_ps(in), y, margin, positiveExponent, res) & wantedMask;
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      res[lane] = powf(in[lane], exponent);
      mask &= mask - 1;
      ++fallbacks;
    }
    for (int lane = 0; lane < rest; ++lane) out[i + lane] = res[lane];
  }
  return fallbacks;
}

}  // namespace kelvane::simd

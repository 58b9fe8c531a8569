// x^y as 2^(y log2 x) in double: log2 from the atanh series of (m-1)/(m+1) with m in
// [sqrt(1/2), sqrt(2)), 2^f from a polynomial on [-1/2, 1/2]; both far more accurate than
// the float result needs, so away from a rounding midpoint the rounded result is the correctly
// rounded one, which is also glibc's.
#include "engine/simd/powf_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/simd/lane_lists.h"
#include "engine/simd/wanted_lanes.h"

namespace kelvane::simd {
namespace {

// log2 m = kLog2Lead s + s^3 Q(s^2), s = (m - 1) / (m + 1); Q a Chebyshev fit of degree 3 on
// [0, 0.02944] (relative error of log2 m below 2^-35.8).
constexpr double kLog2Lead = 2.8853900817779268;  // 2 / ln 2
constexpr double kLog2Q[4] = {0.9617966923070985, 0.5770797746330492, 0.41190121925204687,
                              0.3365890388564415};
// 2^f on [-1/2, 1/2], Chebyshev fit of degree 8 (relative error below 2^-39.8).
constexpr double kExp2P[9] = {1.0,
                              0.6931471805459335,
                              0.2402265069581299,
                              0.05550410941205933,
                              0.009618129159402558,
                              0.0013333450568000645,
                              0.00015403455852453838,
                              1.5310079402249296e-05,
                              1.3255224878668817e-06};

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

// y log2 m for m in [sqrt(1/2), sqrt(2)), with the coefficients already multiplied by y
// (one more rounding of each, at 2^-53: nothing beside the fit's error).
struct ScaledLog2 {
  __m256d lead, q[4];
  explicit ScaledLog2(double y) : lead(Splat(y * kLog2Lead)) {
    for (int i = 0; i < 4; ++i) q[i] = Splat(y * kLog2Q[i]);
  }
};

inline __m256d YLog2Near1(__m256d m, const ScaledLog2& c) {
  const __m256d s = _mm256_div_pd(_mm256_sub_pd(m, Splat(1.0)), _mm256_add_pd(m, Splat(1.0)));
  const __m256d w = _mm256_mul_pd(s, s);
  // Estrin's scheme: short dependency chains, so that neighbouring lanes' work overlaps.
  const __m256d w2 = _mm256_mul_pd(w, w);
  const __m256d q01 = _mm256_fmadd_pd(c.q[1], w, c.q[0]);
  const __m256d q23 = _mm256_fmadd_pd(c.q[3], w, c.q[2]);
  const __m256d q = _mm256_fmadd_pd(q23, w2, q01);
  return _mm256_fmadd_pd(_mm256_mul_pd(s, w), q, _mm256_mul_pd(s, c.lead));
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
  const __m256d b0 = _mm256_fmadd_pd(a23, f2, a01);
  const __m256d b1 = _mm256_fmadd_pd(a67, f2, a45);
  const __m256d p = _mm256_fmadd_pd(_mm256_fmadd_pd(c(8), f4, b1), f4, b0);
  // n's integer sits in the low bits of nb; shifting it into the exponent field drops the rest.
  const __m256d scale = _mm256_castsi256_pd(
      _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(nb), Splat64(1023)), 52));
  return _mm256_mul_pd(p, scale);
}

// Four lanes of x^y; sets bits of *fallback for lanes whose rounding is not certain or whose
// result is not a normal float.
// Four lanes of m^y * 2^(k y), m and k from SplitNormal.
inline __m128 Pow4(__m128 m, __m128i k, __m256d y, const ScaledLog2& log2, __m256i margin,
                   int* fallback) {
  const __m256d ylog2m = YLog2Near1(_mm256_cvtps_pd(m), log2);
  const __m256d kd = _mm256_cvtepi32_pd(k);
  __m256d t = _mm256_fmadd_pd(y, kd, ylog2m);  // y * k is exact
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
inline int Powf8(__m256 base, __m256d y, const ScaledLog2& log2, __m256i margin,
                 bool positiveExponent, float* out) {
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
  const __m128 lo =
      Pow4(_mm256_castps256_ps128(m), _mm256_castsi256_si128(k), y, log2, margin, &lowFallback);
  const __m128 hi = Pow4(_mm256_extractf128_ps(m, 1), _mm256_extracti128_si256(k, 1), y, log2,
                         margin, &highFallback);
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
  const ScaledLog2 log2(static_cast<double>(exponent));
  const __m256i margin = Splat64(MarginUnits(exponent));
  const bool positiveExponent = exponent > 0.0f;
  int fallbacks = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 lanes = _mm256_loadu_ps(base + i);
    int mask = Powf8(lanes, y, log2, margin, positiveExponent, out + i);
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
    int mask =
        Powf8(_mm256_loadu_ps(in), y, log2, margin, positiveExponent, res) & ((1 << rest) - 1);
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
  const ScaledLog2 log2(static_cast<double>(exponent));
  const __m256i margin = Splat64(MarginUnits(exponent));
  const bool positiveExponent = exponent > 0.0f;
  return MaskedRow(
      wanted, out, n,
      [&](int i, float* dst) {
        return Powf8(_mm256_loadu_ps(base + i), y, log2, margin, positiveExponent, dst);
      },
      [&](int i, int rest, float* dst) {
        // Lanes past the end take a base of 1 and are dropped.
        float in[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        for (int lane = 0; lane < rest; ++lane) in[lane] = base[i + lane];
        return Powf8(_mm256_loadu_ps(in), y, log2, margin, positiveExponent, dst);
      },
      [&](int k) { return powf(base[k], exponent); });
}

}  // namespace kelvane::simd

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
#include "platform/cpu_path.h"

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
constexpr std::int32_t kMidpointUnits = 1 << 28;  // the dropped 29 bits of a float rounding

// The midpoint margin for one exponent, in units of 2^-29 float ulp (below 2^28).
std::int32_t MarginUnits(float exponent) {
  const double ulps = std::max(kPowfMidpointMarginUlp,
                               std::fabs(static_cast<double>(exponent)) * kPowfMarginUlpPerExponent);
  return static_cast<std::int32_t>(ulps * (1 << 29));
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

// Results with |t| below this are normal floats far from both ends of the range; beyond it
// (rare: huge or tiny results) the lane goes to powf, which also covers the scale bits of 2^n
// wrapping for very large |t|.
constexpr double kMaxVectorT = 125.0;

// K (even) independent four-lane chains of m^y * 2^(k y), m and k from SplitNormal, advanced
// step by step together: one chain alone is a long dependency chain, and interleaving them in
// the instruction stream keeps the vector units busy. Sets fallback[i] to an 8-bit mask (lanes
// of chain 2i, then of chain 2i + 1) of lanes whose rounding is not certain or whose result
// lies beyond the normal range.
template <int K>
KELVANE_ALWAYS_INLINE inline void PowChains(const __m128* m, const __m128i* k, __m256d y,
                                            const ScaledLog2& c, __m256i margin, __m128* out,
                                            int* fallback) {
  static_assert(K % 2 == 0, "chains in pairs");
  __m256d s[K], w[K], t[K];
  KELVANE_EACH(i, K) {
    const __m256d md = _mm256_cvtps_pd(m[i]);
    s[i] = _mm256_div_pd(_mm256_sub_pd(md, Splat(1.0)), _mm256_add_pd(md, Splat(1.0)));
  }
  KELVANE_EACH(i, K) w[i] = _mm256_mul_pd(s[i], s[i]);
  KELVANE_EACH(i, K) {
    // y log2 m = y lead s + s^3 y Q(s^2), Q by Estrin's scheme.
    const __m256d w2 = _mm256_mul_pd(w[i], w[i]);
    const __m256d q01 = _mm256_fmadd_pd(c.q[1], w[i], c.q[0]);
    const __m256d q23 = _mm256_fmadd_pd(c.q[3], w[i], c.q[2]);
    const __m256d q = _mm256_fmadd_pd(q23, w2, q01);
    const __m256d ylog2m =
        _mm256_fmadd_pd(_mm256_mul_pd(s[i], w[i]), q, _mm256_mul_pd(s[i], c.lead));
    t[i] = _mm256_fmadd_pd(y, _mm256_cvtepi32_pd(k[i]), ylog2m);  // y * k is exact
  }
  // 2^t = 2^n 2^f, n = t rounded to nearest even (both ways below round the same), |f| <= 1/2.
  __m256d nb[K], f[K], p[K];
  KELVANE_EACH(i, K) {
    nb[i] = _mm256_add_pd(t[i], Splat(6755399441055744.0));  // 1.5 * 2^52: n in the low bits
    const __m256d n = _mm256_round_pd(t[i], _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    f[i] = _mm256_sub_pd(t[i], n);
  }
  const auto e = [](int j) { return Splat(kExp2P[j]); };
  KELVANE_EACH(i, K) {
    const __m256d f2 = _mm256_mul_pd(f[i], f[i]);
    const __m256d f4 = _mm256_mul_pd(f2, f2);
    const __m256d a01 = _mm256_fmadd_pd(e(1), f[i], e(0));
    const __m256d a23 = _mm256_fmadd_pd(e(3), f[i], e(2));
    const __m256d a45 = _mm256_fmadd_pd(e(5), f[i], e(4));
    const __m256d a67 = _mm256_fmadd_pd(e(7), f[i], e(6));
    const __m256d b0 = _mm256_fmadd_pd(a23, f2, a01);
    const __m256d b1 = _mm256_fmadd_pd(a67, f2, a45);
    p[i] = _mm256_fmadd_pd(_mm256_fmadd_pd(e(8), f4, b1), f4, b0);
  }
  __m256d r[K];
  KELVANE_EACH(i, K) {
    // Shifting n into the exponent field drops the rest of nb.
    const __m256d scale = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(nb[i]), Splat64(1023)), 52));
    r[i] = _mm256_mul_pd(p[i], scale);
    out[i] = _mm256_cvtpd_ps(r[i]);
  }
  // The checks for two chains at once on 32-bit lanes: the low half of each double holds the
  // 29 bits that the float rounding drops. The shuffle orders the lanes as chain a 0 1, chain
  // b 0 1 | a 2 3, b 2 3.
  const auto lowHalves = [](__m256d a, __m256d b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  };
  const __m256d absMask = _mm256_castsi256_pd(Splat64(0x7fffffffffffffffLL));
  KELVANE_EACH(i, K / 2) {
    const __m256i dropped =
        _mm256_and_si256(lowHalves(r[2 * i], r[2 * i + 1]), _mm256_set1_epi32((1 << 29) - 1));
    const __m256i fromMid = _mm256_sub_epi32(dropped, _mm256_set1_epi32(kMidpointUnits));
    const __m256i nearMid = _mm256_cmpgt_epi32(margin, _mm256_abs_epi32(fromMid));
    const auto beyond = [&](__m256d tt) {
      return _mm256_cmp_pd(_mm256_and_pd(tt, absMask), Splat(kMaxVectorT), _CMP_GE_OQ);
    };
    const __m256i extreme = lowHalves(beyond(t[2 * i]), beyond(t[2 * i + 1]));
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(nearMid, extreme)));
    // Back to chain order: a 0 1 2 3, b 0 1 2 3.
    fallback[i] = (lanes & 0xc3) | ((lanes & 0x0c) << 2) | ((lanes & 0x30) >> 2);
  }
}

// Positive normal x as m * 2^k with m in [sqrt(1/2), sqrt(2)), all in float bits.
inline __m256 SplitNormal(__m256 x, __m256i* k) {
  const __m256i bits = _mm256_castps_si256(x);
  *k = _mm256_srai_epi32(_mm256_sub_epi32(bits, _mm256_set1_epi32(kSqrtHalfFloatBits)), 23);
  return _mm256_castsi256_ps(_mm256_sub_epi32(bits, _mm256_slli_epi32(*k, 23)));
}

struct PowParams {
  __m256d y;
  ScaledLog2 log2;
  __m256i margin;
  bool positiveExponent;
  explicit PowParams(float exponent)
      : y(Splat(static_cast<double>(exponent))),
        log2(static_cast<double>(exponent)),
        margin(_mm256_set1_epi32(MarginUnits(exponent))),
        positiveExponent(exponent > 0.0f) {}
};

// J groups of eight lanes from base to out; returns a bit mask (8 bits per group) of lanes the
// caller must compute with powf. A +0 base with a positive exponent gives +0 here (levels clip
// to 0 often); other zeros, negative, subnormal (whose handling would depend on the
// denormals-are-zero mode), infinite and not-a-number bases follow the library's rules there.
template <int J>
KELVANE_ALWAYS_INLINE inline std::uint32_t PowfLanes(const float* base, const PowParams& params,
                                                     float* out) {
  __m256i plusZero[J], special[J];
  __m128 m[2 * J], r[2 * J];
  __m128i k[2 * J];
  int fallback[J];
  KELVANE_EACH(j, J) {
    const __m256 lanes = _mm256_loadu_ps(base + 8 * j);
    const __m256i bits = _mm256_castps_si256(lanes);
    plusZero[j] = params.positiveExponent ? _mm256_cmpeq_epi32(bits, _mm256_setzero_si256())
                                          : _mm256_setzero_si256();
    special[j] = _mm256_andnot_si256(
        plusZero[j], _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x00800000), bits),
                                     _mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x7f7fffff))));
    const __m256 safe = _mm256_blendv_ps(
        lanes, _mm256_set1_ps(1.0f), _mm256_castsi256_ps(_mm256_or_si256(special[j], plusZero[j])));
    __m256i exponentBits;
    const __m256 mantissa = SplitNormal(safe, &exponentBits);
    m[2 * j] = _mm256_castps256_ps128(mantissa);
    m[2 * j + 1] = _mm256_extractf128_ps(mantissa, 1);
    k[2 * j] = _mm256_castsi256_si128(exponentBits);
    k[2 * j + 1] = _mm256_extracti128_si256(exponentBits, 1);
  }
  PowChains<2 * J>(m, k, params.y, params.log2, params.margin, r, fallback);
  std::uint32_t mask = 0;
  KELVANE_EACH(j, J) {
    const __m256 result = _mm256_set_m128(r[2 * j + 1], r[2 * j]);
    _mm256_storeu_ps(out + 8 * j, _mm256_andnot_ps(_mm256_castsi256_ps(plusZero[j]), result));
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(special[j])) | fallback[j];
    mask |= static_cast<std::uint32_t>(lanes) << (8 * j);
  }
  return mask;
}

// Lanes past the end of a row take a base of 1 and are dropped.
inline std::uint32_t PowfTail(const float* base, int rest, const PowParams& params, float* out) {
  float in[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int lane = 0; lane < rest; ++lane) in[lane] = base[lane];
  return PowfLanes<1>(in, params, out) & ((1 << rest) - 1);
}

}  // namespace

int PowfRowAvx2(const float* base, float exponent, float* out, int n) {
  if (!(std::fabs(exponent) <= kPowfMaxVectorExponent)) {
    for (int i = 0; i < n; ++i) out[i] = powf(base[i], exponent);
    return n;
  }
  const PowParams params(exponent);
  return WholeRow<16>(
      out, n, [&](int i, float* dst) { return PowfLanes<2>(base + i, params, dst); },
      [&](int i, float* dst) { return PowfLanes<1>(base + i, params, dst); },
      [&](int i, int rest, float* dst) { return PowfTail(base + i, rest, params, dst); },
      [&](int k) { return powf(base[k], exponent); });
}

int PowfRowWhereAvx2(const float* base, float exponent, const bool* wanted, float* out, int n) {
  if (!(std::fabs(exponent) <= kPowfMaxVectorExponent)) {
    for (int i = 0; i < n; ++i)
      if (wanted[i]) out[i] = powf(base[i], exponent);
    return n;
  }
  const PowParams params(exponent);
  return MaskedRow<16>(
      wanted, out, n, [&](int i, float* dst) { return PowfLanes<2>(base + i, params, dst); },
      [&](int i, float* dst) { return PowfLanes<1>(base + i, params, dst); },
      [&](int i, int rest, float* dst) { return PowfTail(base + i, rest, params, dst); },
      [&](int k) { return powf(base[k], exponent); });
}

}  // namespace kelvane::simd

// The classic public float atan2f / atanf (argument reduction at 7/16, 11/16, 19/16, 39/16,
// an 11-term odd polynomial split into even and odd halves, quadrant fix-up with pi and its
// low part), with exactly its float operations in its order: no fused multiply-add.
#include "engine/simd/atan2f_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/simd/lane_lists.h"
#include "engine/simd/wanted_lanes.h"

namespace kelvane::simd {
namespace {

constexpr float kAtanHi[4] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f,
                              1.5707962513e+00f};
constexpr float kAtanLo[4] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f,
                              7.5497894159e-08f};
constexpr float kAT[11] = {3.3333334327e-01f,  -2.0000000298e-01f, 1.4285714924e-01f,
                           -1.1111110449e-01f, 9.0908870101e-02f,  -7.6918758452e-02f,
                           6.6610731184e-02f,  -5.8335702866e-02f, 4.9768779427e-02f,
                           -3.6531571299e-02f, 1.6285819933e-02f};
constexpr float kPi = 3.1415927410e+00f;
constexpr float kPiLo = -8.7422776573e-08f;

// With normal y and x this keeps |y / x| within [2^-21, 2^21]: clear of the library's special
// branches for huge exponent gaps and of atanf's own thresholds for tiny and huge arguments.
constexpr int kMaxExponentGap = 20;

inline __m256 Splat(float v) { return _mm256_set1_ps(v); }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }

// atan of positive finite r with 2^-29 <= r < 2^34, as the library's atanf computes it.
__m256 AtanPositive(__m256 r) {
  const __m256i ir = _mm256_castps_si256(r);
  const __m256 one = Splat(1.0f);
  // id -1: r < 7/16, 0: < 11/16, 1: < 19/16, 2: < 39/16, 3: beyond.
  const __m256i ge0 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3edfffff));
  const __m256i ge1 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3f2fffff));
  const __m256i ge2 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3f97ffff));
  const __m256i ge3 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x401bffff));
  // Each comparison is -1 where true, so id = -1 - (ge0 + ge1 + ge2 + ge3).
  const __m256i id = _mm256_sub_epi32(
      _mm256_set1_epi32(-1),
      _mm256_add_epi32(_mm256_add_epi32(ge0, ge1), _mm256_add_epi32(ge2, ge3)));

  // Reduced argument num / den for each interval; r itself (r / 1) below 7/16.
  const __m256 num0 = Sub(Mul(Splat(2.0f), r), one);
  const __m256 den0 = Add(Splat(2.0f), r);
  const __m256 num1 = Sub(r, one);
  const __m256 den1 = Add(r, one);
  const __m256 num2 = Sub(r, Splat(1.5f));
  const __m256 den2 = Add(one, Mul(Splat(1.5f), r));
  const __m256 num3 = Splat(-1.0f);
  const __m256 den3 = r;
  __m256 num = r, den = one;
  num = _mm256_blendv_ps(num, num0, _mm256_castsi256_ps(ge0));
  den = _mm256_blendv_ps(den, den0, _mm256_castsi256_ps(ge0));
  num = _mm256_blendv_ps(num, num1, _mm256_castsi256_ps(ge1));
  den = _mm256_blendv_ps(den, den1, _mm256_castsi256_ps(ge1));
  num = _mm256_blendv_ps(num, num2, _mm256_castsi256_ps(ge2));
  den = _mm256_blendv_ps(den, den2, _mm256_castsi256_ps(ge2));
  num = _mm256_blendv_ps(num, num3, _mm256_castsi256_ps(ge3));
  den = _mm256_blendv_ps(den, den3, _mm256_castsi256_ps(ge3));
  const __m256 x = _mm256_div_ps(num, den);

  const __m256 z = Mul(x, x);
  const __m256 w = Mul(z, z);
  __m256 p1 = Add(Splat(kAT[8]), Mul(w, Splat(kAT[10])));
  p1 = Add(Splat(kAT[6]), Mul(w, p1));
  p1 = Add(Splat(kAT[4]), Mul(w, p1));
  p1 = Add(Splat(kAT[2]), Mul(w, p1));
  p1 = Add(Splat(kAT[0]), Mul(w, p1));
  const __m256 s1 = Mul(z, p1);
  __m256 p2 = Add(Splat(kAT[7]), Mul(w, Splat(kAT[9])));
  p2 = Add(Splat(kAT[5]), Mul(w, p2));
  p2 = Add(Splat(kAT[3]), Mul(w, p2));
  p2 = Add(Splat(kAT[1]), Mul(w, p2));
  const __m256 s2 = Mul(w, p2);
  const __m256 xs = Mul(x, Add(s1, s2));

  const __m256 small = Sub(x, xs);
  // id 0..3 index the tables; lanes with id -1 pick any entry and are replaced by `small`.
  const __m256i tableIndex = _mm256_and_si256(id, _mm256_set1_epi32(3));
  const __m256 hi = _mm256_permutevar8x32_ps(
      _mm256_setr_ps(kAtanHi[0], kAtanHi[1], kAtanHi[2], kAtanHi[3], 0, 0, 0, 0), tableIndex);
  const __m256 lo = _mm256_permutevar8x32_ps(
      _mm256_setr_ps(kAtanLo[0], kAtanLo[1], kAtanLo[2], kAtanLo[3], 0, 0, 0, 0), tableIndex);
  const __m256 reduced = Sub(hi, Sub(Sub(xs, lo), x));
  return _mm256_blendv_ps(small, reduced, _mm256_castsi256_ps(ge0));
}

// Eight lanes; returns a bit mask of lanes the caller must compute with atan2f.
int Atan2f8(__m256 y, __m256 x, float* out) {
  const __m256i hy = _mm256_castps_si256(y);
  const __m256i hx = _mm256_castps_si256(x);
  const __m256i absMask = _mm256_set1_epi32(0x7fffffff);
  const __m256i iy = _mm256_and_si256(hy, absMask);
  const __m256i ix = _mm256_and_si256(hx, absMask);
  const __m256i expAll = _mm256_set1_epi32(0x7f7fffff);
  const __m256i k = _mm256_srai_epi32(_mm256_sub_epi32(iy, ix), 23);
  __m256i special = _mm256_or_si256(_mm256_cmpgt_epi32(iy, expAll), _mm256_cmpgt_epi32(ix, expAll));
  // Zeros and subnormals: a subnormal's exponent bits understate how far apart y and x are.
  const __m256i smallestNormal = _mm256_set1_epi32(0x00800000);
  special = _mm256_or_si256(special, _mm256_cmpgt_epi32(smallestNormal, iy));
  special = _mm256_or_si256(special, _mm256_cmpgt_epi32(smallestNormal, ix));
  special = _mm256_or_si256(special, _mm256_cmpeq_epi32(hx, _mm256_set1_epi32(0x3f800000)));
  special = _mm256_or_si256(special, _mm256_cmpgt_epi32(k, _mm256_set1_epi32(kMaxExponentGap)));
  special = _mm256_or_si256(special, _mm256_cmpgt_epi32(_mm256_set1_epi32(-kMaxExponentGap), k));

  const __m256 absMaskF = _mm256_castsi256_ps(absMask);
  // fabsf(y / x), with ordinary operands in special lanes so they raise nothing odd.
  const __m256 safeY = _mm256_blendv_ps(y, Splat(1.0f), _mm256_castsi256_ps(special));
  const __m256 safeX = _mm256_blendv_ps(x, Splat(2.0f), _mm256_castsi256_ps(special));
  const __m256 z = AtanPositive(_mm256_and_ps(_mm256_div_ps(safeY, safeX), absMaskF));

  const __m256 ySign = _mm256_castsi256_ps(_mm256_srai_epi32(hy, 31));
  const __m256 xNegative = _mm256_castsi256_ps(_mm256_srai_epi32(hx, 31));
  const __m256 zLo = Sub(z, Splat(kPiLo));
  // x > 0: +-z; x < 0, y > 0: pi - (z - pi_lo); x < 0, y < 0: (z - pi_lo) - pi.
  const __m256 rightHalf = _mm256_xor_ps(z, _mm256_and_ps(ySign, Splat(-0.0f)));
  const __m256 leftHalf =
      _mm256_blendv_ps(Sub(Splat(kPi), zLo), Sub(zLo, Splat(kPi)), ySign);
  _mm256_storeu_ps(out, _mm256_blendv_ps(rightHalf, leftHalf, xNegative));
  return _mm256_movemask_ps(_mm256_castsi256_ps(special));
}

}  // namespace

int Atan2fRowAvx2(const float* y, const float* x, float* out, int n) {
  int fallbacks = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 yLanes = _mm256_loadu_ps(y + i);
    const __m256 xLanes = _mm256_loadu_ps(x + i);
    int mask = Atan2f8(yLanes, xLanes, out + i);
    if (mask == 0) continue;
    float ys[8], xs[8];  // out may be y or x
    _mm256_storeu_ps(ys, yLanes);
    _mm256_storeu_ps(xs, xLanes);
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      out[i + lane] = atan2f(ys[lane], xs[lane]);
      mask &= mask - 1;
      ++fallbacks;
    }
  }
  if (i < n) {
    // Padding lanes take an ordinary ratio and are dropped.
    float ys[8] = {1, 1, 1, 1, 1, 1, 1, 1}, xs[8] = {2, 2, 2, 2, 2, 2, 2, 2}, res[8];
    const int rest = n - i;
    for (int lane = 0; lane < rest; ++lane) {
      ys[lane] = y[i + lane];
      xs[lane] = x[i + lane];
    }
    int mask = Atan2f8(_mm256_loadu_ps(ys), _mm256_loadu_ps(xs), res) & ((1 << rest) - 1);
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      res[lane] = atan2f(ys[lane], xs[lane]);
      mask &= mask - 1;
      ++fallbacks;
    }
    for (int lane = 0; lane < rest; ++lane) out[i + lane] = res[lane];
  }
  return fallbacks;
}

int Atan2fRowWhereAvx2(const float* y, const float* x, const bool* wanted, float* out, int n) {
  const auto eight = [&](int i, float* dst) {
    return Atan2f8(_mm256_loadu_ps(y + i), _mm256_loadu_ps(x + i), dst);
  };
  return MaskedRow<8>(
      wanted, out, n, eight, eight,
      [&](int i, int rest, float* dst) {
        // Lanes past the end take an ordinary ratio and are dropped.
        float ys[8] = {1, 1, 1, 1, 1, 1, 1, 1}, xs[8] = {2, 2, 2, 2, 2, 2, 2, 2};
        for (int lane = 0; lane < rest; ++lane) {
          ys[lane] = y[i + lane];
          xs[lane] = x[i + lane];
        }
        return Atan2f8(_mm256_loadu_ps(ys), _mm256_loadu_ps(xs), dst);
      },
      [&](int k) { return atan2f(y[k], x[k]); });
}

}  // namespace kelvane::simd

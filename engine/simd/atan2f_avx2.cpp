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
#include "platform/cpu_path.h"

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

// With normal y and x this keeps |y / x| within (2^-25, 2^26): clear of the library's special
// branches for exponent gaps beyond 26 and inside the range AtanPositive follows atanf in.
// Hue axes a rounding error off zero fall in the wider gaps, so they matter.
constexpr int kMaxExponentGap = 24;

inline __m256 Splat(float v) { return _mm256_set1_ps(v); }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }

// atan of positive finite r with 2^-29 <= r < 2^34, as the library's atanf computes it, for J
// groups of eight lanes advanced step by step together: each group alone is one long
// dependency chain, and interleaving them keeps the vector units busy.
template <int J>
KELVANE_ALWAYS_INLINE inline void AtanPositive(const __m256* r, __m256* atanOut) {
  const __m256 one = Splat(1.0f);
  __m256i ge0[J], id[J];
  __m256 x[J];
  KELVANE_EACH(j, J) {
    const __m256i ir = _mm256_castps_si256(r[j]);
    // id -1: r < 7/16, 0: < 11/16, 1: < 19/16, 2: < 39/16, 3: beyond.
    ge0[j] = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3edfffff));
    const __m256i ge1 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3f2fffff));
    const __m256i ge2 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x3f97ffff));
    const __m256i ge3 = _mm256_cmpgt_epi32(ir, _mm256_set1_epi32(0x401bffff));
    // Each comparison is -1 where true, so id = -1 - (ge0 + ge1 + ge2 + ge3).
    id[j] = _mm256_sub_epi32(
        _mm256_set1_epi32(-1),
        _mm256_add_epi32(_mm256_add_epi32(ge0[j], ge1), _mm256_add_epi32(ge2, ge3)));
    // Reduced argument num / den for each interval; r itself (r / 1) below 7/16.
    const __m256 num0 = Sub(Mul(Splat(2.0f), r[j]), one);
    const __m256 den0 = Add(Splat(2.0f), r[j]);
    const __m256 num1 = Sub(r[j], one);
    const __m256 den1 = Add(r[j], one);
    const __m256 num2 = Sub(r[j], Splat(1.5f));
    const __m256 den2 = Add(one, Mul(Splat(1.5f), r[j]));
    const __m256 num3 = Splat(-1.0f);
    const __m256 den3 = r[j];
    __m256 num = r[j], den = one;
    num = _mm256_blendv_ps(num, num0, _mm256_castsi256_ps(ge0[j]));
    den = _mm256_blendv_ps(den, den0, _mm256_castsi256_ps(ge0[j]));
    num = _mm256_blendv_ps(num, num1, _mm256_castsi256_ps(ge1));
    den = _mm256_blendv_ps(den, den1, _mm256_castsi256_ps(ge1));
    num = _mm256_blendv_ps(num, num2, _mm256_castsi256_ps(ge2));
    den = _mm256_blendv_ps(den, den2, _mm256_castsi256_ps(ge2));
    num = _mm256_blendv_ps(num, num3, _mm256_castsi256_ps(ge3));
    den = _mm256_blendv_ps(den, den3, _mm256_castsi256_ps(ge3));
    x[j] = _mm256_div_ps(num, den);
  }
  // The polynomial's even and odd halves, one Horner step of each at a time.
  __m256 z[J], w[J], p1[J], p2[J];
  KELVANE_EACH(j, J) {
    z[j] = Mul(x[j], x[j]);
    w[j] = Mul(z[j], z[j]);
    p1[j] = Add(Splat(kAT[8]), Mul(w[j], Splat(kAT[10])));
    p2[j] = Add(Splat(kAT[7]), Mul(w[j], Splat(kAT[9])));
  }
  KELVANE_EACH(j, J) {
    p1[j] = Add(Splat(kAT[6]), Mul(w[j], p1[j]));
    p2[j] = Add(Splat(kAT[5]), Mul(w[j], p2[j]));
  }
  KELVANE_EACH(j, J) {
    p1[j] = Add(Splat(kAT[4]), Mul(w[j], p1[j]));
    p2[j] = Add(Splat(kAT[3]), Mul(w[j], p2[j]));
  }
  KELVANE_EACH(j, J) {
    p1[j] = Add(Splat(kAT[2]), Mul(w[j], p1[j]));
    p2[j] = Add(Splat(kAT[1]), Mul(w[j], p2[j]));
  }
  KELVANE_EACH(j, J) p1[j] = Add(Splat(kAT[0]), Mul(w[j], p1[j]));
  KELVANE_EACH(j, J) {
    const __m256 s1 = Mul(z[j], p1[j]);
    const __m256 s2 = Mul(w[j], p2[j]);
    const __m256 xs = Mul(x[j], Add(s1, s2));
    const __m256 small = Sub(x[j], xs);
    // id 0..3 index the tables; lanes with id -1 pick any entry and are replaced by `small`.
    const __m256i tableIndex = _mm256_and_si256(id[j], _mm256_set1_epi32(3));
    const __m256 hi = _mm256_permutevar8x32_ps(
        _mm256_setr_ps(kAtanHi[0], kAtanHi[1], kAtanHi[2], kAtanHi[3], 0, 0, 0, 0), tableIndex);
    const __m256 lo = _mm256_permutevar8x32_ps(
        _mm256_setr_ps(kAtanLo[0], kAtanLo[1], kAtanLo[2], kAtanLo[3], 0, 0, 0, 0), tableIndex);
    const __m256 reduced = Sub(hi, Sub(Sub(xs, lo), x[j]));
    atanOut[j] = _mm256_blendv_ps(small, reduced, _mm256_castsi256_ps(ge0[j]));
  }
}

// J groups of eight lanes from y and x to out; returns a bit mask (8 bits per group) of lanes
// the caller must compute with atan2f.
template <int J>
KELVANE_ALWAYS_INLINE inline std::uint32_t Atan2fLanes(const float* yIn, const float* xIn,
                                                       float* out) {
  const __m256i absMask = _mm256_set1_epi32(0x7fffffff);
  __m256i hy[J], hx[J], special[J];
  __m256 ratio[J], z[J];
  KELVANE_EACH(j, J) {
    const __m256 y = _mm256_loadu_ps(yIn + 8 * j);
    const __m256 x = _mm256_loadu_ps(xIn + 8 * j);
    hy[j] = _mm256_castps_si256(y);
    hx[j] = _mm256_castps_si256(x);
    const __m256i iy = _mm256_and_si256(hy[j], absMask);
    const __m256i ix = _mm256_and_si256(hx[j], absMask);
    const __m256i expAll = _mm256_set1_epi32(0x7f7fffff);
    const __m256i k = _mm256_srai_epi32(_mm256_sub_epi32(iy, ix), 23);
    __m256i sp = _mm256_or_si256(_mm256_cmpgt_epi32(iy, expAll), _mm256_cmpgt_epi32(ix, expAll));
    // Zeros and subnormals: a subnormal's exponent bits understate how far apart y and x are.
    const __m256i smallestNormal = _mm256_set1_epi32(0x00800000);
    sp = _mm256_or_si256(sp, _mm256_cmpgt_epi32(smallestNormal, iy));
    sp = _mm256_or_si256(sp, _mm256_cmpgt_epi32(smallestNormal, ix));
    sp = _mm256_or_si256(sp, _mm256_cmpeq_epi32(hx[j], _mm256_set1_epi32(0x3f800000)));
    sp = _mm256_or_si256(sp, _mm256_cmpgt_epi32(k, _mm256_set1_epi32(kMaxExponentGap)));
    sp = _mm256_or_si256(sp, _mm256_cmpgt_epi32(_mm256_set1_epi32(-kMaxExponentGap), k));
    special[j] = sp;
    // fabsf(y / x), with ordinary operands in special lanes so they raise nothing odd.
    const __m256 safeY = _mm256_blendv_ps(y, Splat(1.0f), _mm256_castsi256_ps(sp));
    const __m256 safeX = _mm256_blendv_ps(x, Splat(2.0f), _mm256_castsi256_ps(sp));
    ratio[j] = _mm256_and_ps(_mm256_div_ps(safeY, safeX), _mm256_castsi256_ps(absMask));
  }
  AtanPositive<J>(ratio, z);
  std::uint32_t mask = 0;
  KELVANE_EACH(j, J) {
    const __m256 ySign = _mm256_castsi256_ps(_mm256_srai_epi32(hy[j], 31));
    const __m256 xNegative = _mm256_castsi256_ps(_mm256_srai_epi32(hx[j], 31));
    const __m256 zLo = Sub(z[j], Splat(kPiLo));
    // x > 0: +-z; x < 0, y > 0: pi - (z - pi_lo); x < 0, y < 0: (z - pi_lo) - pi.
    const __m256 rightHalf = _mm256_xor_ps(z[j], _mm256_and_ps(ySign, Splat(-0.0f)));
    const __m256 leftHalf = _mm256_blendv_ps(Sub(Splat(kPi), zLo), Sub(zLo, Splat(kPi)), ySign);
    _mm256_storeu_ps(out + 8 * j, _mm256_blendv_ps(rightHalf, leftHalf, xNegative));
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(special[j]));
    mask |= static_cast<std::uint32_t>(lanes) << (8 * j);
  }
  return mask;
}

// The last rest (< 8) elements; padding lanes take an ordinary ratio and are dropped.
inline std::uint32_t Atan2fTail(const float* y, const float* x, int rest, float* out) {
  float ys[8] = {1, 1, 1, 1, 1, 1, 1, 1}, xs[8] = {2, 2, 2, 2, 2, 2, 2, 2};
  for (int lane = 0; lane < rest; ++lane) {
    ys[lane] = y[lane];
    xs[lane] = x[lane];
  }
  return Atan2fLanes<1>(ys, xs, out) & ((1u << rest) - 1);
}

// Groups of eight per step in whole rows and in masked chunks.
constexpr int kRowGroups = 4;

}  // namespace

int Atan2fRowAvx2(const float* y, const float* x, float* out, int n) {
  return WholeRow<8 * kRowGroups>(
      out, n, [&](int i, float* dst) { return Atan2fLanes<kRowGroups>(y + i, x + i, dst); },
      [&](int i, float* dst) { return Atan2fLanes<1>(y + i, x + i, dst); },
      [&](int i, int rest, float* dst) { return Atan2fTail(y + i, x + i, rest, dst); },
      [&](int k) { return atan2f(y[k], x[k]); });
}

int Atan2fRowWhereAvx2(const float* y, const float* x, const bool* wanted, float* out, int n) {
  return MaskedRow<8 * kRowGroups>(
      wanted, out, n,
      [&](int i, float* dst) { return Atan2fLanes<kRowGroups>(y + i, x + i, dst); },
      [&](int i, float* dst) { return Atan2fLanes<1>(y + i, x + i, dst); },
      [&](int i, int rest, float* dst) { return Atan2fTail(y + i, x + i, rest, dst); },
      [&](int k) { return atan2f(y[k], x[k]); });
}

}  // namespace kelvane::simd

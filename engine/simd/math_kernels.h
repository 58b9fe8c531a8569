// The vector forms of crmath's powf and atan2f, written once with GCC vector types of
// KELVANE_MATH_LANES lanes and compiled once per processor path (math_rows.cpp includes this
// file, the lane count following the path's instruction-set flags; everything here has internal
// linkage, so no path's copy can stand in for another's). atan2f's lanes run the same
// double core as the scalar function, powf's a table-driven one (pow_tables.h), each with a
// rounding test for its proven error bound; a lane the test cannot decide, and the rare special
// operands, go to the scalar function. A correctly rounded result is unique, so every instruction
// set gives the scalar function's bits.
//
// Wide values (math_lanes.h) live in registers or in memcpy'd locals (no aligned spills are
// assumed).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/crmath/atan_core.h"
#include "engine/crmath/crmath.h"
#include "engine/crmath/pow_core.h"
#include "engine/simd/math_lanes.h"
#include "engine/simd/math_rows.h"
#include "engine/simd/pow_quotient.h"
#include "engine/simd/pow_tables.h"
#include "engine/simd/pow_wide_tables.h"

namespace kelvane::simd {
namespace {

using namespace kelvane::crmath;

// kAtanCentre[j] for j in [0, 15], half a chunk.
KELVANE_MATH_INLINE VD AtanCentre(VIh j) {
  return TableAt(kAtanCentre, __builtin_convertvector(j, VL));
}

// ---- powf -------------------------------------------------------------------------------

// The table-driven core (pow_tables.h) where table look-ups are single permutes (AVX-512) or
// scalar loads (the baseline, whose division of two lanes costs more, and whose loads cost the
// same from larger tables: pow_wide_tables.h); with AVX2 gathers or permutes of the table's
// quarters cost more than the division of the quotient core (pow_quotient.h) that they save.
#if KELVANE_MATH_LANES != 8
#define KELVANE_POW_TABLES 1
constexpr const PowTableCore& kPowCore = KELVANE_MATH_LANES == 4 ? kPowWideCore : kPowTableCore;
constexpr int kPowTableBits = kPowCore.bits;
constexpr PowErrorBound kPowBound = kPowCore.bound;
constexpr int kPowLogTerms = kPowCore.logTerms;
constexpr std::int32_t kPowReduce = kPowReduceBase;
#else
#define KELVANE_POW_TABLES 0
constexpr int kPowTableBits = 0;
constexpr PowErrorBound kPowBound = kPowQuotientBound;
constexpr int kPowLogTerms = kPowQuotientLogTerms;
constexpr std::int32_t kPowReduce = kPowQuotientReduce;  // m in [sqrt(1/2), sqrt(2))
#endif
constexpr int kPowTableSize = 1 << kPowTableBits;
static_assert(kPowTableSize <= static_cast<int>(sizeof PowfPrepared::yLog2C / sizeof(double)));
static_assert(kPowLogTerms <= static_cast<int>(sizeof PowfPrepared::yLogSeries / sizeof(double)));

// The row's exponent prepared (math_rows.h); the tables only where the core reads them.
KELVANE_MATH_INLINE void PreparePowRow(float exponent, PowfPrepared& row) {
  row = PowfPrepared{};
  row.exponent = exponent;
  // A not-a-number or infinite exponent, or one too large for the vector core's error bound.
  row.marginUnits = PowMarginUnits(exponent, kPowBound);
  row.scalarOnly = !(exponent - exponent == 0.0f) || row.marginUnits == kPowScalarOnly;
  if (row.scalarOnly) return;
  row.positiveExponent = exponent > 0.0f;
  const float a = exponent < 0 ? -exponent : exponent;
  const bool big = a >= 0x1p24f;  // every such float is an even integer
  const auto whole = big ? 0 : static_cast<std::int32_t>(a);
  row.integerExponent = big || static_cast<float>(whole) == a;
  row.oddExponent = !big && row.integerExponent && (whole & 1);
  // y times the log series' coefficients (and times the table's log2 c), rounded (the cores'
  // bounds count it): the row's multiplications by y, done once.
  const double y = exponent;
#if KELVANE_POW_TABLES
  for (int i = 0; i < kPowLogTerms; ++i) row.yLogSeries[i] = y * kLog2p1Series[i];
  for (int i = 0; i < kPowTableSize; ++i) row.yLog2C[i] = y * kPowCore.log2C[i];
#else
  for (int i = 0; i < kPowLogTerms; ++i) row.yLogSeries[i] = y * kLog2Series[i];
#endif
}

// The table index of a reduced m in the low kBits bits (pow_tables.h, pow_wide_tables.h); a
// logical shift (m is positive, and SSE2 has no arithmetic one of 64 bits).
template <int kBits, std::int64_t kOffset>
KELVANE_MATH_INLINE VL PowIndexOf(VD m) {
  typedef std::uint64_t VUL __attribute__((vector_size(sizeof(VL))));
  return (VL)(((VUL)(m) + kOffset) >> (52 - kBits));
}

#if KELVANE_POW_TABLES

KELVANE_MATH_INLINE VL PowIndex(VD m) { return PowIndexOf<kPowTableBits, kPowCore.indexOffset>(m); }

// c[0] + ... + c[kTerms - 1] x^(kTerms - 1) by the core's scheme (PowTableCore::horner).
template <int kTerms, int N, class D>
KELVANE_MATH_INLINE D PowSeries(const double (&c)[N], D x) {
  if constexpr (kPowCore.horner) return Horner<kTerms>(c, x);
  return Estrin<kTerms>(c, x);
}

// t = y log2(m 2^k) for the reduced m: (y k + y log2 c) + r (y Q(r)) (pow_tables.h has the
// error bound).
template <class D, class I>
KELVANE_MATH_INLINE D PowT(D m, D k, const I& index, const PowfPrepared& row) {
  const D r = m * TableLookup<kPowTableSize>(kPowCore.invC, index) - 1.0;
  return (static_cast<double>(row.exponent) * k + TableLookup<kPowTableSize>(row.yLog2C, index)) +
         r * PowSeries<kPowCore.logTerms>(row.yLogSeries, r);
}
#endif

constexpr std::int64_t kFloatDroppedBits = (std::int64_t{1} << 29) - 1;
constexpr std::int64_t kFloatMidpoint = std::int64_t{1} << 28;

// Lanes whose double result lies within `units` (1 ... 2^28) last places of a float rounding
// midpoint: with d the 29 dropped bits, |d - 2^28| < units exactly when
// (d - (2^28 - units + 1)) mod 2^29 <= 2 units - 2 (the lower differences wrap to 2^28 + units - 1
// or more).
KELVANE_MATH_INLINE VL MidpointOffset(VD r, std::int64_t units) {
  return ((VL)(r) - (kFloatMidpoint - units + 1)) & kFloatDroppedBits;
}
KELVANE_MATH_INLINE VL NearMidpoint(VD r, std::int64_t units) {
  return SmallAtMost(MidpointOffset(r, units), 2 * units - 2);
}
// NearMidpoint's lanes as bits (bit l for lane l). With AVX-512 the distance is rounded up to a
// power of two u, which makes the test a sum and a test of bits: d lies in [2^28 - u, 2^28 + u)
// exactly when (d + u - 2^28) mod 2^29 has no bit set from 2u up (the lanes up to twice units
// away go to the scalar function too, a few more of them).
KELVANE_MATH_INLINE unsigned NearMidpointBits(VD r, std::int64_t units) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  const auto u = static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(units)));
  const __m512i sum = _mm512_add_epi64((__m512i)r, _mm512_set1_epi64(u - kFloatMidpoint));
  return _mm512_testn_epi64_mask(sum, _mm512_set1_epi64(kFloatDroppedBits & ~(2 * u - 1)));
#else
  return HalfBitsSmallAtMost(MidpointOffset(r, units), 2 * units - 2);
#endif
}

// kChunks * kLanes results of powf(base[l], exponent) into dst; returns the lanes for the
// scalar function (bit l for element l). kPositiveNormal: every base is a positive normal
// float, so the tests for zeros, signs and special operands below all fail and are left out.
template <int kChunks, bool kPositiveNormal>
KELVANE_MATH_INLINE std::uint64_t PowLanes(const float* base, const PowfPrepared& row, float* dst) {
  constexpr int H = 2 * kChunks;
  VI bits[kChunks], plusZero[kChunks], special[kChunks], noRealPower[kChunks];
  Wide<H> m, kd;
  for (int c = 0; c < kChunks; ++c) {
    bits[c] = (VI)(Load(base + kLanes * c));
    VI safe = bits[c];
    if constexpr (kPositiveNormal) {
      plusZero[c] = special[c] = noRealPower[c] = VI{};
    } else {
      const VI magnitude = bits[c] & 0x7fffffff;
      const VI negative = bits[c] < 0;
      // +0 with a positive exponent is +0 (levels clip to 0 often); other zeros, subnormals,
      // infinities and not-a-numbers go to the scalar function.
      plusZero[c] = row.positiveExponent ? (bits[c] == 0) : VI{};
      special[c] = ((magnitude < 0x00800000) | (magnitude > 0x7f7fffff)) & ~plusZero[c];
      // A negative base has no real power for a non-integer exponent.
      noRealPower[c] = row.integerExponent ? VI{} : (negative & ~special[c]);
      safe = (special[c] | plusZero[c]) ? 0x3f800000 : magnitude;
    }
    const VI k = (safe - kPowReduce) >> 23;
    const VI mBits = safe - (k << 23);
    for (int h = 0; h < 2; ++h) {
      m.h[2 * c + h] = ToDouble(HalfOfFloats((VF)(mBits), h));
      kd.h[2 * c + h] = ToDouble(HalfOfInts(k, h));
    }
  }
#if KELVANE_POW_TABLES
  VL index[H];
  for (int h = 0; h < H; ++h) index[h] = PowIndex(m.h[h]);
  const Wide<H> t = PowT(m, kd, index, row);
  constexpr double kSteps = kPowTableSize;  // round(t kSteps) in shifted's low bits
  const Wide<H> shifted = t * kSteps + 0x1.8p52;
  Wide<H> g;
  for (int h = 0; h < H; ++h) g.h[h] = StepRemainder<kPowTableBits>(t.h[h], shifted.h[h]);
  const Wide<H> p = PowSeries<kPowCore.expTerms>(kExp2ShortSeries, g);
  // 2^n 2^(j/kSteps) by adding n to the table entry's exponent (in range for |t| <= 125; the
  // other lanes are replaced below): round(t kSteps) shifted up 52 - kPowTableBits places is
  // n 2^52 + j 2^(52 - kPowTableBits), the table's entries less the second term.
  VD scale[H];
  for (int h = 0; h < H; ++h) {
    const VL rounded = (VL)(shifted.h[h]);
    scale[h] = (VD)((VL)(TableLookup<kPowTableSize>(kPowCore.exp2LessJ, rounded)) +
                    (rounded << (52 - kPowTableBits)));
  }
#else
  // The quotient core (pow_quotient.h, which has the bound), both series by Horner's rule (the
  // halves' chains overlap here, so the operation count decides).
  const double y = row.exponent;
  const Wide<H> t = Halves(
      [&](auto kk, auto mm) {
        const auto s = (mm - 1.0) / (mm + 1.0);
        return s * Horner(row.yLogSeries, s * s) + y * kk;
      },
      kd, m);
  const Wide<H> shifted = t * 2.0 + 0x1.8p52;  // round(2 t) in its low bits
  const Wide<H> p = Halves(
      [&](auto tt, auto st) {
        return Horner<kPowQuotientExpTerms>(kExp2Series, tt - (st - 0x1.8p52) * 0.5);
      },
      t, shifted);
  VD scale[H];
  for (int h = 0; h < H; ++h) {
    const VL rounded = (VL)(shifted.h[h]);
    scale[h] = (VD)(PairAt(kPowHalfExp2Bits, rounded) + (rounded << 51));
  }
#endif
  VD r[H];
  std::uint64_t nearEnds = 0;  // |t| > kPowVectorMaxT, where 2^n may be out of range
  for (int h = 0; h < H; ++h) {
    r[h] = p.h[h] * scale[h];
    nearEnds |= std::uint64_t{HalfBitsAbsAbove(t.h[h], kPowVectorMaxT)} << (kHalf * h);
  }
  std::uint64_t undecided = 0;
  if (nearEnds != 0) {  // rare
    for (int h = 0; h < H; ++h) {
      // Beyond the ends of the float range the result is 0 or an infinity whatever t's error;
      // the other lanes near the ends go to the scalar function.
      const VL underflow = t.h[h]<kPowZeroT, overflow = t.h[h]> kPowOverflowT;
      r[h] = underflow ? 0.0 : r[h];
      r[h] = overflow ? static_cast<double>(INFINITY) : r[h];
      undecided |= std::uint64_t{HalfLaneBits(underflow | overflow)} << (kHalf * h);
    }
    undecided = nearEnds & ~undecided;
  }
  for (int h = 0; h < H; ++h)
    undecided |= std::uint64_t{NearMidpointBits(r[h], row.marginUnits)} << (kHalf * h);
  std::uint64_t redo = 0;
  for (int c = 0; c < kChunks; ++c) {
    VF result = JoinFloats(ToFloat(r[2 * c]), ToFloat(r[2 * c + 1]));
    if (!kPositiveNormal && row.oddExponent) {
      VI signedResult = (VI)(result) | (bits[c] & static_cast<std::int32_t>(0x80000000u));
      result = (VF)(signedResult);
    }
    VI out = (VI)(result);
    if constexpr (!kPositiveNormal) {
      out = plusZero[c] ? 0 : out;
      out = noRealPower[c] ? 0x7fc00000 : out;  // the scalar function's not-a-number
    }
    std::memcpy(dst + kLanes * c, &out, sizeof out);
    if constexpr (kPositiveNormal) continue;
    const std::uint64_t chunkUndecided = (undecided >> (kLanes * c)) & ((1u << kLanes) - 1);
    redo |= std::uint64_t{LaneBits(special[c]) |
                          (chunkUndecided & ~LaneBits(plusZero[c] | noRealPower[c]))}
            << (kLanes * c);
  }
  return kPositiveNormal ? undecided : redo;
}

// PowLanes, without the special operands' tests where every base is a positive normal float
// (the usual case: bases are luma levels).
template <int kChunks>
KELVANE_MATH_INLINE std::uint64_t PowLanesOf(const float* base, const PowfPrepared& row,
                                             float* dst) {
  if (AllPositiveNormal<kChunks>(base)) return PowLanes<kChunks, true>(base, row, dst);
  return PowLanes<kChunks, false>(base, row, dst);
}

// ---- atan2f -----------------------------------------------------------------------------

constexpr std::int32_t kPiFloatBits = 0x40490fdb;
constexpr std::int32_t kHalfPiFloatBits = 0x3fc90fdb;
// kAtanFastMargin in last places: 2^-45 of r < 2^-44 of its binade.
constexpr std::int64_t kAtanMarginUnits = std::int64_t{1} << 8;
// The largest reduced ratio the series' error bound covers.
constexpr double kAtanMaxReduced = 0.0339;
// Angles below this (subnormal float results near) go to the scalar function.
constexpr double kAtanVectorMin = 0x1p-125;

// kChunks * kLanes results of atan2f(y[l], x[l]) into dst; returns the lanes for the scalar
// function (bit l for element l).
template <int kChunks>
KELVANE_MATH_INLINE std::uint64_t Atan2Lanes(const float* yIn, const float* xIn, float* dst) {
  constexpr int H = 2 * kChunks;
  VI yb[kChunks], j[kChunks], nonFinite[kChunks], yZero[kChunks], xZero[kChunks];
  VI swapped32[kChunks], negativeX32[kChunks];
  Wide<H> c, lo, hi;
  for (int k = 0; k < kChunks; ++k) {
    yb[k] = (VI)(Load(yIn + kLanes * k));
    const VI xb = (VI)(Load(xIn + kLanes * k));
    const VI ya = yb[k] & 0x7fffffff, xa = xb & 0x7fffffff;
    nonFinite[k] = (ya > 0x7f7fffff) | (xa > 0x7f7fffff);
    yZero[k] = ya == 0;
    xZero[k] = xa == 0;
    swapped32[k] = ya > xa;  // |y| > |x| (bit patterns order non-negative floats)
    const VI lo32 = swapped32[k] ? xa : ya;
    VI hi32 = swapped32[k] ? ya : xa;
    hi32 = ((hi32 == 0) | nonFinite[k]) ? 0x3f800000 : hi32;  // ordinary operands in unused lanes
    const VF loF = (VF)(lo32), hiF = (VF)(hi32);
    // The centre from a float ratio within 2^-11 of z: j / 16 within 1/32 + 2^-11 of z.
    VI jk = __builtin_convertvector(loF * ApproximateReciprocal(hiF) * 16.0f + 0.5f, VI);
    jk = jk > 15 ? 15 : jk;
    j[k] = jk < 0 ? 0 : jk;
    negativeX32[k] = xb < 0;
    for (int h = 0; h < 2; ++h) {
      c.h[2 * k + h] = ToDouble(HalfOfInts(j[k], h)) * 0.0625;
      lo.h[2 * k + h] = ToDouble(HalfOfFloats(loF, h));
      hi.h[2 * k + h] = ToDouble(HalfOfFloats(hiF, h));
    }
  }
  const Wide<H> ratio =
      Halves([](auto l, auto u, auto cc) { return ReducedRatio(l, u, cc); }, lo, hi, c);
  const Wide<H> reduced = Halves([](auto z) { return AtanSmall(z); }, ratio);
  VD r[H];
  std::uint64_t undecided = 0;
  for (int q = 0; q < H; ++q) {
    const int k = q / 2, h = q % 2;
    const VD a = AtanCentre(HalfOfInts(j[k], h)) + reduced.h[q];
    const VL swapped = __builtin_convertvector(HalfOfInts(swapped32[k], h), VL);
    const VL negativeX = __builtin_convertvector(HalfOfInts(negativeX32[k], h), VL);
    // pi/2 + a, pi/2 - a, pi - a or 0 + a: the same sums and differences (a is never -0).
    const VD base = swapped ? VD{} + kHalfPi : (negativeX ? VD{} + kPi : VD{});
    const VL flip = (swapped ^ negativeX) & std::int64_t{INT64_MIN};
    r[q] = base + (VD)((VL)(a) ^ flip);
    // The series' bound needs |z'| <= 0.034, which an estimate from extreme magnitudes (where
    // the reciprocal estimate fails) may miss.
    const VD absRatio = (VD)((VL)(ratio.h[q]) & 0x7fffffffffffffffLL);
    undecided |= std::uint64_t{HalfLaneBits(NearMidpoint(r[q], kAtanMarginUnits) |
                                            (r[q] < kAtanVectorMin) | (absRatio > kAtanMaxReduced))}
                 << (kHalf * q);
  }
  std::uint64_t redo = 0;
  for (int k = 0; k < kChunks; ++k) {
    VI out = (VI)(JoinFloats(ToFloat(r[2 * k]), ToFloat(r[2 * k + 1])));
    // y = 0: +-0 or +-pi by the sign of x; x = 0 (y not 0): +-pi/2.
    out = yZero[k] ? (negativeX32[k] ? kPiFloatBits : 0) : out;
    out = (xZero[k] & ~yZero[k]) ? kHalfPiFloatBits : out;
    out |= yb[k] & static_cast<std::int32_t>(0x80000000u);
    std::memcpy(dst + kLanes * k, &out, sizeof out);
    const std::uint64_t chunkUndecided = (undecided >> (kLanes * k)) & ((1u << kLanes) - 1);
    redo |=
        std::uint64_t{LaneBits(nonFinite[k]) | (chunkUndecided & ~LaneBits(yZero[k] | xZero[k]))}
        << (kLanes * k);
  }
  return redo;
}

// ---- rows -------------------------------------------------------------------------------

// True when any of count (<= kWidth) wanted flags is set.
template <int kWidth>
KELVANE_MATH_INLINE bool AnyWanted(const bool* wanted, int count) {
  if (count == kWidth) {
    std::uint64_t words[kWidth / 8 > 0 ? kWidth / 8 : 1] = {};
    std::memcpy(words, wanted, static_cast<unsigned>(kWidth));
    std::uint64_t any = 0;
    for (std::uint64_t w : words) any |= w;
    return any != 0;
  }
  for (int l = 0; l < count; ++l)
    if (wanted[l]) return true;
  return false;
}

// One row in steps of kWidth (<= 64) elements: lanes(inputOffset, padded, dst) computes a step
// from the inputs at an element offset (or from padded copies for the last part-step) and
// returns the lanes for scalar(k). Results go to a local step first, so out may be one of the
// inputs. With wanted, steps with nothing wanted are skipped and unwanted scalar lanes are not
// computed. Returns how many elements went to the scalar function.
template <int kWidth, class Lanes, class Scalar>
KELVANE_MATH_INLINE int RunRow(int n, const bool* wanted, float* out, Lanes lanes, Scalar scalar) {
  int scalarCount = 0;
  float step[kWidth];
  for (int i = 0; i < n; i += kWidth) {
    const int count = n - i < kWidth ? n - i : kWidth;
    if (wanted != nullptr && !AnyWanted<kWidth>(wanted + i, count)) continue;
    std::uint64_t redo = lanes(i, count, step);
    if (count < kWidth) redo &= (std::uint64_t{1} << count) - 1;
    while (redo != 0) {
      const int lane = __builtin_ctzll(redo);
      redo &= redo - 1;
      if (wanted != nullptr && !wanted[i + lane]) continue;
      step[lane] = scalar(i + lane);
      ++scalarCount;
    }
    if (count == kWidth) {
      std::memcpy(out + i, step, sizeof step);
    } else {
      for (int l = 0; l < count; ++l) out[i + l] = step[l];
    }
  }
  return scalarCount;
}

// The inputs of a step at offset i, or copies padded with `pad` past the row's end.
template <int kWidth = kLanes>
struct PaddedChunk {
  float values[kWidth];
  const float* At(const float* row, int i, int count, float pad) {
    if (count == kWidth) return row + i;
    for (int l = 0; l < kWidth; ++l) values[l] = l < count ? row[i + l] : pad;
    return values;
  }
};

// Chunks per step of the powf rows: their independent chains interleave, and the more of them
// the busier the processor until the registers run out. Four (two leave AVX2 waiting on its
// chains, eight spill); with AVX-512 four only with the series by Horner's rule (Estrin's
// powers fill the registers: four chunks of it gained little in the .so and spilled in the
// DLL's build).
constexpr int kPowChunks = 4;

// Every wanted element by the scalar function.
KELVANE_MATH_INLINE int PowfScalarRow(const float* base, float exponent, const bool* wanted,
                                      float* out, int n) {
  int count = 0;
  for (int k = 0; k < n; ++k)
    if (wanted == nullptr || wanted[k]) {
      out[k] = Powf(base[k], exponent);
      ++count;
    }
  return count;
}

KELVANE_MATH_INLINE int PowfPreparedImpl(const PowfPrepared& row, const float* base,
                                         const bool* wanted, float* out, int n) {
  if (row.scalarOnly) return PowfScalarRow(base, row.exponent, wanted, out, n);
  const float exponent = row.exponent;
  return RunRow<kPowChunks * kLanes>(
      n, wanted, out,
      [&](int i, int count, float* dst) KELVANE_MATH_INLINE_LAMBDA -> std::uint64_t {
        constexpr int kHalfStep = kPowChunks / 2 * kLanes;
        if (wanted != nullptr && count == 2 * kHalfStep) {
          // One half of the step alone where the other has nothing wanted (its results stay
          // unspecified).
          if (!AnyWanted<kHalfStep>(wanted + i + kHalfStep, kHalfStep))
            return PowLanesOf<kPowChunks / 2>(base + i, row, dst);
          if (!AnyWanted<kHalfStep>(wanted + i, kHalfStep))
            return PowLanesOf<kPowChunks / 2>(base + i + kHalfStep, row, dst + kHalfStep)
                   << kHalfStep;
        }
        PaddedChunk<kPowChunks * kLanes> b;
        return PowLanesOf<kPowChunks>(b.At(base, i, count, 1.0f), row, dst);
      },
      [&](int k) { return Powf(base[k], exponent); });
}

// Chunks per step of the atan2f rows where every chunk has a wanted lane (as kPowChunks); two
// on the baseline, whose registers hold fewer chains.
constexpr int kAtanChunks = KELVANE_MATH_LANES == 4 ? 2 : 4;

KELVANE_MATH_INLINE int Atan2fRowImpl(const float* y, const float* x, const bool* wanted,
                                      float* out, int n) {
  constexpr int kStep = kAtanChunks * kLanes;
  return RunRow<kStep>(
      n, wanted, out,
      [&](int i, int count, float* dst) KELVANE_MATH_INLINE_LAMBDA -> std::uint64_t {
        if (wanted != nullptr && count == kStep) {
          unsigned chunks = 0;  // those with a wanted lane
          for (int k = 0; k < kAtanChunks; ++k)
            chunks |= unsigned{AnyWanted<kLanes>(wanted + i + kLanes * k, kLanes)} << k;
          if (chunks != (1u << kAtanChunks) - 1) {
            // Sparse: chunk by chunk (the others' results stay unspecified).
            std::uint64_t redo = 0;
            for (int k = 0; k < kAtanChunks; ++k)
              if (chunks >> k & 1)
                redo |= Atan2Lanes<1>(y + i + kLanes * k, x + i + kLanes * k, dst + kLanes * k)
                        << (kLanes * k);
            return redo;
          }
        }
        PaddedChunk<kStep> py, px;
        return Atan2Lanes<kAtanChunks>(py.At(y, i, count, 1.0f), px.At(x, i, count, 2.0f), dst);
      },
      [&](int k) { return Atan2f(y[k], x[k]); });
}

}  // namespace
}  // namespace kelvane::simd

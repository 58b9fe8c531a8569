// Tables, series and error bound of the AVX-512 rows' powf core (math_kernels.h, PowT / PowLanes).
//
// x = m 2^k with m in [0.734375, 1.46875) (float bits of m from kPowReduceBase on), split in 16
// intervals of 2^19 float bit patterns: i = (bits(m) - kPowReduceBase) >> 19, the interval with
// 1 being i = 8. For each, a 20-bit inv_c near 2 / (ends' sum) and log2(1 / inv_c) rounded to
// double. r = m inv_c - 1 is exact (m has 24 bits, inv_c 20, and the product lies within a
// factor 2 of 1), |r| <= 0.02942 (largest over the intervals' ends, computed exactly).
// log2 m = log2(1 / inv_c) + log2(1 + r), the second by its Taylor series to r^7.
//
// Error bound (every path, with or without fused multiply-adds). The row multiplies by y
// once: q'_n = y q_n and l'_p = y log2 c_p, each rounded to double; then
// t = (y k + l'_p) + r Q'(r), with Q the series below and Q' its coefficients q'_n.
// - The log part: truncation |y| |r|^8 / (8 (1 - |r|) ln 2) < |y| 2^-43.124. Roundings, in
//   units of 2^-53 |y|: the coefficients q'_n and Horner's rule for Q' (1 + 6 of
//   sum |q_n r^n| <= 1.47, polynomial.h: |q_(n+1) r| < |q_n| / 2) times |r| <= 0.0295, and r Q'
//   when not fused (of |r Q| <= 0.044): below 0.35; log2 c_p (1/2 of |log2 c_p| <= 0.53) and
//   l'_p (0.53): 0.8; and 0.044 from the sums below. So this part's error is below
//   |y| (2^-43.124 + 1.2 2^-53) < |y| E_L, E_L = 2^-43.093 (2^-43.123 in all).
// - The sums: y k is exact (24 and 8 bits). |log2(1 + r)| <= 0.044, so
//   |k + log2 c_p| <= |k + log2 m| + 0.044, and |log2 m| <= 0.56 <= 1.26 |k + log2 m| for
//   k != 0: |y k + l'_p| <= 1.1 |t| + 0.044 |y| (the second term's 2^-53 counted above). With
//   the final sum's rounding, at most 2.1 * 2^-53 |t| (1 + 2^-40) < 2^-44.95 for |t| <= 126
//   (larger |t| go to the scalar function): |t - y log2 x| < |y| E_L + E_T, E_T = 2^-44.75.
// - 2^t = 2^n 2^(j/16) 2^g, 16 n + j = round(16 t), g = t - (16 n + j) / 16 exact (Sterbenz),
//   |g| <= 1/32. P(g), Taylor series of 2^g to g^5 by Horner's rule: truncation
//   (|g| ln 2)^6 / 6! e^(|g| ln 2) < 2^-42.633, the coefficients (1) and Horner's (6) of
//   sum |p_k g^k| <= 1.022, the table entry 2^-53, the product 2^-53, 2^n exact:
//   E_X = 2^-42.633 + 9.16 2^-53 < 2^-42.62 relative.
// (Short series: for the exponents of levels the bound stays near 2^-42, so about one lane in
// 2^17 goes to the scalar function.)
// Relative error of the result: ln 2 (|y| E_L + E_T) (1 + 2^-40) + E_X, which PowMarginUnits
// turns into the rounding test's distance for a row's exponent y.
#pragma once

#include <bit>
#include <cstdint>

namespace kelvane::simd {
namespace {

// Float bits of the smallest reduced m, 0.734375 (1 lies in the middle of interval 8).
constexpr std::int32_t kPowReduceBase = 0x3f3c0000;

// The tables are rotated so that the low 4 bits of (bits(double m) + 2^47) >> 48 index them
// directly: bits(double m) = (bits(float m) << 29) + (896 << 52), which gives i + 8 (mod 16).
alignas(64) constexpr double kPowInvC[16] = {
    0x1.fc08000000000p-1, 0x1.e1e1e00000000p-1, 0x1.c71c800000000p-1, 0x1.af28600000000p-1,
    0x1.9999a00000000p-1, 0x1.8618600000000p-1, 0x1.745d200000000p-1, 0x1.642c800000000p-1,
    0x1.5555600000000p+0, 0x1.47ae200000000p+0, 0x1.3b13c00000000p+0, 0x1.2f68400000000p+0,
    0x1.2492400000000p+0, 0x1.1a7ba00000000p+0, 0x1.1111200000000p+0, 0x1.0842200000000p+0};
// log2(1 / kPowInvC[p]), rounded to nearest.
alignas(64) constexpr double kPowLog2C[16] = {
    0x1.6fdf461d2e4f8p-7,  0x1.663f86c1d8a22p-4,  0x1.5c01474aa1452p-3,  0x1.fbc1bc5aa17d8p-3,
    0x1.49a76da78a81bp-2,  0x1.91bbae57434ccp-2,  0x1.d6751b6343f11p-2,  0x1.0c105b9807741p-1,
    -0x1.a8ffc5429eb79p-2, -0x1.6cb12a763c489p-2, -0x1.32c03376e3769p-2, -0x1.f5fd1725fca86p-3,
    -0x1.8a892456dccd2p-3, -0x1.22db440a72bd4p-3, -0x1.7d618c96da670p-4, -0x1.773c011bdf1ecp-5};
// 2^(j / 16), rounded to nearest.
alignas(64) constexpr double kPowExp2J[16] = {
    0x1.0000000000000p+0, 0x1.0b5586cf9890fp+0, 0x1.172b83c7d517bp+0, 0x1.2387a6e756238p+0,
    0x1.306fe0a31b715p+0, 0x1.3dea64c123422p+0, 0x1.4bfdad5362a27p+0, 0x1.5ab07dd485429p+0,
    0x1.6a09e667f3bcdp+0, 0x1.7a11473eb0187p+0, 0x1.8ace5422aa0dbp+0, 0x1.9c49182a3f090p+0,
    0x1.ae89f995ad3adp+0, 0x1.c199bdd85529cp+0, 0x1.d5818dcfba487p+0, 0x1.ea4afa2a490dap+0};
// kPowExp2J[j] as bit patterns less j 2^48 (a double all the same), for the scale's sum.
struct PowExp2Bits {
  double entries[16];
};
constexpr PowExp2Bits kPowExp2JLessJ = [] {
  PowExp2Bits out{};
  for (int j = 0; j < 16; ++j)
    out.entries[j] =
        std::bit_cast<double>(std::bit_cast<std::int64_t>(kPowExp2J[j]) - (std::int64_t{j} << 48));
  return out;
}();
// (-1)^(n+1) / (n ln 2), n = 1..7: log2(1 + r) = r * sum(q[n-1] r^(n-1)).
constexpr double kLog2p1Series[7] = {
    0x1.71547652b82fep+0, -0x1.71547652b82fep-1, 0x1.ec709dc3a03fdp-2, -0x1.71547652b82fep-2,
    0x1.2776c50ef9bfep-2, -0x1.ec709dc3a03fdp-3, 0x1.a61762a7aded9p-3};
// (ln 2)^k / k!, k = 0..5.
constexpr double kExp2ShortSeries[6] = {0x1.0000000000000p+0, 0x1.62e42fefa39efp-1,
                                        0x1.ebfbdff82c58fp-3, 0x1.c6b08d704a0c0p-5,
                                        0x1.3b2ab6fba4e77p-7, 0x1.5d87fe78a6731p-10};

constexpr double kPowErrorLog = 0x1.ep-44;  // E_L = 2^-43.093, above 2^-43.123
constexpr double kPowErrorT = 0x1.3p-45;    // E_T = 2^-44.75, above 2^-44.95
constexpr double kPowErrorExp = 0x1.5p-43;  // E_X = 2^-42.608, above 2^-42.62
constexpr double kPowVectorMaxT = 125.0;    // |t| beyond: the scalar function

// A margin that sends every lane to the scalar function.
constexpr std::int64_t kPowScalarOnly = -1;

// A vector core's error bound: relative error ln 2 (|y| log + t) (1 + 2^-40) + exp of the double
// result for exponent y.
struct PowErrorBound {
  double log, t, exp;
};

// A table core: its tables, how an m finds its entries, the series' terms and the error bound
// (this file's 16 entries for AVX-512; pow_wide_tables.h's 64 for the baseline).
struct PowTableCore {
  int bits;                  // 2^bits entries a table
  std::int64_t indexOffset;  // added to bits(double m) before the shift (PowIndexOf)
  int rotation;              // the entry of interval i is (i + rotation) mod 2^bits
  const double* invC;
  const double* log2C;
  const double* exp2;
  const double* exp2LessJ;  // exp2's bit patterns less j 2^(52 - bits)
  int logTerms, expTerms;   // of kLog2p1Series and kExp2ShortSeries
  // Both series by Horner's rule (the fewest operations, where the step's chains keep the
  // multiply-add units busy: AVX-512's four chunks), else by Estrin's scheme (the shorter chains
  // pay on the baseline). The bound counts the scheme's roundings.
  bool horner;
  double largestReduced;  // |r|
  double largestLog2C;
  PowErrorBound bound;
};
constexpr PowTableCore kPowTableCore{4,
                                     std::int64_t{1} << 47,
                                     8,
                                     kPowInvC,
                                     kPowLog2C,
                                     kPowExp2J,
                                     kPowExp2JLessJ.entries,
                                     7,
                                     6,
                                     true,
                                     0.02942,
                                     0.53,
                                     {kPowErrorLog, kPowErrorT, kPowErrorExp}};

// The rounding test's distance from a float midpoint for exponent y, in last places of the
// double result r: a relative error b of r < 2^(e+1) is below b 2^53 last places 2^(e-52).
// kPowScalarOnly where a quarter of the lanes or more would go to the scalar function anyway
// (the test needs a distance below 2^28).
inline std::int64_t PowMarginUnits(double y, const PowErrorBound& bound) {
  const double a = y < 0 ? -y : y;
  const double relative = 0x1.62e44p-1 * (a * bound.log + bound.t) * (1 + 0x1p-40) + bound.exp;
  const double units = relative * 0x1p53;
  if (!(units < 0x1p26)) return kPowScalarOnly;
  return static_cast<std::int64_t>(units) + 2;
}

}  // namespace
}  // namespace kelvane::simd

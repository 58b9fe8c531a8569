// The table-free powf core of the AVX2 rows, where gathers cost more than a division: crmath's
// quotient form of log2 m (pow_core.h) with a shorter series and the row's exponent folded into
// its coefficients, and 2^t from a two-entry table (one in-register permute) with a shorter exp
// series. The rounding test's distance follows the row's exponent, as for the table core.
//
// Error bound (with or without fused multiply-adds). x = m 2^k with m in [sqrt(1/2), sqrt(2))
// (the float below sqrt(1/2) included), so |log2 m| < 0.5001 and s = (m - 1) / (m + 1) has
// |s| < 0.17158, s^2 < 0.02944. The row holds q'_n = y c_n rounded, c_n = 2 / ((2 n + 1) ln 2),
// n = 0..6; t = s Q'(s^2) + y k.
// - The log part: truncation of the series after s^13, relative to log2 m (all its terms have
//   s's sign): s^14 / (15 (1 - s^2)) < 2^-39.46, so below |y| 2^-40.46. Roundings, in units of
//   2^-53 relative to |y log2 m| < 0.5001 |y|: m - 1 is exact (Sterbenz), m + 1 and the
//   division make s within 2; Q' by Horner's rule within 2.13 (the coefficients 1, the steps
//   1.07, s^2's 5 times s^2 Q''/Q' < 0.0102); the product 1 when not fused: 5.14 in all, so
//   below |y| 2.6 * 2^-53. y k is exact (24 and 8 bits), and the final sum's rounding is at most
//   2^-53 |t| (1 + 2^-50) < 2^-46 for |t| <= 125 (larger |t| go to the scalar function or are
//   decided as an overflow or zero). So |t - y log2 x| < |y| E_L + E_T with E_L = 2^-40.45,
//   E_T = 2^-46.
// - 2^t = 2^n 2^(j/2) 2^g, 2 n + j = round(2 t), g = t - (2 n + j) / 2 exact (both are
//   multiples of t's last place, |g| <= 1/4). P(g), Taylor series of 2^g to g^8: truncation
//   (ln 2 / 4)^9 / 9! / (1 - 0.0174) of 2^g >= 2^-1/4: below 2^-40.95; the coefficients'
//   roundings (1) and Horner's (2.1) of sum |c_k g^k| <= 2^(1/4), which is 2^(1/2) of 2^g:
//   4.39; sqrt(2) rounded 1, the product 1, 2^n exact: E_X < 2^-40.953 + 6.4 * 2^-53 < 2^-40.95.
// PowMarginUnits (pow_tables.h) turns ln 2 (|y| E_L + E_T) (1 + 2^-40) + E_X into the rounding
// test's distance; for the exponents of levels it is near 2^-40, so about one lane in 2^15 goes
// to the scalar function.
#pragma once

#include <cstdint>

#include "engine/simd/pow_tables.h"

namespace kelvane::simd {
namespace {

// Float bits of the smallest reduced m, the float below sqrt(1/2).
constexpr std::int32_t kPowQuotientReduce = 0x3f3504f3;

// Coefficients of crmath's kLog2Series and kExp2Series that the quotient core uses.
constexpr int kPowQuotientLogTerms = 7;
constexpr int kPowQuotientExpTerms = 9;

// 2^(j / 2) for j = 0, 1 (rounded to nearest), as bit patterns less j 2^51: adding the bits of
// round(2 t) shifted up 51 places gives 2^n 2^(j / 2) (the shift also drops the rounding
// constant's bits).
constexpr std::int64_t kPowHalfExp2Bits[2] = {0x3ff0000000000000,
                                              0x3ff6a09e667f3bcd - (std::int64_t{1} << 51)};

constexpr PowErrorBound kPowQuotientBound{
    0x1.78p-41,  // E_L = 2^-40.45 = 1.464 2^-41 (the bound is 1.449 2^-41)
    0x1p-46,     // E_T
    0x1.1p-41};  // E_X < 2^-40.95 = 1.035 2^-41

}  // namespace
}  // namespace kelvane::simd

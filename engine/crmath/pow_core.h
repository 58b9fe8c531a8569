// The double-precision core of powf shared by the scalar function and every vector form:
// x^y = 2^(y k + y log2 m) for x = m 2^k, m in [sqrt(1/2), sqrt(2)). Written once for a
// double or a GCC vector of doubles, and compiled anew for each instruction set (internal
// linkage, so that no instruction set's copy stands in for another's).
//
// Error bound. log2 m = s P(s^2) with s = (m - 1) / (m + 1), |s| <= 0.1716, P the atanh
// series of degree 9 (truncation below 2^-55; its first term holds all but 1 % of the sum, so
// Estrin's scheme stays within 2.1 * 2^-53): relative error below 5 * 2^-53 = 2^-50.7 with or
// without fused multiply-adds. y k is exact, and |y log2 m| <= |t| for t = y k + y log2 m,
// so t's absolute error is below |t| 2^-50.2, at most 2^-43 for the |t| <= 152 that matter.
// 2^f for |f| <= 1/2 by the Taylor series of degree 13 (truncation below 2^-57, Estrin's
// scheme within 5 * 2^-53 of sum |c[k] f^k| <= 2 * 2^f, so below 2^-49.6). The relative error of
// the result is therefore below 2^-43.4; the rounding test uses 2^-41.
// The AVX2 rows use a shorter form of this core (engine/simd/pow_quotient.h has its bound).
#pragma once

#include "engine/crmath/polynomial.h"

namespace kelvane::crmath {
namespace {

// 2 / ((2 n + 1) ln 2): log2 m = s * sum(c[n] s^(2n)).
constexpr double kLog2Series[10] = {
    0x1.71547652b82fep+1, 0x1.ec709dc3a03fdp-1, 0x1.2776c50ef9bfep-1, 0x1.a61762a7aded9p-2,
    0x1.484b13d7c02a9p-2, 0x1.0c9a84994022dp-2, 0x1.c68f568d31760p-3, 0x1.89f3b1694cffep-3,
    0x1.5b9ac9b743f0dp-3, 0x1.3703c1f4d0ffep-3};
// (ln 2)^k / k!: 2^f = sum(c[k] f^k).
constexpr double kExp2Series[14] = {
    0x1.0000000000000p+0,  0x1.62e42fefa39efp-1,  0x1.ebfbdff82c58fp-3,  0x1.c6b08d704a0c0p-5,
    0x1.3b2ab6fba4e77p-7,  0x1.5d87fe78a6731p-10, 0x1.430912f86c787p-13, 0x1.ffcbfc588b0c7p-17,
    0x1.62c0223a5c824p-20, 0x1.b5253d395e7c4p-24, 0x1.e4cf5158b8ecap-28, 0x1.e8cac7351bb25p-32,
    0x1.c3bd650fc2986p-36, 0x1.816193166d0f9p-40};

// The relative error bound the rounding test allows the double result.
constexpr double kPowFastMargin = 0x1p-41;
// Beyond these t the result is an overflow or rounds to zero, whatever the error in t.
constexpr double kPowOverflowT = 129.0;
constexpr double kPowZeroT = -152.0;

// log2 m for m in [sqrt(1/2), sqrt(2)).
template <class D>
inline D Log2Reduced(D m) {
  const D s = (m - 1.0) / (m + 1.0);
  return s * Estrin(kLog2Series, s * s);
}

// 2^f for |f| <= 1/2.
template <class D>
inline D Exp2Reduced(D f) {
  return Estrin(kExp2Series, f);
}

// Rounds t to the nearest integer (ties to even) for |t| < 2^51, as a double.
template <class D>
inline D RoundToInteger(D t) {
  constexpr double kShift = 0x1.8p52;
  return (t + kShift) - kShift;
}

}  // namespace
}  // namespace kelvane::crmath

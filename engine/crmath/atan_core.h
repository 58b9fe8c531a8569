// The double-precision core of atan2f shared by the scalar function and every vector form
// (compiled anew for each instruction set, internal linkage as in pow_core.h).
//
// For lo = min(|y|, |x|) and hi = max(|y|, |x|), z = lo / hi in [0, 1]: atan z = atan c +
// atan z' with c = j / 16 for a j near 16 z (any j within 1/32 + 2^-9 of it will do; callers
// round 16 z in double or in float) and z' = (lo - c hi) / (hi + c lo), |z'| <= 0.034. The
// products c hi and c lo are exact (c has 4 bits), so z' carries at most 3 roundings (2^-51.4
// of itself). atan z' by its Taylor series to z'^11 (truncation below 2^-61, evaluation within
// 2^-52). atan z >= z pi/4 and atan c <= 2 atan z, so the sum atan c + atan z' (atan c rounded
// to double) has a relative error below 2^-49.5 with or without fused multiply-adds; the
// quadrant step (pi - a and pi/2 -+ a with a <= pi/4) adds at most 2^-52. The rounding test
// uses 2^-45.
#pragma once

#include "engine/crmath/polynomial.h"

namespace kelvane::crmath {
namespace {

// atan(j / 16), j = 0..15, rounded to double.
constexpr double kAtanCentre[16] = {0.0,
                                    0x1.ff55bb72cfdeap-5,
                                    0x1.fd5ba9aac2f6ep-4,
                                    0x1.7b97b4bce5b02p-3,
                                    0x1.f5b75f92c80ddp-3,
                                    0x1.362773707ebccp-2,
                                    0x1.6f61941e4def1p-2,
                                    0x1.a64eec3cc23fdp-2,
                                    0x1.dac670561bb4fp-2,
                                    0x1.0657e94db30d0p-1,
                                    0x1.1e00babdefeb4p-1,
                                    0x1.345f01cce37bbp-1,
                                    0x1.4978fa3269ee1p-1,
                                    0x1.5d58987169b18p-1,
                                    0x1.700a7c5784634p-1,
                                    0x1.819d0b7158a4dp-1};
// (-1)^n / (2 n + 1): atan z' = z' * sum(c[n] z'^(2n)).
constexpr double kAtanSeries[6] = {1.0,
                                   -0x1.5555555555555p-2,
                                   0x1.999999999999ap-3,
                                   -0x1.2492492492492p-3,
                                   0x1.c71c71c71c71cp-4,
                                   -0x1.745d1745d1746p-4};
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

constexpr double kAtanFastMargin = 0x1p-45;

// atan z' for |z'| <= 0.034.
template <class D>
inline D AtanSmall(D z) {
  return z * Estrin(kAtanSeries, z * z);
}

// z' for the centre c.
template <class D>
inline D ReducedRatio(D lo, D hi, D c) {
  return (lo - c * hi) / (hi + c * lo);
}

}  // namespace
}  // namespace kelvane::crmath

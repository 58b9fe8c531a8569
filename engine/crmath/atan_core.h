// The double-precision core of atan2f shared by the scalar function and every vector form
// (compiled anew for each instruction set, internal linkage as in pow_core.h).
//
// For z = min(|y|, |x|) / max(|y|, |x|) in [0, 1]: atan z = atan c + atan z' with c = j / 16,
// j = min(round(16 z), 15) and z' = (z - c) / (1 + z c), |z'| <= 0.0323; atan z' by its Taylor
// series to z'^11 (truncation below 2^-63). z - c is exact; z carries 2^-53 and z' about
// 2^-51.4 of itself, and atan z >= z pi/4, so the sum atan c + atan z' has a relative error
// below 2^-49.6 with or without fused multiply-adds; the quadrant step (pi - a, pi/2 -+ a with
// a <= pi/4 in the subtractions) adds at most 2^-52. The rounding test uses 2^-45.
#pragma once

namespace kelvane::crmath {
namespace {

// atan(j / 16), j = 0..15, rounded to double.
constexpr double kAtanCentre[16] = {
    0.0,                  0x1.ff55bb72cfdeap-5, 0x1.fd5ba9aac2f6ep-4, 0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3, 0x1.362773707ebccp-2, 0x1.6f61941e4def1p-2, 0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2, 0x1.0657e94db30d0p-1, 0x1.1e00babdefeb4p-1, 0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1, 0x1.5d58987169b18p-1, 0x1.700a7c5784634p-1, 0x1.819d0b7158a4dp-1};
// (-1)^n / (2 n + 1): atan z' = z' * sum(c[n] z'^(2n)).
constexpr double kAtanSeries[6] = {1.0, -0x1.5555555555555p-2, 0x1.999999999999ap-3,
                                   -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
                                   -0x1.745d1745d1746p-4};
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

constexpr double kAtanFastMargin = 0x1p-45;

// atan z' for |z'| <= 0.0323.
template <class D>
inline D AtanSmall(D z) {
  const D w = z * z;
  D p = w * kAtanSeries[5] + kAtanSeries[4];
  for (int i = 3; i >= 0; --i) p = p * w + kAtanSeries[i];
  return z * p;
}

}  // namespace
}  // namespace kelvane::crmath

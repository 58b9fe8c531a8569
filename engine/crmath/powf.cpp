// powf: the double core (pow_core.h) and its rounding test; results it leaves undecided go to
// an exact check (every exact and midpoint result is a short dyadic number) and then to a
// double-double evaluation.
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/counters.h"
#include "engine/crmath/crmath.h"
#include "engine/crmath/double_double.h"
#include "engine/crmath/exact_pow.h"
#include "engine/crmath/float_rounding.h"
#include "engine/crmath/log2_double_double.h"
#include "engine/crmath/pow_core.h"

namespace kelvane::crmath {
namespace {

// (ln 2)^k / k! in double-double (truncation after k = 24 below 2^-114 for |f| <= 1/2).
constexpr Dd kExp2SeriesDd[25] = {{0x1.0000000000000p+0, 0.0},
                                  {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56},
                                  {0x1.ebfbdff82c58fp-3, -0x1.5e43a53e44da3p-57},
                                  {0x1.c6b08d704a0c0p-5, -0x1.d331627513351p-59},
                                  {0x1.3b2ab6fba4e77p-7, 0x1.4e65df05a9f75p-62},
                                  {0x1.5d87fe78a6731p-10, 0x1.0717f69a514bfp-66},
                                  {0x1.430912f86c787p-13, 0x1.bd2c2a261ac8dp-67},
                                  {0x1.ffcbfc588b0c7p-17, -0x1.e53ab8cde09c6p-71},
                                  {0x1.62c0223a5c824p-20, -0x1.3800cfc92c41ep-79},
                                  {0x1.b5253d395e7c4p-24, -0x1.2dac78d2d8038p-79},
                                  {0x1.e4cf5158b8ecap-28, -0x1.204bc4d5a312dp-85},
                                  {0x1.e8cac7351bb25p-32, -0x1.f8543350dc6f6p-87},
                                  {0x1.c3bd650fc2986p-36, -0x1.d4a9781e85d12p-92},
                                  {0x1.816193166d0f9p-40, 0x1.8a06b0c03dc6cp-94},
                                  {0x1.314964d5878a9p-44, 0x1.cfc50d89572bbp-98},
                                  {0x1.c36e843b04022p-49, -0x1.984ea80e5635bp-105},
                                  {0x1.38e89ae79f8b4p-53, -0x1.b71c06c4d9c88p-107},
                                  {0x1.98444b41c25a8p-58, -0x1.54f13bff8403fp-113},
                                  {0x1.f7176bdb43696p-63, -0x1.4668963b45e1bp-118},
                                  {0x1.25a7ecb835c65p-67, -0x1.28fd4aa6d42acp-122},
                                  {0x1.45acc4b505136p-72, -0x1.ec76c83fea1e3p-126},
                                  {0x1.57fc5783e09c8p-77, -0x1.f5520c9220791p-131},
                                  {0x1.5acfad3701dc1p-82, -0x1.3837289317d77p-138},
                                  {0x1.4e7515dc98fb6p-87, -0x1.a6dcd1662e55ep-142},
                                  {0x1.351aaf6cbabcap-92, 0x1.0817d279ea3f3p-146}};

// The double-double evaluation's relative error is below 2^-94 (about 2^-101 in t, times
// |t| <= 152); the test allows 2^-90.
constexpr double kPowSlowMargin = 0x1p-90;

// 2^n as a double for an integer n in [-1022, 1023].
inline double PowerOfTwo(int n) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

float PowSlow(float x, float y, Reduced r) {
  NotePowSlowPath();
  double exact;
  if (ExactPow(x, y, &exact)) return static_cast<float>(exact);  // one rounding of the exact value
  const Dd t = Mul(Log2Dd(r), static_cast<double>(y));
  const double n = RoundToInteger(t.hi);
  const Dd f = QuickTwoSum(t.hi - n, t.lo);
  const Dd p = HornerDd(kExp2SeriesDd, f);
  const double scale = PowerOfTwo(static_cast<int>(n));
  const double hi = p.hi * scale, lo = p.lo * scale;
  return RoundNotingUndecided(hi, lo, hi * kPowSlowMargin);
}

// x^y for positive finite x and finite nonzero y.
float PowPositive(float x, float y) {
  const Reduced r = ReduceAroundOne(x);
  const double yd = y;
  const double t = yd * r.k + yd * Log2Reduced(r.m);
  if (t > kPowOverflowT) return std::numeric_limits<float>::infinity();
  if (t < kPowZeroT) return 0.0f;
  const double n = RoundToInteger(t);
  const double v = Exp2Reduced(t - n) * PowerOfTwo(static_cast<int>(n));
  float out = 0.0f;
  if (RoundToFloat(v, 0.0, v * kPowFastMargin, &out)) return out;
  return PowSlow(x, y, r);
}

enum class Parity { NotInteger, Odd, Even };

Parity IntegerParity(float y) {
  const float a = y < 0 ? -y : y;
  if (a >= 0x1p24f) return Parity::Even;  // also infinities, which callers test first
  const auto whole = static_cast<std::int32_t>(a);
  if (static_cast<float>(whole) != a) return Parity::NotInteger;
  return (whole & 1) ? Parity::Odd : Parity::Even;
}

}  // namespace

float Powf(float x, float y) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (y == 0.0f || x == 1.0f) return 1.0f;  // even for a NaN in the other operand
  if (x != x || y != y) return x + y;
  const float ax = x < 0 ? -x : x;
  if (y == kInf || y == -kInf) {
    if (ax == 1.0f) return 1.0f;
    return ((ax < 1.0f) == (y > 0)) ? 0.0f : kInf;
  }
  const Parity parity = IntegerParity(y);
  const bool negative = std::bit_cast<std::uint32_t>(x) >> 31;
  const bool negate = negative && parity == Parity::Odd;
  if (ax == 0.0f || ax == kInf) {
    const bool large = (ax == kInf) == (y > 0);
    const float magnitude = large ? kInf : 0.0f;
    return negate ? -magnitude : magnitude;
  }
  if (negative && parity == Parity::NotInteger) return std::numeric_limits<float>::quiet_NaN();
  const float r = PowPositive(ax, y);
  return negate ? -r : r;
}

}  // namespace kelvane::crmath

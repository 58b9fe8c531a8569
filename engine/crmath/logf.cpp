// logf, for the few values a pick derives (per call, not per pixel): everything in
// double-double, so no fast path is needed. ln x = k ln 2 + ln m for x = m 2^k with m in
// [sqrt(1/2), sqrt(2)), and ln m = 2 atanh(s) = s sum(2 / (2n + 1) s^(2n)), s = (m - 1) / (m + 1).
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/crmath.h"
#include "engine/crmath/double_double.h"
#include "engine/crmath/float_rounding.h"
#include "engine/crmath/reduce_around_one.h"

namespace kelvane::crmath {
namespace {

constexpr Dd kLn2Dd = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// |s| <= 0.1716, so s^2 <= 0.0295 and the terms after n = 20 stay below 2^-108 of the sum.
constexpr int kAtanhTerms = 21;

// The series, the division and the sum keep the result within about 2^-100 of its magnitude
// (for k other than 0, |ln x| >= ln(2) / 2, so the sum cancels nothing); the test allows 2^-90. ln
// x is irrational for every float x other than 1, so it is never exactly a float or a midpoint
// between two.
constexpr double kLogMargin = 0x1p-90;

struct AtanhSeries {
  Dd c[kAtanhTerms];  // 2 / (2n + 1)
  AtanhSeries() {
    for (int n = 0; n < kAtanhTerms; ++n) c[n] = Div(2.0, 2.0 * n + 1.0);
  }
};

Dd LnReduced(double m) {
  static const AtanhSeries series;
  const Dd s = Div(m - 1.0, m + 1.0);  // m - 1 and m + 1 are exact
  return Mul(HornerDd(series.c, Mul(s, s)), s);
}

}  // namespace

float Logf(float x) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (x != x) return x + x;
  if (x == 0.0f) return -kInf;
  if (x < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  if (x == kInf) return kInf;
  if (x == 1.0f) return 0.0f;
  const Reduced r = ReduceAroundOne(x);
  const Dd v = Add(Mul(kLn2Dd, static_cast<double>(r.k)), LnReduced(r.m));
  return RoundNotingUndecided(v.hi, v.lo, (v.hi < 0 ? -v.hi : v.hi) * kLogMargin);
}

}  // namespace kelvane::crmath

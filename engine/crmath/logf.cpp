// logf, for the few values a pick derives (per call, not per pixel): ln x = log2 x * ln 2, all in
// double-double (log2_double_double.h), so no fast path is needed.
#include <limits>

#include "engine/crmath/crmath.h"
#include "engine/crmath/double_double.h"
#include "engine/crmath/float_rounding.h"
#include "engine/crmath/log2_double_double.h"
#include "engine/crmath/reduce_around_one.h"

namespace kelvane::crmath {
namespace {

// log2 x within about 2^-100 of itself, ln 2 within 2^-107 and their product within 2^-104: the
// result lies within 2^-98 of its magnitude; the test allows 2^-90. ln x is irrational for every
// float x other than 1, so it is never exactly a float or a midpoint between two.
constexpr double kLogMargin = 0x1p-90;

}  // namespace

float Logf(float x) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (x != x) return x + x;
  if (x == 0.0f) return -kInf;
  if (x < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  if (x == kInf) return kInf;
  if (x == 1.0f) return 0.0f;
  const Dd v = Mul(Log2Dd(ReduceAroundOne(x)), kLn2Dd);
  return RoundNotingUndecided(v.hi, v.lo, (v.hi < 0 ? -v.hi : v.hi) * kLogMargin);
}

}  // namespace kelvane::crmath

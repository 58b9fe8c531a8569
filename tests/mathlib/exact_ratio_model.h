// Exact reference arithmetic in 128-bit integers for the ratio functions, written
// independently of the library: shared by the property tests and the fuzzer.
#pragma once

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>

#include "mathlib/mathlib.h"

namespace kelvane::mathlib::model {

using Int128 = __int128;

struct Exact {
  Int128 numerator;
  Int128 denominator;  // > 0
};

inline Int128 Abs(Int128 x) { return x < 0 ? -x : x; }

inline bool SameValue(const Ratio& r, const Exact& e) {
  return Int128{r.numerator} * e.denominator == e.numerator * Int128{r.denominator};
}

inline bool FitsRatio(const Exact& e) {
  return e.numerator >= INT32_MIN && e.numerator <= INT32_MAX && e.denominator >= 1 &&
         e.denominator <= UINT32_MAX;
}

// The library's reduction: a common factor with its top bit set is not divided out.
inline Ratio Reduced(const Ratio& r) {
  const uint64_t magnitude = r.numerator < 0 ? uint64_t{0} - int64_t{r.numerator} : r.numerator;
  const uint64_t g = r.denominator == 0 ? 1 : std::gcd(magnitude, uint64_t{r.denominator});
  if (g == 1 || g >= (uint64_t{1} << 31)) return r;
  return {static_cast<int32_t>(r.numerator / static_cast<int64_t>(g)),
          static_cast<uint32_t>(r.denominator / g)};
}

// a ± b as the library forms it before any reduction: over the least common multiple.
inline Exact SumOverCommonDenominator(const Ratio& a, const Ratio& b, bool subtract) {
  const Int128 bNumerator = subtract ? -Int128{b.numerator} : Int128{b.numerator};
  if (a.numerator == 0) return {bNumerator, b.denominator};
  if (b.numerator == 0) return {a.numerator, a.denominator};
  const Int128 common = std::lcm(uint64_t{a.denominator}, uint64_t{b.denominator});
  return {a.numerator * (common / a.denominator) + bNumerator * (common / b.denominator), common};
}

inline Exact ProductTerms(const Ratio& a, const Ratio& b) {
  return {Int128{a.numerator} * b.numerator, Int128{a.denominator} * b.denominator};
}

// The library's overflow tests may be cautious, but only by a factor of two: an overflow
// report is justified when some intermediate term needs 31 bits (or 32 unsigned).
inline bool SumNearsTheLimit(const Ratio& a, const Ratio& b, bool subtract) {
  if (subtract && b.numerator == INT32_MIN) return true;
  const Exact sum = SumOverCommonDenominator(a, b, subtract);
  if (!FitsRatio(sum)) return true;
  if (a.numerator == 0 || b.numerator == 0 || a.denominator == b.denominator) return false;
  const Int128 aScale = sum.denominator / a.denominator;
  const Int128 bScale = sum.denominator / b.denominator;
  const Int128 limit = Int128{1} << 30;
  return sum.denominator >= 2 * limit || Abs(a.numerator * aScale) >= limit ||
         Abs(b.numerator * bScale) >= limit;
}

// A zero numerator counts as one: the leading-zero test reports 0 * INT32_MIN as an overflow.
inline bool ProductNearsTheLimit(const Ratio& a, const Ratio& b) {
  const Int128 an = a.numerator == 0 ? 1 : Abs(a.numerator);
  const Int128 bn = b.numerator == 0 ? 1 : Abs(b.numerator);
  return an * bn >= (Int128{1} << 30) || Int128{a.denominator} * b.denominator >= (Int128{1} << 31);
}

// The exact value of a finite float.
inline Exact FloatValue(float v) {
  int exponent = 0;
  const float m = std::frexp(std::fabs(v), &exponent);
  const auto mantissa = static_cast<int64_t>(std::ldexp(m, 24));
  const int shift = exponent - 24;
  Exact e = shift >= 0 ? Exact{Int128{mantissa} << shift, 1} : Exact{mantissa, Int128{1} << -shift};
  if (v < 0) e.numerator = -e.numerator;
  return e;
}

struct ClosestFractions {
  Ratio best;   // strictly closest, or in a tie the one with the smaller terms (sum)
  Ratio other;  // in a tie, the other equally close fraction
  bool tie = false;
};

// |x - p/q| compared for two fractions, as the sign of the difference.
inline int CompareDistance(const Exact& x, Int128 p1, Int128 q1, Int128 p2, Int128 q2) {
  const Int128 d1 = Abs(x.numerator * q1 - x.denominator * p1) * q2;
  const Int128 d2 = Abs(x.numerator * q2 - x.denominator * p2) * q1;
  return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
}

// Walks the Stern-Brocot tree toward |x| in whole runs until the next mediant would have a
// term above the bound; the two ends then bracket |x| with no fraction of bounded terms
// between them, and the closer end is the answer.
inline ClosestFractions ClosestWithBoundedTerms(const Exact& x, int64_t bound) {
  const bool negative = x.numerator < 0;
  const Exact target{Abs(x.numerator), x.denominator};
  const Int128 a = target.numerator, b = target.denominator;
  auto signedRatio = [&](Int128 p, Int128 q) {
    return Ratio{static_cast<int32_t>(negative ? -p : p), static_cast<uint32_t>(q)};
  };
  if (a >= b * bound) return {signedRatio(bound, 1), {}, false};
  Int128 lp = 0, lq = 1, rp = 1, rq = 0;
  for (;;) {
    const Int128 mp = lp + rp, mq = lq + rq;
    if (mp > bound || mq > bound) break;
    const Int128 side = a * mq - b * mp;  // sign of x - mediant
    if (side == 0) return {signedRatio(mp, mq), {}, false};
    Int128 t = 0;
    if (side > 0) {  // move the left end right by whole steps
      t = (a * lq - b * lp) / (b * rp - a * rq);
      if (rq > 0) t = std::min(t, (bound - lq) / rq);
      t = std::min(t, (bound - lp) / rp);
      lp += t * rp;
      lq += t * rq;
      if (a * lq == b * lp) return {signedRatio(lp, lq), {}, false};
    } else {  // move the right end left
      t = (b * rp - a * rq) / (a * lq - b * lp);
      if (lp > 0) t = std::min(t, (bound - rp) / lp);
      t = std::min(t, (bound - rq) / lq);
      rp += t * lp;
      rq += t * lq;
      if (a * rq == b * rp) return {signedRatio(rp, rq), {}, false};
    }
  }
  if (rq == 0) return {signedRatio(lp, lq), {}, false};
  const int order = CompareDistance(target, lp, lq, rp, rq);
  if (order < 0) return {signedRatio(lp, lq), {}, false};
  if (order > 0) return {signedRatio(rp, rq), {}, false};
  const bool leftSmaller = lp + lq < rp + rq;
  return {leftSmaller ? signedRatio(lp, lq) : signedRatio(rp, rq),
          leftSmaller ? signedRatio(rp, rq) : signedRatio(lp, lq), true};
}

// Ratios drawn to reach every path: small and full-range terms, shared factors that only
// reduction can remove, and the extreme values.
inline Ratio RandomRatio(std::mt19937_64& rng) {
  auto bits = [&](int n) { return n >= 64 ? rng() : rng() & ((uint64_t{1} << n) - 1); };
  auto term = [&]() -> uint64_t {
    switch (rng() % 6) {
      case 0: return bits(1 + static_cast<int>(rng() % 32));
      case 1: return bits(8);
      case 2: return uint64_t{1} << (rng() % 32);
      case 3: return (uint64_t{1} << 32) - 1 - bits(3);
      case 4: return bits(16) * bits(12);
      default: return bits(32);
    }
  };
  const uint64_t factor = (rng() % 3 == 0) ? 1 + bits(1 + static_cast<int>(rng() % 16)) : 1;
  uint64_t numerator = term() * factor;
  uint64_t denominator = term() * factor;
  numerator &= 0xFFFFFFFFu;
  denominator &= 0xFFFFFFFFu;
  if (denominator == 0 && rng() % 8 != 0) denominator = 1;
  const auto n = static_cast<int32_t>(static_cast<uint32_t>(numerator));
  return {n, static_cast<uint32_t>(denominator)};
}

}  // namespace kelvane::mathlib::model

// Division of floats by a divisor fixed for a whole call, as a product in double precision with
// the divisor's double reciprocal, which gives the correctly rounded float quotient: the same
// bits as the division. The kernels do not use it yet: on the processor measured (bench_key,
// every path) the conversions to and from double cost more than the divisions they replace; on
// one with a slow divider it may pay.
//
// Why it is exact, for floats a and b, b finite and non-zero, r = the double nearest 1/b, and
// q = float(double(a) * r) in round-to-nearest, where a/b is at least 2^-125 in magnitude:
//  - r = (1/b)(1 + e1) and the double product is (a r)(1 + e2) with |e1|, |e2| <= 2^-53 (1/b
//    and a r lie far inside the double range for any float a and b: no overflow, no
//    underflow), so the product is a/b (1 + e), |e| < 2^-52.
//  - Rounding it to float gives the float nearest a/b unless a rounding boundary (a midpoint
//    between two floats, or the overflow threshold) lies between a/b and the product, or on
//    it. With a/b in [2^p, 2^(p+1)), p >= -126, the boundaries there are m = M 2^(p-24) with
//    M odd, 2^24 < M < 2^25. Write a = A 2^i, b = B 2^j with A, B odd, below 2^24.
//  - a/b = m would need A = M B > 2^24: impossible. So a/b - m = (A 2^i - M B 2^(p-24+j)) /
//    (B 2^j), a non-zero multiple of 2^min(i, p-24+j) over B 2^j: at least 2^(p-24) / B >
//    2^(p-48), or at least 2^(i-j) / B >= 2^p / A > 2^(p-24) (as A 2^(i-j) / B >= 2^p).
//  - The product is within 2^-52 |a/b| < 2^(p-51) of a/b: strictly on the same side of every
//    boundary, so q is the division's float, infinities included.
// Beneath 2^-125 the floats are spaced 2^-149 and a quotient can fall on a midpoint exactly
// (147 2^-50 / (49 2^100) = 3 2^-150), where the product may round the other way: a product
// that rounds to 2^-125 or less (a non-zero) takes the division. A zero a gives a zero of the
// division's sign, a NaN a the division's NaN (the only NaN operand). Zero, infinite and NaN
// divisors take the division. tests/engine/key_quotient_test.cpp checks it over many values.
#pragma once

#include <cmath>

#include "platform/cpu_path.h"

namespace kelvane {

// A divisor prepared for ExactQuotient.
struct ExactDivisor {
  float divisor;
  double reciprocal;  // of the divisor, where byProduct
  bool byProduct;     // finite and non-zero

  constexpr explicit ExactDivisor(float d)
      : divisor(d),
        reciprocal(Usable(d) ? 1.0 / static_cast<double>(d) : 0.0),
        byProduct(Usable(d)) {}

 private:
  static constexpr bool Usable(float d) { return d == d && d != 0.0f && d - d == 0.0f; }
};

// Products that round to this or less in magnitude (not zero) take the division.
constexpr float kSmallestProductQuotient = 0x1p-125f;

// a / d.divisor, the same bits as the division.
KELVANE_ALWAYS_INLINE inline float ExactQuotient(float a, const ExactDivisor& d) {
  if (!d.byProduct) return a / d.divisor;
  const float q = static_cast<float>(static_cast<double>(a) * d.reciprocal);
  if (std::fabs(q) <= kSmallestProductQuotient && a != 0.0f) return a / d.divisor;
  return q;
}

}  // namespace kelvane

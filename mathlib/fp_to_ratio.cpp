#include <cmath>

#include "mathlib/bounded_ratio.h"
#include "mathlib/mathlib.h"

namespace kelvane::mathlib {
namespace {

constexpr int32_t kFpRatioBound = 1 << 30;

struct Expansion {
  uint32_t bounded;  // the term the bound limits: numerator above 1, denominator below
  uint32_t other;
};

// Continued fraction of integerPart + remainder / divisor in exact unsigned 32-bit arithmetic,
// stopped where the bounded term would pass the bound: the last convergent or the
// semiconvergent, whichever lies closer. denominatorIsOther says which term is the value's
// denominator (true when the value itself was expanded, false for its reciprocal).
Expansion Expand(uint32_t integerPart, uint32_t divisor, uint32_t remainder, uint32_t bound,
                 bool denominatorIsOther) {
  uint32_t h = integerPart, q = 1;  // last convergent
  uint32_t hPrev = 1, qPrev = 0;    // the one before
  while (remainder != 0) {
    const uint32_t a = divisor / remainder;
    const uint32_t nextRemainder = divisor % remainder;
    divisor = remainder;
    remainder = nextRemainder;
    // h and hPrev never exceed the bound, so neither this nor the products below wrap.
    const uint32_t k = (bound - hPrev) / h;
    if (k > a) {
      const uint32_t hNext = a * h + hPrev;
      const uint32_t qNext = a * q + qPrev;
      hPrev = h;
      qPrev = q;
      h = hNext;
      q = qNext;
      continue;
    }
    bool takeSemiconvergent = 2 * k > a;
    if (2 * k == a) {
      // Equal halves: the semiconvergent is closer exactly when
      // denominatorPrev * divisor > denominator * remainder.
      const uint64_t p1 = uint64_t{denominatorIsOther ? qPrev : hPrev} * divisor;
      const uint64_t p2 = uint64_t{denominatorIsOther ? q : h} * remainder;
      takeSemiconvergent = p1 > p2;
    }
    if (takeSemiconvergent) {
      h = k * h + hPrev;
      q = k * q + qPrev;
    }
    break;
  }
  return {h, q};
}

Ratio Signed(bool negative, uint32_t numerator, uint32_t denominator) {
  const auto magnitude = static_cast<int32_t>(numerator);  // never above the bound
  return {negative ? -magnitude : magnitude, denominator};
}

}  // namespace

Ratio BoundedRatio(float v, int32_t bound) {
  if (bound < 1 || std::isnan(v)) return {0, 1};
  const auto n = static_cast<uint32_t>(bound);
  const bool negative = v < 0;
  const float magnitude = std::fabs(v);

  if (magnitude >= 1) {
    if (magnitude >= 0x1p31f) return Signed(negative, n, 1);
    int exponent = 0;  // 1 to 31 here
    const auto mantissa = static_cast<uint32_t>(std::ldexp(std::frexp(magnitude, &exponent), 24));
    uint32_t integerPart = 0, fraction = 0;  // fraction over 2^23
    if (exponent >= 24) {
      integerPart = mantissa << (exponent - 24);
    } else {
      integerPart = mantissa >> (24 - exponent);
      fraction = (mantissa & ((1u << (24 - exponent)) - 1)) << (exponent - 1);
    }
    if (integerPart >= n) return Signed(negative, n, 1);
    const Expansion e = Expand(integerPart, 1u << 23, fraction, n, true);
    return Signed(negative, e.bounded, e.other);
  }

  if (magnitude <= 0x1p-31f) {
    if (magnitude > 0 && 0.5 / static_cast<double>(magnitude) < static_cast<double>(n)) {
      return Signed(negative, 1, n);
    }
    return {0, 1};
  }
  // Expand the reciprocal: 1/|v| = 2^(24 - exponent) / mantissa, exactly, below 2^31.
  int exponent = 0;  // -30 to 0 here
  const auto mantissa = static_cast<uint32_t>(std::ldexp(std::frexp(magnitude, &exponent), 24));
  uint32_t integerPart = 0, remainder = 1;
  for (int bit = 0; bit < 24 - exponent; ++bit) {  // long division, one quotient bit a step
    remainder <<= 1;                               // below 2^25
    integerPart <<= 1;
    if (remainder >= mantissa) {
      remainder -= mantissa;
      integerPart |= 1;
    }
  }
  if (integerPart >= n) {
    return uint64_t{integerPart} < 2 * uint64_t{n} ? Signed(negative, 1, n) : Ratio{0, 1};
  }
  const Expansion e = Expand(integerPart, mantissa, remainder, n, false);
  return Signed(negative, e.other, e.bounded);
}

}  // namespace kelvane::mathlib

extern "C" int32_t M_FpLong2Ratio(double x, Ratio* result, uint8_t* overflow) {
  // Both outputs are required; without them there is nowhere to write.
  if (!result || !overflow) return kMathNullArgument;
  *overflow = 0;
  // An infinity or a NaN has no 32-bit ratio: reported like any value of 2^31 or more.
  if (!std::isfinite(x)) {
    *overflow = 1;
    *result = {0, 0};
    return kMathOk;
  }
  if (x == 0) {
    *result = {0, 1};
    return kMathOk;
  }
  int exponent = 0;
  std::frexp(x, &exponent);
  if (exponent >= 32) {
    *overflow = 1;
    *result = {0, 0};
    return kMathOk;
  }
  if (exponent < -31) {
    *result = {0, 1};
    return kMathOk;
  }
  *result = kelvane::mathlib::BoundedRatio(static_cast<float>(x), kelvane::mathlib::kFpRatioBound);
  return M_ReduceRatio(result, result, nullptr);
}

// x = o 2^e with o odd, y = M 2^-j with M odd. With o = 1, x^y = 2^(e y) is exact when e y is an
// integer. With o >= 3 and y > 0 it is exact only when o is a perfect 2^j-th power p^(2^j) and
// 2^j divides e: then x^y = p^M 2^(e M / 2^j) (y < 0 would leave an odd denominator). Since
// o < 2^24 and 3^16 > 2^24, only j <= 3 can qualify.
#include "engine/crmath/exact_pow.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kelvane::crmath {
namespace {

struct Dyadic {
  std::int64_t odd;  // odd, with the sign of the value
  int exponent;      // value = odd * 2^exponent
};

Dyadic Decompose(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const int field = static_cast<int>((bits >> 23) & 0xff);
  std::uint32_t mantissa = bits & 0x7fffffu;
  if (field != 0) mantissa |= 0x800000u;
  int exponent = (field != 0 ? field : 1) - 150;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  exponent += zeros;
  const std::int64_t odd = static_cast<std::int64_t>(mantissa);
  return {(bits >> 31) ? -odd : odd, exponent};
}

// value * 2^e for |e| up to about 2000, exactly while the result stays a normal double.
double Scale(double value, int e) {
  while (e > 1000) {
    value *= 0x1p1000;
    e -= 1000;
  }
  while (e < -1000) {
    value *= 0x1p-1000;
    e += 1000;
  }
  return value * std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The integer r with r * r == v, or 0 when v is not a perfect square (v < 2^24).
std::uint64_t ExactSquareRoot(std::uint64_t v) {
  const auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));  // exact here
  return r * r == v ? r : 0;
}

}  // namespace

bool ExactPow(float x, float y, double* out) {
  const Dyadic xd = Decompose(x);
  const Dyadic yd = Decompose(y);
  const std::int64_t yOdd = yd.odd < 0 ? -yd.odd : yd.odd;
  // Results beyond 2^+-1000 are far outside the float range; the caller needs no exact value.
  constexpr std::int64_t kMaxExponent = 1000;
  if (xd.odd == 1) {
    // e y = e M 2^ey; an integer when ey >= 0 or 2^-ey divides e.
    if (yd.exponent > 12) return false;  // |e y| >= 2^24 unless e == 0, and x == 1 is not here
    std::int64_t ey;
    if (yd.exponent >= 0) {
      ey = static_cast<std::int64_t>(xd.exponent) * yd.odd * (std::int64_t{1} << yd.exponent);
    } else {
      const int j = -yd.exponent;
      if (j > 8 || xd.exponent % (1 << j) != 0) return false;  // |e| < 2^8
      ey = static_cast<std::int64_t>(xd.exponent / (1 << j)) * yd.odd;
    }
    if (ey > kMaxExponent || ey < -kMaxExponent) return false;
    *out = Scale(1.0, static_cast<int>(ey));
    return true;
  }
  if (y < 0) return false;
  // y = M 2^-j with j >= 0 here; an integer y with a positive exponent is M 2^ey, j = 0.
  std::uint64_t power;
  std::int64_t multiplier;  // the exponent M of p
  std::uint64_t p = static_cast<std::uint64_t>(xd.odd);
  int e = xd.exponent;
  if (yd.exponent >= 0) {
    if (yd.exponent > 6) return false;  // y >= 128 and p >= 3: more than 53 bits
    multiplier = yOdd << yd.exponent;
  } else {
    const int j = -yd.exponent;
    if (j > 3 || e % (1 << j) != 0) return false;
    for (int step = 0; step < j; ++step) {
      p = ExactSquareRoot(p);
      if (p == 0) return false;
    }
    e /= (1 << j);
    multiplier = yOdd;
  }
  if (multiplier > 53) return false;  // p >= 3
  power = 1;
  for (std::int64_t i = 0; i < multiplier; ++i) {
    power *= p;
    if (power >= (std::uint64_t{1} << 53)) return false;
  }
  const std::int64_t exponent = static_cast<std::int64_t>(e) * multiplier;
  if (exponent > kMaxExponent || exponent < -kMaxExponent) return false;
  *out = Scale(static_cast<double>(power), static_cast<int>(exponent));
  return true;
}

}  // namespace kelvane::crmath

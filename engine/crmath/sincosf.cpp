// sinf and cosf, for the few angles a render derives (per call, not per pixel): everything in
// double-double after an exact argument reduction by the bits of 2/pi, so no fast path is
// needed.
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/crmath.h"
#include "engine/crmath/double_double.h"
#include "engine/crmath/float_rounding.h"

namespace kelvane::crmath {
namespace {

// The first 512 bits of 2/pi after the binary point.
constexpr std::uint64_t kTwoOverPi[8] = {
    0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull, 0xfe5163abdebbc561ull,
    0xb7246e3a424dd2e0ull, 0x06492eea09d1921cull, 0xfe1deb1cb129a73eull, 0xe88235f52ebb4484ull};
constexpr Dd kHalfPiDd = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// 1 / k! in double-double, k = 0..27 (|r| <= pi/4: the series stop below 2^-108).
constexpr Dd kInverseFactorial[28] = {{0x1.0000000000000p+0, 0.0},
                                      {0x1.0000000000000p+0, 0.0},
                                      {0x1.0000000000000p-1, 0.0},
                                      {0x1.5555555555555p-3, 0x1.5555555555555p-57},
                                      {0x1.5555555555555p-5, 0x1.5555555555555p-59},
                                      {0x1.1111111111111p-7, 0x1.1111111111111p-63},
                                      {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
                                      {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
                                      {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
                                      {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
                                      {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
                                      {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
                                      {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
                                      {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
                                      {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
                                      {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
                                      {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
                                      {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
                                      {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
                                      {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
                                      {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
                                      {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
                                      {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
                                      {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
                                      {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
                                      {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
                                      {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
                                      {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149}};

// The reduced argument is exact to 2^-128 of a quarter turn and the series to about 2^-104;
// the test allows 2^-90 of the result (the reduced argument of a float is never below 2^-32).
constexpr double kSinCosMargin = 0x1p-90;

// 64 bits of 2/pi from bit `start` on (bit 1 is the first after the point; bits before it
// are the integer part, 0).
std::uint64_t TwoOverPiBits(int start) {
  const auto bitAt = [](int i) -> std::uint64_t {
    if (i < 1 || i > 512) return 0;
    return (kTwoOverPi[(i - 1) / 64] >> (63 - (i - 1) % 64)) & 1;
  };
  std::uint64_t word = 0;
  for (int i = 0; i < 64; ++i) word = (word << 1) | bitAt(start + i);
  return word;
}

// |x| = (q + r) quarter turns with q mod 4 and |r| <= 1/2; r returned in radians.
struct Reduction {
  int quarter;
  Dd radians;
};

Reduction ReduceQuarterTurns(float ax) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(ax);
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;  // |x| >= pi/4 is normal
  const int e = static_cast<int>(bits >> 23) - 150;        // |x| = m 2^e
  // Bits of 2/pi worth 4 m or more per unit drop out mod 4, so a 256-bit window from bit
  // e - 63 gives m * window * 2^-192 = |x| 2/pi mod 4 to within 2^-168 (its first 62 bits
  // add only multiples of 4).
  const int start = e - 63;
  using U128 = unsigned __int128;
  U128 carry = 0;
  std::uint64_t limb[4];
  for (int k = 3; k >= 0; --k) {  // least significant word first
    const U128 product = static_cast<U128>(m) * TwoOverPiBits(start + 64 * k) + carry;
    limb[3 - k] = static_cast<std::uint64_t>(product);
    carry = product >> 64;
  }
  // limb[3] holds the whole quarter turns, limb[2] and limb[1] the fraction's first 128 bits.
  int quarter = static_cast<int>(limb[3] & 3);
  const std::uint64_t fracHi = limb[2];
  const std::uint64_t fracLo = limb[1];
  // A fraction of 1/2 or more is taken as the next quarter minus the rest.
  const bool up = fracHi >> 63;
  quarter = (quarter + (up ? 1 : 0)) & 3;
  U128 magnitude = (static_cast<U128>(fracHi) << 64) | fracLo;
  if (up) magnitude = -magnitude;  // 2^128 - fraction
  // The 128-bit magnitude as a double-double of three exact parts.
  const auto hi64 = static_cast<std::uint64_t>(magnitude >> 64);
  const auto lo64 = static_cast<std::uint64_t>(magnitude);
  const double part1 = static_cast<double>(hi64 >> 11) * 0x1p75;
  const double part2 = static_cast<double>(((hi64 & 0x7ff) << 42) | (lo64 >> 22)) * 0x1p22;
  const double part3 = static_cast<double>(lo64 & 0x3fffff);
  Dd f = Add(TwoSum(part1, part2), part3);
  f = {f.hi * 0x1p-128, f.lo * 0x1p-128};
  const Dd r = Mul(f, kHalfPiDd);
  return {quarter, up ? Neg(r) : r};
}

// sin r or cos r for |r| <= pi/4 by their Taylor series.
Dd SinOrCos(Dd r, bool cosine) {
  const Dd w = Mul(r, r);
  const int first = cosine ? 0 : 1;
  constexpr int kTerms = 13;  // powers up to 2 * 13 + 1
  Dd acc = kInverseFactorial[first + 2 * kTerms];
  if (kTerms % 2) acc = Neg(acc);
  for (int n = kTerms - 1; n >= 0; --n) {
    const Dd c = kInverseFactorial[first + 2 * n];
    acc = Add(Mul(acc, w), n % 2 ? Neg(c) : c);
  }
  return cosine ? acc : Mul(acc, r);
}

float SinOrCosOf(float x, bool cosine) {
  if (x != x) return x + x;
  const float ax = x < 0 ? -x : x;
  if (ax == std::numeric_limits<float>::infinity()) return std::numeric_limits<float>::quiet_NaN();
  if (ax == 0.0f) return cosine ? 1.0f : x;
  Reduction red{0, {ax, 0.0}};
  if (ax > 0x1.921fb4p-1f) red = ReduceQuarterTurns(ax);  // beyond pi/4
  // sin(q + r) and cos(q + r) in quarter turns cycle through sin r, cos r, -sin r, -cos r.
  const int quarter = red.quarter + (cosine ? 1 : 0);
  Dd v = SinOrCos(red.radians, quarter % 2 == 1);
  bool negate = quarter == 2 || quarter == 3;
  if (!cosine && x < 0) negate = !negate;
  if (negate) v = Neg(v);
  return RoundNotingUndecided(v.hi, v.lo, (v.hi < 0 ? -v.hi : v.hi) * kSinCosMargin);
}

}  // namespace

float Sinf(float x) { return SinOrCosOf(x, false); }
float Cosf(float x) { return SinOrCosOf(x, true); }

}  // namespace kelvane::crmath

// The C standard's special cases and the exact and halfway cases of the correctly rounded
// functions, as a table of bit patterns (runs on every build, no reference library needed).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/crmath.h"

namespace kelvane::crmath {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 0x1.921fb6p+1f;  // pi rounded to float
// Halving pi only lowers the exponent, so this and kQuarterPi keep kPi's digits; three quarters of
// pi has to be rounded anew.
constexpr float kHalfPi = 0x1.921fb6p+0f;
constexpr float kQuarterPi = 0x1.921fb6p-1f;
constexpr float kThreeQuarterPi = 0x1.2d97c8p+1f;

::testing::AssertionResult Same(float got, float want) {
  // NaN is the one value unequal to itself, so any NaN matches any other. The rest is compared by
  // bits, because == would take -0.0f for 0.0f.
  if ((got != got && want != want) ||
      std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << " (" << std::hexfloat << got
                                       << "), want " << want << std::defaultfloat;
}

struct PowCase {
  float x, y, want;
};

TEST(CrmathPowf, SpecialCases) {
  // A zero exponent or a base of 1 gives 1 even beside a NaN. A zero or infinite base keeps its
  // minus sign only for odd integer exponents: -0 to the -3 is -inf, to the -2 +inf. Finite floats
  // from 2^24 up are even integers, so -1 to the 2^24 + 2 is +1.
  const PowCase cases[] = {
      {kNaN, 0.0f, 1.0f},
      {kNaN, -0.0f, 1.0f},
      {1.0f, kNaN, 1.0f},
      {1.0f, kInf, 1.0f},
      {kNaN, 2.0f, kNaN},
      {2.0f, kNaN, kNaN},
      {-1.0f, kInf, 1.0f},
      {-1.0f, -kInf, 1.0f},
      {0.5f, kInf, 0.0f},
      {0.5f, -kInf, kInf},
      {2.0f, kInf, kInf},
      {2.0f, -kInf, 0.0f},
      {-0.5f, kInf, 0.0f},
      {-2.0f, -kInf, 0.0f},
      {0.0f, -3.0f, kInf},
      {-0.0f, -3.0f, -kInf},
      {0.0f, -2.0f, kInf},
      {-0.0f, -2.0f, kInf},
      {-0.0f, -0.5f, kInf},
      {-0.0f, -kInf, kInf},
      {0.0f, 3.0f, 0.0f},
      {-0.0f, 3.0f, -0.0f},
      {-0.0f, 2.0f, 0.0f},
      {-0.0f, 0.5f, 0.0f},
      {kInf, -1.0f, 0.0f},
      {kInf, 0.5f, kInf},
      {-kInf, -3.0f, -0.0f},
      {-kInf, -2.0f, 0.0f},
      {-kInf, 3.0f, -kInf},
      {-kInf, 2.0f, kInf},
      {-kInf, 0.5f, kInf},
      {-2.0f, 0.5f, kNaN},
      {-2.0f, 3.0f, -8.0f},
      {-2.0f, -2.0f, 0.25f},
      {-0.5f, 0x1p24f, 0.0f},
      {-2.0f, 0x1p24f, kInf},
      {-1.0f, 0x1.000002p24f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Same(Powf(c.x, c.y), c.want)) << "powf(" << c.x << ", " << c.y << ")";
}

TEST(CrmathPowf, ExactAndHalfwayResults) {
  // Floats just above 1 are 2^-23 apart. The square of 1 + 2^-12 ends in 2^-24, half a step, so it
  // goes to the neighbour with the even last bit, 0x1.002p0. An approximation's error bound alone
  // cannot tell such a tie from a value right beside it.
  const PowCase cases[] = {
      {4.0f, 0.5f, 2.0f},
      {0.25f, 1.5f, 0.125f},
      {81.0f, 0.25f, 3.0f},
      {0x1.2p3f, 1.5f, 27.0f},             // 9^1.5
      {0x1.002p0f, 2.0f, 0x1.004004p0f},   // 1 + 2^-10 + 2^-22, exact
      {0x1.001p0f, 2.0f, 0x1.002p0f},      // 1 + 2^-11 + 2^-24: halfway, to even (down)
      {0x1.003p0f, 2.0f, 0x1.006008p0f},   // 1 + 3 2^-11 + 9 2^-24: halfway, to even (up)
      {0x1p-75f, 2.0f, 0.0f},              // 2^-150: halfway to the least subnormal, to even
      {0x1.8p-75f, 2.0f, 0x1p-149f},       // 2.25 2^-150: nearer the least subnormal
      {0x1p-149f, 0.5f, 0x1.6a09e6p-75f},  // 2^-74.5
      {0x1p64f, 2.0f, kInf},
      {0x1p-64f, 3.0f, 0.0f},
      {2.0f, 127.0f, 0x1p127f},
      {2.0f, -149.0f, 0x1p-149f},
      {2.0f, -150.0f, 0.0f},
      {0x1.fffffep127f, 1.0f, 0x1.fffffep127f},
      {3.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Same(Powf(c.x, c.y), c.want))
        << "powf(" << std::hexfloat << c.x << ", " << c.y << ")";
}

struct Atan2Case {
  float y, x, want;
};

TEST(CrmathAtan2f, SpecialCases) {
  // The sign of a zero x picks the half-plane: with y = +0, x = +0 gives 0 and x = -0 gives pi.
  // For y = 0x1.8p-148 and x = 2, rounding the quotient 1.5 2^-149 as a tie would give the even
  // 2^-148; atan(t) < t for t > 0, so the answer is 2^-149.
  const Atan2Case cases[] = {
      {0.0f, 0.0f, 0.0f},
      {-0.0f, 0.0f, -0.0f},
      {0.0f, -0.0f, kPi},
      {-0.0f, -0.0f, -kPi},
      {0.0f, -1.0f, kPi},
      {-0.0f, -1.0f, -kPi},
      {0.0f, 1.0f, 0.0f},
      {-0.0f, 1.0f, -0.0f},
      {1.0f, 0.0f, kHalfPi},
      {-1.0f, -0.0f, -kHalfPi},
      {1.0f, -kInf, kPi},
      {-1.0f, -kInf, -kPi},
      {1.0f, kInf, 0.0f},
      {-1.0f, kInf, -0.0f},
      {kInf, 1.0f, kHalfPi},
      {-kInf, -1.0f, -kHalfPi},
      {kInf, -kInf, kThreeQuarterPi},
      {-kInf, -kInf, -kThreeQuarterPi},
      {kInf, kInf, kQuarterPi},
      {-kInf, kInf, -kQuarterPi},
      {kNaN, 1.0f, kNaN},
      {1.0f, kNaN, kNaN},
      {1.0f, 1.0f, kQuarterPi},
      {-1.0f, -1.0f, -kThreeQuarterPi},
      {0x1p-149f, 0x1p127f, 0.0f},
      {0x1.8p-148f, 2.0f, 0x1p-149f},  // 1.5 2^-149 is halfway; the angle is just below it
      {-0x1.8p-148f, 2.0f, -0x1p-149f},
      {0x1p-149f, 1.0f, 0x1p-149f},
      {0x1p127f, 0x1p-149f, kHalfPi},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Same(Atan2f(c.y, c.x), c.want))
        << "atan2f(" << std::hexfloat << c.y << ", " << c.x << ")";
}

struct SinCosCase {
  float x, sin, cos;
};

TEST(CrmathSinCos, SpecialAndKnownValues) {
  // kPi is above pi, so its sine is the small negative pi - kPi. The cosine of kHalfPi is half
  // that, the same digits with the exponent one lower.
  const SinCosCase cases[] = {
      {0.0f, 0.0f, 1.0f},
      {-0.0f, -0.0f, 1.0f},
      {0x1p-149f, 0x1p-149f, 1.0f},
      {0x1p-20f, 0x1p-20f, 1.0f},
      {kPi, -0x1.777a5cp-24f, -1.0f},  // the float nearest pi lies just beyond it
      {kHalfPi, 1.0f, -0x1.777a5cp-25f},
      {0x1p120f, 0x1.82e346p-2f, -0x1.da0cd0p-1f},  // full reduction by 2/pi
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Same(Sinf(c.x), c.sin)) << "sinf(" << std::hexfloat << c.x << ")";
    EXPECT_TRUE(Same(Cosf(c.x), c.cos)) << "cosf(" << std::hexfloat << c.x << ")";
  }
  // An infinite angle has no sine or cosine, so the result must be NaN.
  for (float bad : {kInf, -kInf, kNaN}) {
    EXPECT_TRUE(Same(Sinf(bad), kNaN));
    EXPECT_TRUE(Same(Cosf(bad), kNaN));
  }
}

TEST(CrmathLog, SpecialAndKnownValues) {
  // Each row is x and its logarithm. The largest float is just below 2^128, and 128 ln 2 only
  // raises the exponent of ln 2 by 7, so its row repeats the digits of the row for 2.
  const float cases[][2] = {
      {1.0f, 0.0f},
      {0.5f, -0x1.62e430p-1f},
      {2.0f, 0x1.62e430p-1f},
      {0x1p-149f, -0x1.9d1da0p+6f},
      {0x1.fffffep127f, 0x1.62e430p+6f},
      {0.0f, -kInf},
      {-0.0f, -kInf},
      {kInf, kInf},
      {-1.0f, kNaN},
      {-kInf, kNaN},
      {kNaN, kNaN},
  };
  for (const auto& c : cases) EXPECT_TRUE(Same(Logf(c[0]), c[1])) << std::hexfloat << c[0];
}

TEST(Crmath, NoRoundingWasLeftUndecided) {
  // The results are dropped, as only the counter matters here. This call is an exact tie; the next
  // lies about 2^-447 below one, far too close for double arithmetic to show.
  Powf(0x1.001p0f, 2.0f);
  Atan2f(0x1.8p-148f, 2.0f);
  EXPECT_EQ(UndecidedRoundings(), 0);
}

}  // namespace
}  // namespace kelvane::crmath

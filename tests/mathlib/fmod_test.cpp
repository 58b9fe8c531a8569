/*
 * Checks M_fmod against fixed values and over a sweep of dividends. The remainder follows a
 * quotient cut toward zero, so it takes the dividend's sign, and a zero divisor gives 0 where
 * std::fmod gives NaN.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "mathlib/mathlib.h"

namespace {

struct FmodCase {
  double a, b, expected;
};

// For -5.5 and 2 the quotient -2.75 becomes -2, which leaves -5.5 + 4 = -1.5.
TEST(Fmod, TruncatesTheQuotientTowardZero) {
  const FmodCase cases[] = {
      {5.5, 2, 1.5}, {-5.5, 2, -1.5},     {5.5, -2, 1.5},    {-5.5, -2, -1.5},
      {720, 360, 0}, {-90, 360, -90},     {450, 360, 90},    {-450, 360, -90},
      {2.0, 1.0, 0}, {-0.25, 1.0, -0.25}, {1.25, 1.0, 0.25}, {0.75, 1.0, 0.75},
  };
  for (const FmodCase& c : cases) {
    EXPECT_EQ(M_fmod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
  }
}

TEST(Fmod, ZeroInEitherPlaceGivesZero) {
  EXPECT_EQ(M_fmod(0, 3), 0);
  EXPECT_EQ(M_fmod(3, 0), 0);
  EXPECT_EQ(M_fmod(-0.0, 3), 0);
  // A zero divisor takes precedence over a NaN dividend.
  EXPECT_EQ(M_fmod(NAN, 0), 0);
}

TEST(Fmod, NanPropagates) {
  EXPECT_TRUE(std::isnan(M_fmod(NAN, 2)));
  EXPECT_TRUE(std::isnan(M_fmod(2, NAN)));
}

TEST(Fmod, ResultHasTheSignOfTheDividendAndIsSmallerThanTheDivisor) {
  const double divisors[] = {1.0, 360.0, -7.5, 0.001};
  for (double b : divisors) {
    for (double a = -1000.25; a < 1000; a += 13.375) {
      const double r = M_fmod(a, b);
      EXPECT_LT(std::fabs(r), std::fabs(b)) << a << " mod " << b;
      // Zero is exempt, as its sign is not fixed.
      EXPECT_TRUE(r == 0 || std::signbit(r) == std::signbit(a)) << a << " mod " << b;
    }
  }
}

}  // namespace

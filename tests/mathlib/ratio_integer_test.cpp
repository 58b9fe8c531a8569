/*
 * Checks the rounding, bit-count, overflow, GCD and ratio-reduction functions of mathlib one by
 * one. Expected values come from literal tables, from a plain bit-by-bit loop, or from 64-bit
 * arithmetic, which holds any sum or product of two 32-bit operands exactly. The random generators
 * have constant seeds, so a failing case comes back on the next run. Out parameters are preloaded
 * with values that the call must replace, so a missing write shows up as a mismatch.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "mathlib/mathlib.h"

namespace {

// The table follows floor(x + 0.5) taken exactly: -2.5 gives floor(-2.0) = -2, and -1.51 gives
// floor(-1.01) = -2. The last rows are ties and exact values at both ends of the int32_t range.
TEST(RoundDouble, HalvesGoTowardPositiveInfinity) {
  const struct {
    double x;
    int32_t expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -2},
      {-0.5, 0},
      {-2.7, -3},
      {-2.3, -2},
      {0.49, 0},
      {0.5, 1},
      {1.49, 1},
      {-1.5, -1},
      {-1.51, -2},
      {0, 0},
      {-0.0, 0},
      {2147483646.5, 2147483647},
      {-2147483648.0, INT32_MIN},
      {-2147483647.5, -2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(M_RoundDouble(c.x), c.expected) << c.x;
}

// INT32_MIN is also the proper result for -2147483648.0, so a caller cannot tell an out-of-range
// input from the result alone. 2147483647.5 belongs here because the tie rounds up to 2^31, one
// more than INT32_MAX.
TEST(RoundDouble, OutOfRangeIsDefinedAsTheMostNegativeValue) {
  for (double x : {3e9, -3e9, 2147483647.5, 1e300, -1e300, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(M_RoundDouble(x), INT32_MIN) << x;
  }
}

// Reference count for the test below. The probe bit becomes 0 after 32 shifts, which ends the loop
// for x = 0 with n = 32; x = 1 stops after 31 steps.
int LeadingZerosByShifting(uint32_t x) {
  int n = 0;
  for (uint32_t bit = 0x80000000u; bit != 0 && (x & bit) == 0; bit >>= 1) ++n;
  return n;
}

TEST(LeadingZeros, CountsFromTheTopBit) {
  EXPECT_EQ(M_LeadingZeros(1), 31);
  EXPECT_EQ(M_LeadingZeros(0), 32);
  EXPECT_EQ(M_LeadingZeros(2147483648u), 0);
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t x = uint32_t{1} << bit;
    EXPECT_EQ(M_LeadingZeros(x), 31 - bit);
    // Filling every bit below the top one must not change the count: for bit 3, 8 | 7 = 15 still
    // has 28 leading zeros.
    EXPECT_EQ(M_LeadingZeros(x | (x - 1)), 31 - bit);
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // The random shift spreads the values over all bit lengths; unshifted draws would have their
    // top bit set about half the time.
    const uint32_t x = rng() >> (rng() % 32);
    ASSERT_EQ(M_LeadingZeros(x), LeadingZerosByShifting(x)) << x;
  }
}

// Operands near the edges of the 32-bit range, and random ones.
std::vector<int32_t> InterestingOperands() {
  // 46340 squared is 2147395600 and fits in int32_t, while 46341 squared is 2147488281 and does
  // not. 65535 and 65536 do the same for the unsigned product, whose limit is 2^32 - 1.
  std::vector<int32_t> v = {0,
                            1,
                            -1,
                            2,
                            -2,
                            46340,
                            46341,
                            -46341,
                            65535,
                            65536,
                            -65536,
                            INT32_MAX,
                            INT32_MIN,
                            INT32_MAX - 1,
                            INT32_MIN + 1,
                            1 << 30,
                            -(1 << 30),
                            (1 << 30) - 1,
                            1 << 15,
                            -(1 << 15)};
  // Reseeded on every call, so the outer and inner loops of the tests walk the same 170 operands
  // and each value also meets itself.
  std::mt19937 rng(11);
  for (int i = 0; i < 150; ++i)
    v.push_back(static_cast<int32_t>(rng() >> (rng() % 32)) * (i % 2 ? 1 : -1));
  return v;
}

TEST(OverflowTests, AdditionIsExact) {
  for (int32_t a : InterestingOperands()) {
    for (int32_t b : InterestingOperands()) {
      // Widening a first makes the whole addition 64-bit; adding two int32_t values first could
      // overflow before the result was stored.
      const int64_t sum = int64_t{a} + b;
      ASSERT_EQ(M_AddWouldOverflow(a, b), sum < INT32_MIN || sum > INT32_MAX) << a << " + " << b;
    }
  }
}

// The contract is one-sided. A product that does not fit must be reported, but a fitting one may
// be reported too, as long as the magnitudes multiply to at least 2^30, half of the 2^31 where
// overflow begins. So 46340 * 46340 may be reported although it fits, but 2 * 2 may not.
TEST(OverflowTests, MultiplicationIsCautiousByAtMostAFactorOfTwo) {
  for (int32_t a : InterestingOperands()) {
    for (int32_t b : InterestingOperands()) {
      const int64_t product = int64_t{a} * b;
      const bool fits = product >= INT32_MIN && product <= INT32_MAX;
      const bool reported = M_MulWouldOverflow(a, b);
      if (!fits) {
        ASSERT_TRUE(reported) << a << " * " << b;
      }
      if (reported) {  // a zero counts as one here: 0 * INT32_MIN is reported
        // The magnitude is taken in 64 bits because that of INT32_MIN is 2^31, which int32_t
        // cannot hold.
        const int64_t ma = std::max<int64_t>(std::abs(int64_t{a}), 1);
        const int64_t mb = std::max<int64_t>(std::abs(int64_t{b}), 1);
        ASSERT_GE(ma * mb, int64_t{1} << 30) << a << " * " << b;
      }

      // The same bit patterns serve as unsigned operands, so -1 becomes 4294967295 and the
      // negative entries cover the upper half of the range.
      const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
      const uint64_t uproduct = uint64_t{ua} * ub;
      const bool ureported = M_UMulWouldOverflow(ua, ub);
      if (uproduct > UINT32_MAX) {
        ASSERT_TRUE(ureported) << ua << " * " << ub;
      }
      if (ureported) {
        // Zero is not raised to one here, so a product with a zero factor must never be reported.
        ASSERT_GE(uproduct, uint64_t{1} << 31) << ua << " * " << ub;
      }
    }
  }
}

// Only a zero passed as the second argument gives 1: (12, 0) yields 1, yet (0, 7) yields 7. In the
// large case 4294967295 = 65535 * 65537, so the result is 65535.
TEST(UnsignedGcd, EuclidWithOneForAZeroSecondArgument) {
  const struct {
    uint32_t a, b, expected;
  } cases[] = {{12, 18, 6},
               {18, 12, 6},
               {12, 0, 1},
               {0, 7, 7},
               {0, 0, 1},
               {1, 1, 1},
               {4294967295u, 65535, 65535},
               {2147483648u, 2147483648u, 2147483648u},
               {17, 5, 1}};
  for (const auto& c : cases) {
    uint32_t g = 99;
    EXPECT_EQ(M_UnsignedGCD(c.a, c.b, &g), kMathOk);
    EXPECT_EQ(g, c.expected) << c.a << ", " << c.b;
  }
  EXPECT_EQ(M_UnsignedGCD(12, 18, nullptr), kMathNullArgument);
}

// The factor must fit in int32_t to be divided out. 0/5 has the factor 5 and becomes 0/1, while
// 0/3000000000 has the factor 3000000000 and stays as it is.
TEST(ReduceRatio, DividesByTheCommonFactor) {
  const struct {
    Ratio source, expected;
    uint8_t changed;
  } cases[] = {
      {{6, 12}, {1, 2}, 1},
      {{-6, 4}, {-3, 2}, 1},
      {{1, 2}, {1, 2}, 0},
      {{0, 5}, {0, 1}, 1},
      {{7, 0}, {7, 0}, 0},  // an invalid value stays as it is
      {{INT32_MIN, 2}, {-(1 << 30), 1}, 1},
      {{INT32_MAX, 4294967295u}, {INT32_MAX, 4294967295u}, 0},
      // A common factor of 2^31 cannot divide the signed numerator: nothing changes, and
      // nothing is reported as changed.
      {{INT32_MIN, 2147483648u}, {INT32_MIN, 2147483648u}, 0},
      {{0, 3000000000u}, {0, 3000000000u}, 0},
  };
  for (const auto& c : cases) {
    // The destination must be written even when nothing is reduced: 7/0 has to arrive as a copy,
    // not leave 123/456 behind.
    Ratio out{123, 456};
    uint8_t changed = 77;
    EXPECT_EQ(M_ReduceRatio(&c.source, &out, &changed), kMathOk);
    EXPECT_EQ(out.numerator, c.expected.numerator)
        << c.source.numerator << "/" << c.source.denominator;
    EXPECT_EQ(out.denominator, c.expected.denominator)
        << c.source.numerator << "/" << c.source.denominator;
    EXPECT_EQ(changed, c.changed) << c.source.numerator << "/" << c.source.denominator;

    // Source and destination may be the same object, and the changed flag is optional.
    Ratio inPlace = c.source;
    EXPECT_EQ(M_ReduceRatio(&inPlace, &inPlace, nullptr), kMathOk);
    EXPECT_EQ(inPlace.numerator, c.expected.numerator);
    EXPECT_EQ(inPlace.denominator, c.expected.denominator);
  }
}

// Unlike M_UnsignedGCD, a null ratio pointer here still returns kMathOk, so the return code does
// not tell the caller that no ratio was written.
TEST(ReduceRatio, MissingSourceOrDestinationWritesNothingButClearsTheFlag) {
  Ratio r{6, 12};
  uint8_t changed = 1;
  EXPECT_EQ(M_ReduceRatio(nullptr, &r, &changed), kMathOk);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(r.numerator, 6);
  changed = 1;
  EXPECT_EQ(M_ReduceRatio(&r, nullptr, &changed), kMathOk);
  EXPECT_EQ(changed, 0);
}

}  // namespace

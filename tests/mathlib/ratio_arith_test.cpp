/*
 * Checks addition, subtraction and multiplication of ratios and the conversion of a ratio to a new
 * denominator, mostly through tables of cases with hand-worked answers. The last argument of the
 * arithmetic functions selects how an overflow is told: a null pointer leaves it to the status, a
 * byte receives the outcome while the status stays kMathOk, and RatioReportApproximate() asks for
 * an approximation without a byte to read back. The same overflow table is run through all three
 * forms. Results start at 99/99, so a test can tell a result that was written from one left alone.
 */
#include <cmath>
#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

#include "mathlib/mathlib.h"

// Found by argument-dependent lookup for Ratio, which lives in the global namespace.
static std::ostream& operator<<(std::ostream& os, const Ratio& r) {
  return os << r.numerator << "/" << r.denominator;
}

namespace {

using RatioFunction = int32_t (*)(const Ratio*, const Ratio*, Ratio*, uint8_t*);

// Compares the terms, not the value: 2/4 and 1/2 are different answers here, since the tests pin
// down which denominator a function forms.
void ExpectRatio(const Ratio& actual, int32_t numerator, uint32_t denominator) {
  EXPECT_EQ(actual.numerator, numerator) << actual;
  EXPECT_EQ(actual.denominator, denominator) << actual;
}

struct ExactCase {
  const char* name;
  RatioFunction function;
  Ratio a, b, expected;
};

TEST(RatioArithmetic, ExactResultsAreNotReduced) {
  // Sums use the least common denominator: 1/6 + 1/4 is 2/12 + 3/12 = 5/12. A zero operand of a
  // sum hands back the other one unreduced, negated when it was subtracted, so 0/5 - 3/9 is -3/9.
  // Products multiply straight across, so 2/3 * 3/4 stays 6/12.
  const ExactCase cases[] = {
      {"1/4 + 1/4", M_AddRatio, {1, 4}, {1, 4}, {2, 4}},
      {"1/6 + 1/4", M_AddRatio, {1, 6}, {1, 4}, {5, 12}},
      {"1/2 - 1/3", M_SubRatio, {1, 2}, {1, 3}, {1, 6}},
      {"2/4 - 1/4", M_SubRatio, {2, 4}, {1, 4}, {1, 4}},
      {"0/5 + 3/9", M_AddRatio, {0, 5}, {3, 9}, {3, 9}},
      {"0/5 - 3/9", M_SubRatio, {0, 5}, {3, 9}, {-3, 9}},
      {"3/9 - 0/5", M_SubRatio, {3, 9}, {0, 5}, {3, 9}},
      {"-1/3 + 1/3", M_AddRatio, {-1, 3}, {1, 3}, {0, 3}},
      {"2/3 * 3/4", M_MulRatio, {2, 3}, {3, 4}, {6, 12}},
      {"-2/3 * 3/4", M_MulRatio, {-2, 3}, {3, 4}, {-6, 12}},
      {"0/7 * 5/3", M_MulRatio, {0, 7}, {5, 3}, {0, 21}},
      // Too large as they stand; exact once reduced (and, for the product, crossed over).
      {"2^30/2^20 + 2^30/2^21", M_AddRatio, {1 << 30, 1 << 20}, {1 << 30, 1 << 21}, {3 << 9, 1}},
      {"2^30/2 + 2^30/2", M_AddRatio, {1 << 30, 2}, {1 << 30, 2}, {1 << 30, 1}},
      {"2^30/3 * 3/2^30", M_MulRatio, {1 << 30, 3}, {3, 1 << 30}, {1, 1}},
      {"INT_MIN/2 - 1", M_SubRatio, {INT32_MIN, 2}, {1, 1}, {-(1 << 30) - 1, 1}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Asking for an approximation must not change a result that fits: both forms give the same
    // exact terms.
    for (uint8_t* report : {static_cast<uint8_t*>(nullptr), RatioReportApproximate()}) {
      Ratio result{99, 99};
      EXPECT_EQ(c.function(&c.a, &c.b, &result, report), kMathOk);
      ExpectRatio(result, c.expected.numerator, c.expected.denominator);
    }
    // The high bits are set on entry to show that the outcome overwrites the whole byte instead of
    // being merged into it.
    uint8_t byte = kRatioAllowApproximation | 0xF0;
    Ratio result{99, 99};
    EXPECT_EQ(c.function(&c.a, &c.b, &result, &byte), kMathOk);
    ExpectRatio(result, c.expected.numerator, c.expected.denominator);
    EXPECT_EQ(byte, kRatioExact);
  }
}

// The result may overlay either or both operands, so no term may be stored while an operand still
// has to be read.
TEST(RatioArithmetic, ResultMayBeAnArgument) {
  Ratio a{1, 6};
  const Ratio b{1, 4};
  EXPECT_EQ(M_AddRatio(&a, &b, &a, nullptr), kMathOk);
  ExpectRatio(a, 5, 12);
  Ratio c{2, 3};
  EXPECT_EQ(M_MulRatio(&c, &c, &c, nullptr), kMathOk);
  ExpectRatio(c, 4, 9);
}

// Sums that need more than 32 bits, in each report form.
struct OverflowCase {
  const char* name;
  RatioFunction function;
  Ratio a, b;
  double value;  // the exact result, for the approximation
};

// The results fit the range while their terms do not. In the first row even the reduced sum is
// 6666666670/7: the value is about 952380953, but the numerator is beyond int32_t. In the third,
// negating INT32_MIN gives 2147483648, one more than int32_t holds.
const OverflowCase kOverflowCases[] = {
    {"big + big", M_AddRatio, {2000000001, 3}, {2000000001, 7}, 2000000001.0 * 10 / 21},
    {"big - negative big",
     M_SubRatio,
     {1000000007, 999999937},
     {-999999929, 1000000009},
     1000000007.0 / 999999937 + 999999929.0 / 1000000009},
    {"0 - INT_MIN over odd", M_SubRatio, {0, 5}, {INT32_MIN, 3}, 2147483648.0 / 3},
    {"big * big",
     M_MulRatio,
     {1000000007, 999999937},
     {999999929, 1000000009},
     1000000007.0 / 999999937 * (999999929.0 / 1000000009)},
};

TEST(RatioArithmetic, OverflowWithoutReportIsStatus4354AndZeroOverZero) {
  for (const OverflowCase& c : kOverflowCases) {
    SCOPED_TRACE(c.name);
    Ratio result{99, 99};
    EXPECT_EQ(c.function(&c.a, &c.b, &result, nullptr), kMathOverflow);
    ExpectRatio(result, 0, 0);
  }
}

TEST(RatioArithmetic, ReportByteWithoutPermissionRecordsTheOverflow) {
  for (const OverflowCase& c : kOverflowCases) {
    for (uint8_t entry : {0x00, 0xFD}) {  // the other bits do not matter
      // The int conversion prints the byte as a number; a uint8_t would be streamed as a
      // character.
      SCOPED_TRACE(testing::Message() << c.name << ", byte " << int(entry));
      Ratio result{99, 99};
      uint8_t byte = entry;
      // The status stays kMathOk, so a caller that passes a byte has to read it to learn of the
      // overflow.
      EXPECT_EQ(c.function(&c.a, &c.b, &result, &byte), kMathOk);
      EXPECT_EQ(byte, kRatioOverflowed);
      ExpectRatio(result, 0, 0);
    }
  }
}

TEST(RatioArithmetic, PermittedOverflowIsApproximatedThroughFloatingPoint) {
  for (const OverflowCase& c : kOverflowCases) {
    SCOPED_TRACE(c.name);
    uint8_t byte = kRatioAllowApproximation;
    Ratio viaByte{99, 99}, viaMinusOne{99, 99};
    EXPECT_EQ(c.function(&c.a, &c.b, &viaByte, &byte), kMathOk);
    EXPECT_EQ(byte, kRatioApproximated);
    EXPECT_EQ(c.function(&c.a, &c.b, &viaMinusOne, RatioReportApproximate()), kMathOk);
    ExpectRatio(viaMinusOne, viaByte.numerator, viaByte.denominator);
    // A zero denominator ends the whole test here, before it is used as a divisor below.
    ASSERT_NE(viaByte.denominator, 0u);
    const double approximation = double(viaByte.numerator) / viaByte.denominator;
    // Rounding to single precision alone can cost 2^-24 of the value, about 6e-8, which 1e-7
    // leaves room for.
    EXPECT_NEAR(approximation, c.value, std::fabs(c.value) * 1e-7);
  }
}

TEST(RatioArithmetic, ApproximationBeyondTheRangeIsStillAnOverflow) {
  // The sum is about 2863311529 and the product about 1.5e18, both past int32_t as values and not
  // just in their terms, so permission to approximate does not help.
  const Ratio big{INT32_MAX, 1}, alsoBig{INT32_MAX, 3};
  uint8_t byte = kRatioAllowApproximation;
  Ratio result{99, 99};
  EXPECT_EQ(M_AddRatio(&big, &alsoBig, &result, &byte), kMathOk);
  EXPECT_EQ(byte, kRatioOverflowed);
  ExpectRatio(result, 0, 0);
  result = {99, 99};
  EXPECT_EQ(M_MulRatio(&big, &alsoBig, &result, RatioReportApproximate()), kMathOverflow);
  ExpectRatio(result, 0, 0);
}

TEST(RatioArithmetic, MissingArgumentsAndZeroDenominators) {
  const Ratio good{1, 2}, invalid{1, 0};
  Ratio result{99, 99};
  for (RatioFunction f : {M_AddRatio, M_SubRatio, M_MulRatio}) {
    EXPECT_EQ(f(nullptr, &good, &result, nullptr), kMathNullArgument);
    EXPECT_EQ(f(&good, nullptr, &result, nullptr), kMathNullArgument);
    EXPECT_EQ(f(&good, &good, nullptr, nullptr), kMathNullArgument);
    // Missing arguments leave the result alone, whereas a zero denominator below overwrites it
    // with 0/0.
    ExpectRatio(result, 99, 99);
  }
  for (RatioFunction f : {M_AddRatio, M_SubRatio}) {
    uint8_t byte = 0xFF;
    result = {99, 99};
    EXPECT_EQ(f(&good, &invalid, &result, &byte), kMathZeroDenominator);
    ExpectRatio(result, 0, 0);
    EXPECT_EQ(byte, 0);
  }
  result = {99, 99};
  // Multiplication reports a zero denominator as kMathNullArgument, unlike the sums, but still
  // writes 0/0.
  EXPECT_EQ(M_MulRatio(&invalid, &good, &result, nullptr), kMathNullArgument);
  ExpectRatio(result, 0, 0);
}

// A value whose common factor is 2^31 does not reduce; the sum still finishes.
TEST(RatioArithmetic, UnreducibleMinusOneOverflowsInsteadOfLooping) {
  const Ratio minusOne{INT32_MIN, 2147483648u}, third{1, 3};
  Ratio result{99, 99};
  // With the denominator stuck at 2^31, the common denominator would be 3 * 2^31 = 6442450944,
  // past uint32_t.
  EXPECT_EQ(M_AddRatio(&minusOne, &third, &result, nullptr), kMathOverflow);
  ExpectRatio(result, 0, 0);
  // Approximated: -2/3 in single precision, which a denominator of 2^24 holds exactly.
  EXPECT_EQ(M_AddRatio(&minusOne, &third, &result, RatioReportApproximate()), kMathOk);
  ExpectRatio(result, -11184811, 16777216);
}

TEST(ConvRatio, SameValueOverANewDenominator) {
  // The numerator is scaled and rounded to the nearest integer, halves upwards: 1/3 over 10 is
  // 3.33, giving 3, and -1/2 over 3 is -1.5, giving -1. INT32_MAX over 2 would need 4294967294 and
  // overflows. In the last row the cross products differ by only 18, where neighbouring doubles
  // are 1024 apart, so the exact flag needs integer arithmetic.
  const struct {
    Ratio source;
    uint32_t newDenominator;
    Ratio expected;
    uint8_t exact, overflow;
  } cases[] = {
      {{1, 3}, 6, {2, 6}, 1, 0},
      {{1, 3}, 10, {3, 10}, 0, 0},
      {{-1, 3}, 10, {-3, 10}, 0, 0},
      {{1, 2}, 3, {2, 3}, 0, 0},    // 1.5 rounds up
      {{-1, 2}, 3, {-1, 3}, 0, 0},  // -1.5 rounds up too
      {{5, 7}, 7, {5, 7}, 1, 0},
      {{INT32_MAX, 1}, 2, {0, 0}, 0, 1},
      {{INT32_MIN, 1}, 1, {INT32_MIN, 1}, 1, 0},
      {{INT32_MIN, 2}, 4, {0, 0}, 0, 1},
      {{INT32_MIN, 4}, 2, {-(1 << 30), 2}, 1, 0},
      // Cross products near 2^62 that agree in double precision but not exactly.
      {{2147483647, 4294967291u}, 4294967279u, {2147483641, 4294967279u}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " over " << c.newDenominator);
    Ratio result{99, 99};
    uint8_t exact = 77, overflow = 77;
    EXPECT_EQ(M_ConvRatio(&c.source, c.newDenominator, &result, &exact, &overflow), kMathOk);
    ExpectRatio(result, c.expected.numerator, c.expected.denominator);
    EXPECT_EQ(exact, c.exact);
    EXPECT_EQ(overflow, c.overflow);
    // Both flags are optional, and the status is kMathOk even for the overflowing rows.
    EXPECT_EQ(M_ConvRatio(&c.source, c.newDenominator, &result, nullptr, nullptr), kMathOk);
  }
}

TEST(ConvRatio, MissingArgumentsAndZeroDenominators) {
  const Ratio third{1, 3}, invalid{1, 0};
  Ratio result{99, 99};
  EXPECT_EQ(M_ConvRatio(nullptr, 3, &result, nullptr, nullptr), kMathNullArgument);
  EXPECT_EQ(M_ConvRatio(&third, 3, nullptr, nullptr, nullptr), kMathNullArgument);
  uint8_t exact = 77, overflow = 77;
  EXPECT_EQ(M_ConvRatio(&third, 0, &result, &exact, &overflow), kMathZeroDenominator);
  ExpectRatio(result, 0, 0);
  EXPECT_EQ(overflow, 0);
  // A zero denominator clears the overflow flag but leaves the exact flag unwritten.
  EXPECT_EQ(exact, 77);
  result = {99, 99};
  EXPECT_EQ(M_ConvRatio(&invalid, 3, &result, nullptr, &overflow), kMathZeroDenominator);
  ExpectRatio(result, 0, 0);
}

TEST(ShortConvRatio, NumeratorOverANewDenominator) {
  const struct {
    int32_t numerator;
    uint32_t denominator, newDenominator;
    int32_t expected;
    uint8_t overflow;
    // Without an overflow byte, an overflow comes back as kMathNullArgument; with one, the status
    // is kMathOk and the byte is 1.
    int32_t statusWithoutByte;
  } cases[] = {
      {1, 3, 6, 2, 0, kMathOk},
      {1, 3, 10, 3, 0, kMathOk},
      {-5, 2, 1, -2, 0, kMathOk},  // -2.5 rounds up
      {7, 9, 9, 7, 0, kMathOk},
      {INT32_MAX, 1, 2, 0, 1, kMathNullArgument},
      {INT32_MIN, 2, 4, 0, 1, kMathNullArgument},
      {5, 0, 3, 0, 0, kMathZeroDenominator},
      {5, 3, 0, 0, 0, kMathZeroDenominator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.numerator << "/" << c.denominator << " over " << c.newDenominator);
    int32_t out = 99;
    uint8_t overflow = 77;
    const int32_t status =
        M_ShortConvRatio(c.numerator, c.denominator, c.newDenominator, &out, &overflow);
    EXPECT_EQ(status, c.statusWithoutByte == kMathZeroDenominator ? kMathZeroDenominator : kMathOk);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(overflow, c.overflow);
    // Reset so that the second call has to store the numerator itself, 0 in the failing rows.
    out = 99;
    EXPECT_EQ(M_ShortConvRatio(c.numerator, c.denominator, c.newDenominator, &out, nullptr),
              c.statusWithoutByte);
    EXPECT_EQ(out, c.expected);
  }
  EXPECT_EQ(M_ShortConvRatio(1, 3, 6, nullptr, nullptr), kMathNullArgument);
}

}  // namespace

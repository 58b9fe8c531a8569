// Sums, differences and products of random ratios against exact 128-bit arithmetic.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "tests/mathlib/exact_ratio_model.h"

namespace {

using namespace kelvane::mathlib::model;

constexpr int kTrials = 200000;

enum class Form { kNone, kMinusOne, kByteAllowing, kByteForbidding };

struct Call {
  int32_t status;
  Ratio result;
  uint8_t outcome;  // as a report byte would hold it, whatever the form
};

Call Invoke(int32_t (*f)(const Ratio*, const Ratio*, Ratio*, uint8_t*), const Ratio& a,
            const Ratio& b, Form form) {
  Call call{0, {99, 99}, 0};
  if (form == Form::kNone) {
    call.status = f(&a, &b, &call.result, nullptr);
    call.outcome = call.status == kMathOverflow ? kRatioOverflowed : kRatioExact;
    return call;
  }
  uint8_t byte = form == Form::kByteForbidding ? 0xFD : 0xFF;
  call.status = f(&a, &b, &call.result, &byte);
  call.outcome = byte;
  if (form == Form::kMinusOne) {
    // The same procedure without a byte: the outcome shows only as the status.
    Call minusOne{0, {98, 98}, 0};
    minusOne.status = f(&a, &b, &minusOne.result, RatioReportApproximate());
    EXPECT_EQ(minusOne.result.numerator, call.result.numerator);
    EXPECT_EQ(minusOne.result.denominator, call.result.denominator);
    EXPECT_EQ(minusOne.status, call.outcome == kRatioOverflowed ? kMathOverflow : call.status);
    minusOne.outcome = call.outcome;
    return minusOne;
  }
  return call;
}

std::string Describe(const Ratio& a, const Ratio& b, Form form) {
  return testing::PrintToString(a.numerator) + "/" + std::to_string(a.denominator) + " , " +
         std::to_string(b.numerator) + "/" + std::to_string(b.denominator) + " form " +
         std::to_string(static_cast<int>(form));
}

// The approximation is the closest bounded fraction to the single-precision value of the
// double-precision result: within float rounding plus 2^-29, and saturated at ±2^30.
void ExpectWithinApproximationBound(const Ratio& r, const Exact& exact, double terms) {
  ASSERT_NE(r.denominator, 0u);
  const long double value = static_cast<long double>(exact.numerator) / exact.denominator;
  const long double got = static_cast<long double>(r.numerator) / r.denominator;
  if (std::fabs(value) >= 1073741824.0L) {
    EXPECT_EQ(r.denominator, 1u);
    EXPECT_EQ(std::abs(static_cast<int64_t>(r.numerator)), int64_t{1} << 30);
    return;
  }
  const long double tolerance = std::fabs(value) * 0x1p-23L + 0x1p-29L + terms * 0x1p-50L;
  EXPECT_LE(std::fabs(got - value), tolerance) << "got " << static_cast<double>(got)
                                               << " for " << static_cast<double>(value);
}


// Either the exact value over the formed denominator (of the arguments as given or once
// reduced) or an overflow that some intermediate term justifies, reported in the form asked.
void CheckSum(const Ratio& a, const Ratio& b, bool subtract, Form form, int* approximations) {
  SCOPED_TRACE(Describe(a, b, form) + (subtract ? " minus" : " plus"));
  const Call call = Invoke(subtract ? M_SubRatio : M_AddRatio, a, b, form);
  if (a.denominator == 0 || b.denominator == 0) {
    EXPECT_EQ(call.status, kMathZeroDenominator);
    EXPECT_EQ(call.result.denominator, 0u);
    return;
  }
  const Ratio ra = Reduced(a), rb = Reduced(b);
  const Exact exact = SumOverCommonDenominator(a, b, subtract);
  const bool allowed = form == Form::kMinusOne || form == Form::kByteAllowing;
  if (call.outcome == kRatioExact) {
    ASSERT_NE(call.status, kMathOverflow);
    EXPECT_EQ(call.status, kMathOk);
    ASSERT_TRUE(SameValue(call.result, exact)) << call.result.numerator << "/" << call.result.denominator;
    const Exact reduced = SumOverCommonDenominator(ra, rb, subtract);
    EXPECT_TRUE(call.result.denominator == exact.denominator ||
                call.result.denominator == reduced.denominator)
        << call.result.denominator;
    return;
  }
  EXPECT_TRUE(SumNearsTheLimit(ra, rb, subtract)) << "overflow reported for a sum that fits";
  if (call.outcome == kRatioApproximated) {
    ASSERT_TRUE(allowed);
    EXPECT_EQ(call.status, kMathOk);
    ++*approximations;
    const double terms = std::fabs(double(ra.numerator) / ra.denominator) +
                         std::fabs(double(rb.numerator) / rb.denominator);
    ExpectWithinApproximationBound(call.result, exact, terms);
    return;
  }
  ASSERT_EQ(call.outcome, kRatioOverflowed);
  EXPECT_EQ(call.result.numerator, 0);
  EXPECT_EQ(call.result.denominator, 0u);
  const bool byteForm = form == Form::kByteAllowing || form == Form::kByteForbidding;
  EXPECT_EQ(call.status, byteForm ? kMathOk : kMathOverflow);
  if (allowed) {
    // Only a value out of the 32-bit range escapes the approximation.
    const double value = double(ra.numerator) / ra.denominator +
                         (subtract ? -1.0 : 1.0) * (double(rb.numerator) / rb.denominator);
    EXPECT_GE(std::fabs(value), 2147483648.0);
  }
}

void CheckProduct(const Ratio& a, const Ratio& b, Form form, int* approximations) {
  SCOPED_TRACE(Describe(a, b, form) + " times");
  const Call call = Invoke(M_MulRatio, a, b, form);
  if (a.denominator == 0 || b.denominator == 0) {
    EXPECT_EQ(call.status, kMathNullArgument);
    EXPECT_EQ(call.result.denominator, 0u);
    return;
  }
  const Exact exact = ProductTerms(a, b);
  // The working values after the one round of reduction and crossing over.
  const Ratio ra = Reduced(a), rb = Reduced(b);
  const Ratio ca = Reduced({rb.numerator, ra.denominator}), cb = Reduced({ra.numerator, rb.denominator});
  const bool allowed = form == Form::kMinusOne || form == Form::kByteAllowing;
  if (call.outcome == kRatioExact) {
    EXPECT_EQ(call.status, kMathOk);
    ASSERT_TRUE(SameValue(call.result, exact)) << call.result.numerator << "/" << call.result.denominator;
    EXPECT_TRUE(call.result.denominator == exact.denominator ||
                call.result.denominator == ProductTerms(ca, cb).denominator)
        << call.result.denominator;
    return;
  }
  EXPECT_TRUE(ProductNearsTheLimit(ca, cb)) << "overflow reported for a product that fits";
  if (call.outcome == kRatioApproximated) {
    ASSERT_TRUE(allowed);
    ++*approximations;
    const double terms = std::fabs(double(ca.numerator) / ca.denominator * (double(cb.numerator) / cb.denominator));
    ExpectWithinApproximationBound(call.result, exact, terms);
    return;
  }
  ASSERT_EQ(call.outcome, kRatioOverflowed);
  EXPECT_EQ(call.result.denominator, 0u);
  const bool byteForm = form == Form::kByteAllowing || form == Form::kByteForbidding;
  EXPECT_EQ(call.status, byteForm ? kMathOk : kMathOverflow);
  if (allowed) {
    EXPECT_GE(std::fabs(double(ca.numerator) / ca.denominator * (double(cb.numerator) / cb.denominator)),
              2147483648.0);
  }
}

TEST(RatioProperty, SumsAndDifferencesAgreeWithExactArithmetic) {
  std::mt19937_64 rng(20261222);
  int approximations = 0;
  for (int i = 0; i < kTrials; ++i) {
    const Ratio a = RandomRatio(rng), b = RandomRatio(rng);
    const auto form = static_cast<Form>(i % 4);
    CheckSum(a, b, (i / 4) % 2 == 1, form, &approximations);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The draw must reach the approximation path often enough to mean something.
  EXPECT_GT(approximations, kTrials / 50);
  RecordProperty("approximations", approximations);
}

TEST(RatioProperty, ProductsAgreeWithExactArithmetic) {
  std::mt19937_64 rng(4354);
  int approximations = 0;
  for (int i = 0; i < kTrials; ++i) {
    const Ratio a = RandomRatio(rng), b = RandomRatio(rng);
    CheckProduct(a, b, static_cast<Form>(i % 4), &approximations);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(approximations, kTrials / 50);
  RecordProperty("approximations", approximations);
}

}  // namespace

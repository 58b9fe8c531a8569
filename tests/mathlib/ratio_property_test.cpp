// Random ratios against exact 128-bit arithmetic, with fixed seeds.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "tests/mathlib/ratio_checks.h"

namespace {

using namespace kelvane::mathlib::model;

// Trials per test; the minimum counts of approximated results below scale with it.
constexpr int kTrials = 200000;

TEST(RatioProperty, SumsAndDifferencesAgreeWithExactArithmetic) {
  std::mt19937_64 rng(20261222);
  int approximations = 0;
  for (int i = 0; i < kTrials; ++i) {
    const Ratio a = RandomRatio(rng), b = RandomRatio(rng);
    // i % 4 picks the report form and i / 4 the operation, so each run of eight trials pairs all
    // four forms with both addition and subtraction.
    const bool subtract = (i / 4) % 2 == 1;
    const Checked c = CheckSum(a, b, subtract, static_cast<ReportForm>(i % 4));
    ASSERT_EQ(c.failure, "") << Text(a) << (subtract ? " - " : " + ") << Text(b) << " form "
                             << i % 4;
    approximations += c.outcome == kRatioApproximated;
  }
  // The draw must reach the approximation path often enough to mean something.
  EXPECT_GT(approximations, kTrials / 50);
}

TEST(RatioProperty, ProductsAgreeWithExactArithmetic) {
  std::mt19937_64 rng(4354);
  int approximations = 0;
  for (int i = 0; i < kTrials; ++i) {
    const Ratio a = RandomRatio(rng), b = RandomRatio(rng);
    const Checked c = CheckProduct(a, b, static_cast<ReportForm>(i % 4));
    ASSERT_EQ(c.failure, "") << Text(a) << " * " << Text(b) << " form " << i % 4;
    approximations += c.outcome == kRatioApproximated;
  }
  // At least 4001 of the 200000 products must have been approximated; otherwise the test would
  // pass while hardly touching that path.
  EXPECT_GT(approximations, kTrials / 50);
}

TEST(RatioProperty, ConversionsToANewDenominator) {
  std::mt19937_64 rng(4358);
  for (int i = 0; i < kTrials; ++i) {
    const Ratio source = RandomRatio(rng);
    // Only the denominator of a second random ratio is used, so new denominators are drawn in the
    // same way as the source's own.
    const uint32_t newDenominator = RandomRatio(rng).denominator;
    ASSERT_EQ(CheckConversion(source, newDenominator), "");
  }
}

}  // namespace

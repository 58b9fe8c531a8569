/*
 * Checks the conversion of floating-point values to the closest ratio whose terms do not exceed a
 * bound. M_FpLong2Ratio, with its bound of 2^30, is tested on a table of edge cases and on random
 * doubles passed to CheckFpLong2Ratio. BoundedRatio takes the bound as an argument, so small
 * bounds can be compared with an exhaustive search. The generators have fixed seeds, so a failing
 * value comes up again on the next run.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mathlib/bounded_ratio.h"
#include "tests/mathlib/ratio_checks.h"

namespace {

using namespace kelvane::mathlib::model;
using kelvane::mathlib::BoundedRatio;

// Largest term of a result. Values from here up to 2^31 are not overflows: they give kBound / 1.
constexpr int32_t kBound = 1 << 30;

struct Conversion {
  int32_t status;
  Ratio result;
  uint8_t overflow;
};

// The outputs start with values that no table row expects, so an output the function leaves
// unwritten fails the comparison.
Conversion Convert(double x) {
  Conversion c{0, {99, 99}, 0xFF};
  c.status = M_FpLong2Ratio(x, &c.result, &c.overflow);
  return c;
}

// The range is judged on the double but the ratio is formed in single precision: 2147483647.0 is
// below 2^31 and so no overflow, although it rounds to 2^31 as a float. At the small end,
// 0x1.8p-31 is three quarters of 1/2^30 and goes up to it, while 0x1p-31 is exactly half and goes
// to 0/1.
TEST(FpLong2Ratio, EdgeCases) {
  const struct {
    double x;
    Ratio expected;
    uint8_t overflow;
  } cases[] = {
      {0.5, {1, 2}, 0},
      {-0.5, {-1, 2}, 0},
      {3e9, {0, 0}, 1},
      {-3e9, {0, 0}, 1},
      {2147483648.0, {0, 0}, 1},
      {1.5e9, {kBound, 1}, 0},
      {-1.5e9, {-kBound, 1}, 0},
      {2147483647.0, {kBound, 1}, 0},  // below 2^31, but 2^31 in single precision
      {1073741824.0, {kBound, 1}, 0},
      {1073741760.0, {1073741760, 1}, 0},
      {0, {0, 1}, 0},
      {-0.0, {0, 1}, 0},
      {0.1, {13421773, 134217728}, 0},  // 0.1 in single precision, exactly
      {1.0 / 3, {11184811, 33554432}, 0},
      {0x1p-33, {0, 1}, 0},
      {0x1p-31, {0, 1}, 0},  // halfway to 1/2^30: the smaller fraction
      {0x1.8p-31, {1, kBound}, 0},
      {0x1p-30, {1, kBound}, 0},
      {-0x1p-30, {-1, kBound}, 0},
      {1e-300, {0, 1}, 0},
      {5e-324, {0, 1}, 0},
      // Non-finite values have no 32-bit ratio and are reported like too large ones.
      {INFINITY, {0, 0}, 1},
      {-INFINITY, {0, 0}, 1},
      {NAN, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    const Conversion got = Convert(c.x);
    // An overflow is reported through the flag and the ratio 0/0 alone; the status stays kMathOk
    // for those rows too.
    EXPECT_EQ(got.status, kMathOk) << c.x;
    EXPECT_EQ(got.result.numerator, c.expected.numerator) << c.x;
    EXPECT_EQ(got.result.denominator, c.expected.denominator) << c.x;
    EXPECT_EQ(got.overflow, c.overflow) << c.x;
  }
}

TEST(FpLong2Ratio, BothOutputsAreRequired) {
  Ratio r{};
  uint8_t overflow = 0;
  EXPECT_EQ(M_FpLong2Ratio(0.5, nullptr, &overflow), kMathNullArgument);
  EXPECT_EQ(M_FpLong2Ratio(0.5, &r, nullptr), kMathNullArgument);
}

// The trial number picks the kind of value, so each kind gets a quarter of the trials.
double RandomAcrossTheRange(std::mt19937_64& rng, int i) {
  switch (i % 4) {
    case 0:  // any double at all
      // Random bits, so NaN, infinities and subnormals can occur.
      return std::bit_cast<double>(rng());
    case 1:  // any float
      return std::bit_cast<float>(static_cast<uint32_t>(rng()));
    case 2: {  // every exponent where the bounded expansion runs, and a little beyond
      // Exponents from -35 to 32.
      const int exponent = static_cast<int>(rng() % 68) - 35;
      // The shift leaves 52 random bits, the size of a double's fraction, which gives a mantissa
      // from 1 up to but not including 2.
      const double mantissa = 1 + std::ldexp(static_cast<double>(rng() >> 12), -52);
      return std::ldexp(rng() % 2 ? mantissa : -mantissa, exponent);
    }
    default: {  // near simple fractions of small values, where semiconvergents decide
      const double p = static_cast<double>(1 + rng() % 1000);
      const double q =
          std::ldexp(static_cast<double>(1 + rng() % 1000000), static_cast<int>(rng() % 24));
      // Moves the fraction by a relative amount of at most 1000 / 2^40, about 9e-10.
      return p / q * (1 + std::ldexp(static_cast<double>(rng() % 2001) - 1000, -40));
    }
  }
}

TEST(FpLong2Ratio, ClosestFractionWithTermsUpTo2To30AcrossTheExponentRange) {
  std::mt19937_64 rng(1073741824);
  constexpr int kTrials = 400000;
  int ties = 0, expansions = 0;
  for (int i = 0; i < kTrials; ++i) {
    const double x = RandomAcrossTheRange(rng, i);
    bool tie = false;
    ASSERT_EQ(CheckFpLong2Ratio(x, &tie), "");
    ties += tie;
    expansions += std::fabs(x) >= 0x1p-32 && std::fabs(x) < 0x1p31;
  }
  // Guards the test itself: if the generator changed and most values were too large or too small,
  // the loop could pass while hardly running the expansion.
  EXPECT_GT(expansions, kTrials / 4);
  RecordProperty("ties", ties);
  std::cout << "[ info ] " << ties << " of " << kTrials
            << " values lay halfway between two bounded fractions; the smaller one was taken\n";
}

// Every fraction with terms up to the bound, searched directly: the closest ones.
std::vector<Ratio> ClosestByBruteForce(float v, int32_t bound) {
  // For each denominator only the two numerators around |v| * q can be closest, so those are tried
  // and the sign is put back at the end. Returns several fractions in a tie: for 0.5 and bound 1,
  // both 0/1 and 1/1 lie at distance 1/2.
  const Exact x = FloatValue(std::fabs(v));
  std::vector<Ratio> best;
  Int128 bestDistance = -1, bestDenominator = 1;
  for (int32_t q = 1; q <= bound; ++q) {
    // Integer division rounds down here because x is not negative.
    const Int128 below = x.numerator * q / x.denominator;
    for (Int128 p : {below, below + 1}) {
      // For a value beyond the bound both candidates become the bound itself, so the same fraction
      // can come up twice in a row.
      p = std::min<Int128>(std::max<Int128>(p, 0), bound);
      const Int128 distance = Abs(x.numerator * q - x.denominator * p);  // over denominator * q
      // Compares distance / q with bestDistance / bestDenominator by cross-multiplying, which
      // keeps it exact; the common factor x.denominator drops out. A negative bestDistance means
      // that nothing has been found yet.
      const Int128 order = bestDistance < 0 ? -1 : distance * bestDenominator - bestDistance * q;
      const Ratio r{static_cast<int32_t>(v < 0 ? -p : p), static_cast<uint32_t>(q)};
      if (order < 0) {
        best = {r};
        bestDistance = distance;
        bestDenominator = q;
      } else if (order == 0 && std::gcd(static_cast<int64_t>(p), int64_t{q}) == 1 &&
                 (best.back().numerator != r.numerator ||
                  best.back().denominator != r.denominator)) {
        // An equal distance counts as a tie only for a fraction in lowest terms that is not the
        // last one added. Otherwise 2/4 would be listed next to 1/2 as if it were another value.
        best.push_back(r);
      }
    }
  }
  return best;
}

TEST(BoundedRatio, SmallBoundsAgreeWithBruteForceIncludingTies) {
  std::mt19937_64 rng(123);
  int ties = 0, trials = 0;
  for (int32_t bound : {1, 2, 3, 5, 7, 10, 64, 100, 255, 1000}) {
    std::vector<float> values;
    for (int i = 0; i < 1500; ++i) {
      const int kind = i % 3;
      if (kind == 0) {  // anywhere up to a little past the bound
        values.push_back(std::ldexp(static_cast<float>(rng() % (1 << 24)), -24) * 2.5f * bound);
      } else if (kind == 1) {  // small values
        values.push_back(
            std::ldexp(static_cast<float>(rng() % (1 << 24)), -24 - static_cast<int>(rng() % 20)));
      } else {  // halfway between two fractions with small terms: a tie or nearly one
        const float p1 = static_cast<float>(rng() % (bound + 1)),
                    p2 = static_cast<float>(rng() % (bound + 1));
        const float q = static_cast<float>(1 << (rng() % 4));
        // The midpoint of p1/q and p2/q. Those two need not be neighbours among the bounded
        // fractions, so a tie is likely but not certain.
        values.push_back((p1 + p2) / (2 * q));
      }
      values.back() *= (rng() % 2) ? 1.0f : -1.0f;
    }
    for (float v : values) {
      const std::vector<Ratio> closest = ClosestByBruteForce(v, bound);
      const Ratio got = BoundedRatio(v, bound);
      ASSERT_FALSE(closest.empty());
      // In a tie the fraction with the smaller terms is taken.
      const Ratio* want = &closest.front();
      for (const Ratio& r : closest) {
        // Size is the sum of numerator and denominator without the sign: for 0.5 and bound 1, 0/1
        // has sum 1 and wins over 1/1 with sum 2.
        if (std::abs(int64_t{r.numerator}) + r.denominator <
            std::abs(int64_t{want->numerator}) + want->denominator) {
          want = &r;
        }
      }
      ties += closest.size() > 1;
      ++trials;
      ASSERT_EQ(got.numerator, want->numerator) << v << " bound " << bound;
      ASSERT_EQ(got.denominator, want->denominator) << v << " bound " << bound;
    }
  }
  RecordProperty("ties", ties);
  std::cout << "[ info ] small bounds: " << ties << " ties in " << trials << " values\n";
}

// The zero returned is 0/1, so the denominator is 1 even where the bound is lower.
TEST(BoundedRatio, BoundBelowOneAndNanGiveZero) {
  for (int32_t bound : {0, -5}) {
    EXPECT_EQ(BoundedRatio(0.5f, bound).numerator, 0);
    EXPECT_EQ(BoundedRatio(0.5f, bound).denominator, 1u);
  }
  EXPECT_EQ(BoundedRatio(NAN, 10).numerator, 0);
}

}  // namespace

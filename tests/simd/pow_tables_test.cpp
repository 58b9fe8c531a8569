// The vector powf core's error bound (engine/simd/pow_tables.h) rests on its tables: each entry
// the nearest double to its value, each reduction interval indexed to its own entries, and
// r = m inv_c - 1 exact and within the bound used there. MPFR gives the values.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/simd/math_kernels.h"

namespace kelvane::simd {
namespace {

// An MPFR number of 256 bits, freed on scope exit.
struct Big {
  mpfr_t v;
  Big() { mpfr_init2(v, 256); }
  ~Big() { mpfr_clear(v); }
  double Nearest() const { return mpfr_get_d(v, MPFR_RNDN); }
};

// The table cores (16 entries for AVX-512, 64 for the baseline) with their index functions.
struct TableSet {
  const PowTableCore& core;
  VL (*index)(VD);
};
const TableSet kTableSets[] = {
    {kPowTableCore, PowIndexOf<kPowTableCore.bits, kPowTableCore.indexOffset>},
    {kPowWideCore, PowIndexOf<kPowWideCore.bits, kPowWideCore.indexOffset>},
};

TEST(PowTables, EveryReductionIntervalUsesItsOwnEntriesAndStaysWithinTheBound) {
  for (const auto& [set, index] : kTableSets) {
    const int size = 1 << set.bits, width = 1 << (23 - set.bits);
    for (std::int32_t i = 0; i < size; ++i) {
      const std::int32_t first = kPowReduceBase + i * width, last = first + width - 1;
      const int entry = (i + set.rotation) & (size - 1);
      const double inv = set.invC[entry];
      // 20 significant bits at most: m (24 bits) times inv_c is exact in a double.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(inv) & ((std::uint64_t{1} << 32) - 1), 0u) << i;
      for (std::int32_t bits : {first, last}) {
        const double m = std::bit_cast<float>(bits);
        VD lanes;
        for (int l = 0; l < kHalf; ++l) lanes[l] = m;
        EXPECT_EQ(index(lanes)[0] & (size - 1), entry) << "interval " << i << " m " << m;
        const double r = m * inv - 1.0;
        EXPECT_EQ(r, std::fma(m, inv, -1.0)) << "r not exact, m " << m;
        EXPECT_LE(std::fabs(r), set.largestReduced) << "m " << m;
      }
    }
  }
}

TEST(PowTables, EntriesAreTheNearestDoubles) {
  for (const auto& [set, index] : kTableSets) {
    const int size = 1 << set.bits;
    for (int p = 0; p < size; ++p) {
      Big x;
      mpfr_set_d(x.v, set.invC[p], MPFR_RNDN);
      mpfr_log2(x.v, x.v, MPFR_RNDN);
      mpfr_neg(x.v, x.v, MPFR_RNDN);
      EXPECT_EQ(set.log2C[p], x.Nearest()) << size << " log2 entry " << p;
      EXPECT_LE(std::fabs(set.log2C[p]), set.largestLog2C)
          << "the error bound's largest log2 c, entry " << p;
      mpfr_set_d(x.v, static_cast<double>(p) / size, MPFR_RNDN);
      mpfr_exp2(x.v, x.v, MPFR_RNDN);
      EXPECT_EQ(set.exp2[p], x.Nearest()) << "2^(j/" << size << ") entry " << p;
      EXPECT_EQ(
          std::bit_cast<std::int64_t>(set.exp2LessJ[p]) + (std::int64_t{p} << (52 - set.bits)),
          std::bit_cast<std::int64_t>(set.exp2[p]))
          << "2^(j/" << size << ") bits entry " << p;
    }
  }
  Big ln2, term;
  mpfr_const_log2(ln2.v, MPFR_RNDN);
  for (int n = 1; n <= static_cast<int>(std::size(kLog2p1Series)); ++n) {
    mpfr_mul_si(term.v, ln2.v, n % 2 ? n : -n, MPFR_RNDN);
    mpfr_si_div(term.v, 1, term.v, MPFR_RNDN);
    EXPECT_EQ(kLog2p1Series[n - 1], term.Nearest()) << "log2(1 + r) coefficient " << n;
  }
  mpfr_set_si(term.v, 1, MPFR_RNDN);
  for (int k = 0; k < static_cast<int>(std::size(kExp2ShortSeries)); ++k) {
    if (k > 0) {
      mpfr_mul(term.v, term.v, ln2.v, MPFR_RNDN);
      mpfr_div_si(term.v, term.v, k, MPFR_RNDN);
    }
    EXPECT_EQ(kExp2ShortSeries[k], term.Nearest()) << "2^g coefficient " << k;
  }
}

// The baseline's 64-entry core (pow_wide_tables.h): its shortened series' truncations, with the
// roundings its bound counts, within the error bound the rounding test uses.
TEST(PowWideTables, TheShortenedSeriesStayWithinTheBound) {
  const PowTableCore& core = kPowWideCore;
  const double unit = 0x1p-53, r = core.largestReduced;
  const int n = core.logTerms;
  const double logTruncation = std::pow(r, n + 1) / ((n + 1) * (1 - r) * std::log(2.0));
  EXPECT_LE(logTruncation + 1.17 * unit, core.bound.log);
  EXPECT_EQ(core.bound.t, kPowErrorT);
  const int d = core.expTerms - 1;
  const double g = std::log(2.0) / 128;
  const double expTruncation =
      std::pow(g, d + 1) / std::tgamma(d + 2) * std::exp(g) / std::exp2(-1.0 / 128);
  EXPECT_LE(expTruncation + 7.03 * unit, core.bound.exp);
}

// The AVX-512 rows' 16-entry core (pow_tables.h), whose series go by Horner's rule: its
// truncations with the roundings its bound counts within the error bound the rounding test uses,
// and the terms falling fast enough for Horner's rounding bound (polynomial.h).
TEST(PowTables, TheSeriesByHornersRuleStayWithinTheBound) {
  const PowTableCore& core = kPowTableCore;
  ASSERT_TRUE(core.horner);
  const double unit = 0x1p-53, r = core.largestReduced, g = 1.0 / 32;
  const int n = core.logTerms;
  const double logTruncation = std::pow(r, n + 1) / ((n + 1) * (1 - r) * std::log(2.0));
  EXPECT_LE(logTruncation + 1.2 * unit, core.bound.log);
  EXPECT_EQ(core.bound.t, kPowErrorT);
  const int d = core.expTerms - 1;
  const double gl = g * std::log(2.0);
  const double expTruncation = std::pow(gl, d + 1) / std::tgamma(d + 2) * std::exp(gl);
  EXPECT_LE(expTruncation + 9.16 * unit, core.bound.exp);
  for (int i = 0; i + 1 < n; ++i)
    EXPECT_LE(std::fabs(kLog2p1Series[i + 1]) * r, std::fabs(kLog2p1Series[i]) / 2) << i;
  for (int k = 0; k + 1 <= d; ++k)
    EXPECT_LE(kExp2ShortSeries[k + 1] * g, kExp2ShortSeries[k] / 2) << k;
}

// The AVX2 rows' quotient core (pow_quotient.h): its constants the nearest doubles, and the
// truncations of its shortened series, with the roundings its bound counts, within the error
// bound the rounding test uses.
TEST(PowQuotientCore, ConstantsAreTheNearestDoublesAndTheSeriesStayWithinTheBound) {
  Big ln2, term, x;
  mpfr_const_log2(ln2.v, MPFR_RNDN);
  for (int n = 0; n < kPowQuotientLogTerms; ++n) {
    mpfr_mul_si(term.v, ln2.v, 2 * n + 1, MPFR_RNDN);
    mpfr_si_div(term.v, 2, term.v, MPFR_RNDN);
    EXPECT_EQ(kLog2Series[n], term.Nearest()) << "log2 series coefficient " << n;
  }
  mpfr_set_si(term.v, 1, MPFR_RNDN);
  for (int k = 0; k < kPowQuotientExpTerms; ++k) {
    if (k > 0) {
      mpfr_mul(term.v, term.v, ln2.v, MPFR_RNDN);
      mpfr_div_si(term.v, term.v, k, MPFR_RNDN);
    }
    EXPECT_EQ(kExp2Series[k], term.Nearest()) << "2^f coefficient " << k;
  }
  EXPECT_EQ(kPowHalfExp2Bits[0], std::bit_cast<std::int64_t>(1.0));
  mpfr_set_si(x.v, 2, MPFR_RNDN);
  mpfr_sqrt(x.v, x.v, MPFR_RNDN);
  EXPECT_EQ(kPowHalfExp2Bits[1] + (std::int64_t{1} << 51),
            std::bit_cast<std::int64_t>(x.Nearest()));

  // The reduced m of the AVX2 rows: |log2 m| and |s| are largest at the smallest m.
  const double smallest = std::bit_cast<float>(kPowQuotientReduce);
  EXPECT_LT(std::fabs(std::log2(smallest)), 0.5001);
  EXPECT_LT(std::fabs(std::log2(std::nextafter(2 * static_cast<float>(smallest), 0.0f))), 0.5001);
  const double s = (1 - smallest) / (1 + smallest);
  EXPECT_LT(s, 0.17158);
  const double unit = 0x1p-53;
  const int n = kPowQuotientLogTerms;
  const double logTruncation = std::pow(0.17158, 2 * n) / ((2 * n + 1) * (1 - 0.17158 * 0.17158));
  EXPECT_LE(0.5001 * logTruncation + 2.6 * unit, kPowQuotientBound.log);
  EXPECT_LE(125 * unit * (1 + 0x1p-50), kPowQuotientBound.t);
  const int d = kPowQuotientExpTerms - 1;
  const double g = std::log(2.0) / 4;
  const double expTruncation =
      std::pow(g, d + 1) / std::tgamma(d + 2) / (1 - g / (d + 2)) / std::exp2(-0.25);
  EXPECT_LE(expTruncation + 6.4 * unit, kPowQuotientBound.exp);
}

}  // namespace
}  // namespace kelvane::simd

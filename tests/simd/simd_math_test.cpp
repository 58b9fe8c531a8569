// Every processor path's row forms must give the scalar crmath functions' bits on every
// input: whole rows, masked rows, rows of every tail length, in place.
#include "tests/simd/math_rows_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/crmath/crmath.h"
#include "tests/simd/chroma_pairs.h"

namespace kelvane::simd {
namespace {

using kelvane::testing::MathRows;
using kelvane::testing::MathRowsFor;
using testing::ChromaHuePair;
using testing::SplitMix64;

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string IsaName(cpu::Path path) { return cpu::Name(path); }

// Rows of each supported processor path against the scalar function, element for element.
class RowsOnEveryIsa : public ::testing::TestWithParam<cpu::Path> {
 protected:
  void SetUp() override {
    if (!cpu::Supported(GetParam())) GTEST_SKIP() << "processor lacks " << IsaName(GetParam());
  }
  const MathRows& Rows() const { return MathRowsFor(GetParam()); }

  // The row with its exponent, and with the exponent prepared once.
  void ExpectPowRow(const std::vector<float>& base, float exponent) {
    const int n = static_cast<int>(base.size());
    std::vector<float> out(base.size()), fromPrepared(base.size());
    Rows().powf(base.data(), exponent, out.data(), n);
    // The exponent's work is done once into row and then used for the whole array; both routes
    // must agree with the scalar function, and therefore with each other.
    PowfPrepared row;
    Rows().preparePowf(exponent, row);
    // The null pointer stands where MaskedRowsComputeTheWantedElements passes its mask; without
    // one, each element must be computed, and each is checked below.
    Rows().powfPrepared(row, base.data(), nullptr, fromPrepared.data(), n);
    // Both comparisons share this counter, which moves only on a mismatch: the first five are
    // reported and the rest stay silent, so a broken row of 65536 elements does not flood the log.
    // The first mismatch is already enough to fail the test.
    int shown = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
      const float expected = crmath::Powf(base[i], exponent);
      if (Bits(out[i]) != Bits(expected) && ++shown <= 5)
        ADD_FAILURE() << "powf(" << base[i] << ", " << exponent << ") = " << expected
                      << ", row gave " << out[i];
      if (Bits(fromPrepared[i]) != Bits(expected) && ++shown <= 5)
        ADD_FAILURE() << "powf(" << base[i] << ", " << exponent << ") = " << expected
                      << ", prepared row gave " << fromPrepared[i];
    }
  }
  // Needs x to be at least as long as y, whose length sets the row. The output is a separate array
  // here; writing over an input is left to EveryTailLengthInPlace.
  void ExpectAtan2Row(const std::vector<float>& y, const std::vector<float>& x) {
    std::vector<float> out(y.size());
    Rows().atan2f(y.data(), x.data(), out.data(), static_cast<int>(y.size()));
    int shown = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      const float expected = crmath::Atan2f(y[i], x[i]);
      if (Bits(out[i]) != Bits(expected) && ++shown <= 5)
        ADD_FAILURE() << "atan2f(" << y[i] << ", " << x[i] << ") = " << expected << ", row gave "
                      << out[i];
    }
  }
};

// Holds both signs of zero, infinity and NaN, the smallest subnormal (2^-149), the smallest normal
// (2^-126) and the largest finite float. From 2^24 on, every float is an even integer, which
// matters to powf: a negative base has a real result only for an integer exponent, and its sign
// depends on whether that integer is odd.
const float kSpecials[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           2.0f,
                           -2.0f,
                           0.5f,
                           -0.5f,
                           3.0f,
                           -3.0f,
                           kInf,
                           -kInf,
                           kNaN,
                           -kNaN,
                           0x1p-149f,
                           -0x1p-149f,
                           0x1p-126f,
                           0x1.fffffep127f,
                           -0x1.fffffep127f,
                           0x1p24f,
                           -0x1p24f,
                           1e-20f,
                           1e20f,
                           0.70710677f,
                           1.4142135f};

TEST_P(RowsOnEveryIsa, Atan2fOfEverySpecialPair) {
  std::vector<float> y, x;
  // The two loops pair each of the 25 values with each of the 25, giving 625 elements in one row,
  // so special values also land next to each other in the same vector.
  for (float a : kSpecials)
    for (float b : kSpecials) {
      y.push_back(a);
      x.push_back(b);
    }
  ExpectAtan2Row(y, x);
}

TEST_P(RowsOnEveryIsa, PowfOfSpecialBasesAndExponents) {
  const std::vector<float> bases(std::begin(kSpecials), std::end(kSpecials));
  // Each special value also serves as an exponent, which brings in odd (3), even (2) and
  // fractional (0.5) powers of the negative bases. The second list adds 7 and -7, and exponents so
  // small or large that results collapse towards 1 or run out of range.
  for (float e : kSpecials) ExpectPowRow(bases, e);
  for (float e : {0.5f, 1.5f, 2.5f, 7.0f, -7.0f, 1.0f / 3.0f, 1e-30f, 1e30f, -1e30f})
    ExpectPowRow(bases, e);
}

// A step of ordinary bases takes a shorter way than one with a special base in it: one operand
// at the edge of the positive normal floats (either side), at every lane of a 64-element row.
TEST_P(RowsOnEveryIsa, PowfOfOneEdgeOperandAmongOrdinaryBases) {
  const float edges[] = {
      0x1p-126f, 0x1.fffffcp-127f, 0x1.fffffep127f, kInf, kNaN, -kNaN, 0.0f, -0.0f,
      -1.0f,     -0x1p-126f,       0x1p-149f};
  for (float exponent : {2.2f, 3.0f, -0.7f, 0.45f})
    for (float edge : edges)
      for (int lane = 0; lane < 64; ++lane) {
        std::vector<float> bases(64);
        for (int i = 0; i < 64; ++i) bases[i] = 0.3f + 0.01f * static_cast<float>(i);
        bases[lane] = edge;
        ExpectPowRow(bases, exponent);
      }
}

TEST_P(RowsOnEveryIsa, Atan2fOfEightBitColourHues) {
  std::vector<float> y, x;
  // Steps of 3, 5 and 7 give 86 * 52 * 37 = 165,464 colours instead of all 16.7 million. Black is
  // among them, and so are the greys 105 and 210, the other multiples of all three steps.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 7) {
        const auto pair = ChromaHuePair(r, g, b);
        y.push_back(pair.y);
        x.push_back(pair.x);
      }
  ExpectAtan2Row(y, x);
}

TEST_P(RowsOnEveryIsa, Atan2fOfRandomPairsAcrossTheRange) {
  // The seed is fixed, so a failing element comes back on the next run.
  SplitMix64 rng{11};
  std::vector<float> y(1 << 16), x(1 << 16);
  for (std::size_t i = 0; i < y.size(); ++i) {
    y[i] = rng.AnyBits();
    // Even elements keep x within -1 to 1 while y comes from AnyBits; odd elements take both from
    // AnyBits.
    x[i] = i % 2 ? rng.AnyBits() : rng.Uniform(-1.0f, 1.0f);
  }
  ExpectAtan2Row(y, x);
}

TEST_P(RowsOnEveryIsa, PowfOverTheLevelsDomainForGammaExponents) {
  SplitMix64 rng{12};
  std::vector<float> base(1 << 14);
  // The range starts below zero on purpose: 1/2.2 is no integer, so a negative base has no real
  // result, while 1/0.5 = 2 squares it. Both kinds of lane occur in the same row.
  for (float& b : base) b = rng.Uniform(-0.1f, 1.5f);
  for (float gamma : {0.1f, 0.5f, 0.9f, 1.1f, 1.8f, 2.2f, 9.97f}) ExpectPowRow(base, 1.0f / gamma);
  // At exponent 200 the ends of the domain part: 1.5 gives about 1.7e35, still finite, while 0.5
  // gives about 6e-61, which is 0 as a float.
  for (float e : {2.0f, 3.0f, -1.0f, 0.0f, 1.0f, 64.0f, 200.0f}) ExpectPowRow(base, e);
}

TEST_P(RowsOnEveryIsa, PowfOfRandomBasesAndExponents) {
  SplitMix64 rng{13};
  std::vector<float> base(4096);
  // Four rows in turn cover the combinations: ordinary bases with any exponent, any bases with any
  // exponent, then the same two kinds of base with exponents from -40 to 40. Each combination
  // comes round eight times.
  for (int row = 0; row < 32; ++row) {
    for (float& b : base) b = row % 2 ? rng.AnyBits() : rng.Uniform(0.0f, 4.0f);
    ExpectPowRow(base, row % 4 < 2 ? rng.AnyBits() : rng.Uniform(-40.0f, 40.0f));
  }
}

// Powers that are float rounding midpoints exactly (or quarter points above 2), where a vector
// lane's result lies within its error bound of the midpoint: the rounding test must hand every
// one of them to the scalar function. Bases of few significant bits: (1 + i 2^-f) 2^k to the power
// e has at most 1 + e f fraction bits.
TEST_P(RowsOnEveryIsa, PowfOfExactMidpoints) {
  struct Case {
    float exponent;
    int fractionBits;
  };
  for (const Case& c : {Case{2.0f, 12}, Case{3.0f, 8}, Case{4.0f, 6}}) {
    std::vector<float> base;
    for (int k : {-3, 0, 5})
      for (int i = 1; i < (1 << c.fractionBits); i += 2) {
        const float b = std::ldexp(1.0f + std::ldexp(static_cast<float>(i), -c.fractionBits), k);
        base.push_back(b);
        base.push_back(-b);
      }
    ExpectPowRow(base, c.exponent);
  }
}

TEST_P(RowsOnEveryIsa, EveryTailLengthInPlace) {
  SplitMix64 rng{14};
  // Lengths 0 to 40 reach each remainder for vectors of 4, 8 or 16 floats, with up to two full
  // 16-lane vectors in front. At 0 the vectors are empty and their data() may be null.
  for (int n = 0; n <= 40; ++n) {
    std::vector<float> y(n), x(n), base(n);
    for (int i = 0; i < n; ++i) {
      y[i] = rng.Uniform(-1.0f, 1.0f);
      x[i] = rng.Uniform(-1.0f, 1.0f);
      base[i] = rng.Uniform(0.0f, 1.0f);
    }
    // The rows overwrite angle and power, so y and base keep the inputs for the scalar check. A
    // row that read an element again after storing its result would fail here.
    std::vector<float> angle = y, power = base;
    Rows().atan2f(angle.data(), x.data(), angle.data(), n);
    Rows().powf(power.data(), 0.45f, power.data(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Bits(angle[i]), Bits(crmath::Atan2f(y[i], x[i]))) << "n " << n << " i " << i;
      EXPECT_EQ(Bits(power[i]), Bits(crmath::Powf(base[i], 0.45f))) << "n " << n << " i " << i;
    }
  }
}

TEST_P(RowsOnEveryIsa, MaskedRowsComputeTheWantedElements) {
  SplitMix64 rng{15};
  // 301 leaves a tail at each common width: 1 element after vectors of 4, 5 after vectors of 8,
  // and 13 after vectors of 16.
  const int n = 301;
  std::vector<float> y(n), x(n), base(n), angle(n), power(n), prepared(n);
  // A plain bool array, because std::vector<bool> packs its elements into bits and has no bool
  // pointer to hand to the rows.
  auto wanted = std::make_unique<bool[]>(n);
  PowfPrepared cube;
  Rows().preparePowf(3.0f, cube);
  // The runs of pattern 1 are 20 long, which is no multiple of 8 or 16, so their edges fall inside
  // vectors as well as between them. One prepared cube serves all four patterns.
  for (int pattern = 0; pattern < 4; ++pattern) {
    for (int i = 0; i < n; ++i) {
      // With y at zero the sign of x alone decides between 0 and pi; every eleventh base is -0.0f,
      // whose cube must keep its sign bit.
      y[i] = i % 9 == 0 ? 0.0f : rng.Uniform(-1.0f, 1.0f);
      x[i] = rng.Uniform(-1.0f, 1.0f);
      base[i] = i % 11 == 0 ? -0.0f : rng.Uniform(-0.1f, 1.2f);
      // sparse, runs, everything, nothing
      wanted[i] = pattern == 0   ? rng.Next() % 7 == 0
                  : pattern == 1 ? (i / 20) % 2 == 0
                                 : pattern == 2;
    }
    // 7 lies outside the range of atan2f, which ends at pi, so an element the row failed to write
    // cannot pass on a value left by the pattern before.
    std::fill(angle.begin(), angle.end(), 7.0f);
    Rows().atan2fWhere(y.data(), x.data(), wanted.get(), angle.data(), n);
    Rows().powfWhere(base.data(), 3.0f, wanted.get(), power.data(), n);
    Rows().powfPrepared(cube, base.data(), wanted.get(), prepared.data(), n);
    for (int i = 0; i < n; ++i) {
      // What a row leaves in unwanted elements is not checked, so callers must not rely on it.
      if (!wanted[i]) continue;
      EXPECT_EQ(Bits(prepared[i]), Bits(crmath::Powf(base[i], 3.0f)))
          << "prepared, pattern " << pattern << " i " << i;
      EXPECT_EQ(Bits(angle[i]), Bits(crmath::Atan2f(y[i], x[i])))
          << "pattern " << pattern << " i " << i;
      EXPECT_EQ(Bits(power[i]), Bits(crmath::Powf(base[i], 3.0f)))
          << "pattern " << pattern << " i " << i;
    }
  }
}

// The ordinary values of a render stay in the vector lanes: only a rare lane goes to the
// scalar function (a wrong rounding test would send many, or none where it must).
TEST_P(RowsOnEveryIsa, OrdinaryValuesRarelyNeedTheScalarFunction) {
  SplitMix64 rng{16};
  std::vector<float> y(1 << 16), x(1 << 16), base(1 << 16), out(1 << 16);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const auto pair =
        ChromaHuePair(static_cast<int>(rng.Next() % 256), static_cast<int>(rng.Next() % 256),
                      static_cast<int>(rng.Next() % 256));
    y[i] = pair.y;
    x[i] = pair.x;
    base[i] = rng.Uniform(0.001f, 1.0f);
  }
  const int n = static_cast<int>(y.size());
  // The row's return value is the number of elements it handed to the scalar function. With n =
  // 65536 the limit n / 1000 is 65, so at most 64 may go there.
  EXPECT_LT(Rows().atan2f(y.data(), x.data(), out.data(), n), n / 1000);
  EXPECT_LT(Rows().powf(base.data(), 1.0f / 2.2f, out.data(), n), n / 1000);
}

INSTANTIATE_TEST_SUITE_P(Isa, RowsOnEveryIsa, ::testing::ValuesIn(cpu::kAllPaths),
                         [](const auto& info) { return IsaName(info.param); });

// The table follows the path list: every path its own rows, and the active path runs here.
TEST(MathRowsTable, EveryPathHasItsOwnRows) {
  EXPECT_TRUE(cpu::Supported(cpu::Path::Baseline));
  EXPECT_TRUE(cpu::Supported(cpu::Active()));
  for (int a = 0; a < cpu::kPathCount; ++a) {
    for (int b = a + 1; b < cpu::kPathCount; ++b) {
      EXPECT_NE(kelvane::testing::kMathRows[a].powfWhere, kelvane::testing::kMathRows[b].powfWhere)
          << a << " " << b;
      EXPECT_NE(kelvane::testing::kMathRows[a].atan2fWhere,
                kelvane::testing::kMathRows[b].atan2fWhere)
          << a << b;
    }
  }
}

}  // namespace
}  // namespace kelvane::simd

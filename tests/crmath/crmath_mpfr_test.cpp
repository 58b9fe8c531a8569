// The correctly rounded functions against MPFR on a fixed-seed sample of about a second: the
// whole float range, and the values a render gives them (levels bases with the exponents of
// common gammas, the hue axes of 8-bit colours, derived angles). The exhaustive and 10^9-pair
// runs are crmath_soak's.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/crmath/crmath.h"
#include "tests/crmath/mpfr_reference.h"
#include "tests/simd/chroma_pairs.h"

namespace kelvane::crmath {
namespace {

using simd::testing::ChromaHuePair;
using simd::testing::SplitMix64;
using testing::FloatReference;
using testing::SameFloat;

// Counts differences, showing the first few.
struct Mismatches {
  int count = 0;
  void Check(const char* what, float a, float b, float got, float want) {
    if (SameFloat(got, want)) return;
    if (++count <= 5)
      ADD_FAILURE() << what << "(" << std::hexfloat << a << ", " << b << ") = " << want << ", got "
                    << got;
  }
};

TEST(CrmathAgainstMpfr, PowfOverTheWholeRange) {
  FloatReference ref;
  SplitMix64 rng{21};
  Mismatches m;
  for (int i = 0; i < 60000; ++i) {
    const float x = rng.AnyBits(), y = rng.AnyBits();
    m.Check("powf", x, y, Powf(x, y), ref.Pow(x, y));
    // Bases near 1 with large exponents, and exponents that give results in range.
    const float xn = rng.Uniform(0.5f, 2.0f), yn = rng.Uniform(-300.0f, 300.0f);
    m.Check("powf", xn, yn, Powf(xn, yn), ref.Pow(xn, yn));
    // Short dyadic bases and exponents: where exact and halfway results live.
    const float xd = static_cast<float>(rng.Next() % 8192) * 0x1p-10f;
    const float yd = static_cast<float>(static_cast<int>(rng.Next() % 64) - 32) * 0.125f;
    m.Check("powf", xd, yd, Powf(xd, yd), ref.Pow(xd, yd));
  }
  EXPECT_EQ(m.count, 0);
}

TEST(CrmathAgainstMpfr, PowfOnLevelsBasesForGammaExponents) {
  FloatReference ref;
  SplitMix64 rng{22};
  Mismatches m;
  for (float gamma : {0.1f, 0.5f, 0.9f, 1.1f, 1.8f, 2.2f, 9.97f}) {
    const float e = 1.0f / gamma;
    for (int i = 0; i < 20000; ++i) {
      const float x = rng.Uniform(-0.1f, 1.5f);
      m.Check("powf", x, e, Powf(x, e), ref.Pow(x, e));
    }
  }
  EXPECT_EQ(m.count, 0);
}

TEST(CrmathAgainstMpfr, Atan2fOverTheWholeRangeAndOnColourHues) {
  FloatReference ref;
  SplitMix64 rng{23};
  Mismatches m;
  for (int i = 0; i < 150000; ++i) {
    const float y = rng.AnyBits(), x = rng.AnyBits();
    m.Check("atan2f", y, x, Atan2f(y, x), ref.Atan2(y, x));
    const auto pair =
        ChromaHuePair(static_cast<int>(rng.Next() % 256), static_cast<int>(rng.Next() % 256),
                      static_cast<int>(rng.Next() % 256));
    m.Check("atan2f", pair.y, pair.x, Atan2f(pair.y, pair.x), ref.Atan2(pair.y, pair.x));
    // Tiny ratios, where subnormal and halfway results are.
    const float ys = std::bit_cast<float>(static_cast<std::uint32_t>(rng.Next() % 0x01000000u));
    const float xs = rng.Uniform(0.5f, 4.0f);
    m.Check("atan2f", ys, xs, Atan2f(ys, xs), ref.Atan2(ys, xs));
  }
  EXPECT_EQ(m.count, 0);
}

TEST(CrmathAgainstMpfr, SinfAndCosf) {
  FloatReference ref;
  SplitMix64 rng{24};
  Mismatches m;
  for (int i = 0; i < 40000; ++i) {
    for (const float x : {rng.AnyBits(), rng.Uniform(-7.0f, 7.0f), rng.Uniform(-400.0f, 400.0f)}) {
      m.Check("sinf", x, 0.0f, Sinf(x), ref.Sin(x));
      m.Check("cosf", x, 0.0f, Cosf(x), ref.Cos(x));
    }
  }
  EXPECT_EQ(m.count, 0);
}

// Every ratio an 8-bit gray pick can give ((luma - black) / (white - black)), the positive
// floats, subnormals included, and values near 1, where ln x is smallest.
TEST(CrmathAgainstMpfr, LogfOnPickRatiosAndTheWholeRange) {
  FloatReference ref;
  Mismatches m;
  for (int span = 1; span <= 255; ++span) {
    for (int above = 1; above < span; ++above) {
      const float x = static_cast<float>(above) / static_cast<float>(span);
      m.Check("logf", x, 0.0f, Logf(x), ref.Log(x));
    }
  }
  SplitMix64 rng{25};
  for (int i = 0; i < 100000; ++i) {
    const float any =
        std::bit_cast<float>(std::bit_cast<std::uint32_t>(rng.AnyBits()) & 0x7fffffffu);
    const float nearOne =
        std::bit_cast<float>(0x3f800000u + static_cast<std::uint32_t>(i) - 50000u);
    for (const float x : {any, nearOne}) m.Check("logf", x, 0.0f, Logf(x), ref.Log(x));
  }
  EXPECT_EQ(m.count, 0);
}

}  // namespace
}  // namespace kelvane::crmath

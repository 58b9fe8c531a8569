// The row functions must give exactly the C run-time's atan2f / powf, bit for bit, on every
// input; on x86-64 glibc with AVX2 they run the vector kernels, which these tests also call
// directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/simd/cpu_features.h"
#include "engine/simd/simd_math.h"
#include "tests/simd/chroma_pairs.h"
#if KELVANE_SIMD_AVX2_KERNELS
#include "engine/simd/atan2f_avx2.h"
#include "engine/simd/powf_avx2.h"
#include <xmmintrin.h>
#endif

namespace kelvane::simd {
namespace {

using testing::ChromaHuePair;
using testing::SplitMix64;

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();
constexpr float kFloatMin = std::numeric_limits<float>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// Runs the row function over y/x and counts elements differing from atan2f in any bit.
int CountAtan2fMismatches(const std::vector<float>& y, const std::vector<float>& x) {
  std::vector<float> out(y.size());
  Atan2fRow(y.data(), x.data(), out.data(), static_cast<int>(y.size()));
  int mismatches = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const float expected = atan2f(y[i], x[i]);
    if (Bits(out[i]) != Bits(expected)) {
      if (++mismatches <= 5)
        ADD_FAILURE() << "atan2f(" << y[i] << ", " << x[i] << ") = " << expected << ", row gave "
                      << out[i];
    }
  }
  return mismatches;
}

int CountPowfMismatches(const std::vector<float>& base, float exponent) {
  std::vector<float> out(base.size());
  PowfRow(base.data(), exponent, out.data(), static_cast<int>(base.size()));
  int mismatches = 0;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const float expected = powf(base[i], exponent);
    if (Bits(out[i]) != Bits(expected)) {
      if (++mismatches <= 5)
        ADD_FAILURE() << "powf(" << base[i] << ", " << exponent << ") = " << expected
                      << ", row gave " << out[i];
    }
  }
  return mismatches;
}

TEST(SimdMath, KernelsAreUsedOnlyWhereTheyReproduceTheRunTime) {
#if KELVANE_SIMD_AVX2_KERNELS
  EXPECT_EQ(SimdMathAvailable(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
#else
  EXPECT_FALSE(SimdMathAvailable());
#endif
}

TEST(SimdMathAtan2f, EveryEightBitColourHue) {
  std::vector<float> y(1 << 16), x(1 << 16);
  int mismatches = 0;
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const auto pair = ChromaHuePair(r, g, b);
        y[g * 256 + b] = pair.y;
        x[g * 256 + b] = pair.x;
      }
    }
    mismatches += CountAtan2fMismatches(y, x);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SimdMathAtan2f, SpecialValuesInEveryCombination) {
  const float values[] = {0.0f,  -0.0f,       1.0f,        -1.0f,      kInf,       -kInf,
                          kNaN,  -kNaN,       kDenormMin,  -kDenormMin, kFloatMin, -kFloatMin,
                          kFloatMax, -kFloatMax, 0x1p-20f, 0x1p20f,    0x1p-21f,   0x1p21f,
                          0x1p-30f,  0x1p30f,  0x1p-61f,   0x1p61f,    0.4375f,    0.6875f,
                          1.1875f,   2.4375f,  0x1.fffffep-2f, 3.0f,   -7.5f,      1e-40f,
                          0x1.2p-132f, -0x1.5p-140f, 0x1.9d3024p-107f};  // subnormal ratios past 2^25
  std::vector<float> y, x;
  for (float a : values) {
    for (float b : values) {
      y.push_back(a);
      x.push_back(b);
    }
  }
  EXPECT_EQ(CountAtan2fMismatches(y, x), 0);
}

// Ratios around the reduction breakpoints, and arbitrary bit patterns over every exponent.
TEST(SimdMathAtan2f, RandomPairs) {
  SplitMix64 rng{20261222};
  constexpr int kCount = 1 << 21;
  std::vector<float> y(kCount), x(kCount);
  for (int i = 0; i < kCount; ++i) {
    switch (i % 3) {
      case 0:
        y[i] = rng.Uniform(-3.0f, 3.0f);
        x[i] = rng.Uniform(-3.0f, 3.0f);
        break;
      case 1:
        y[i] = rng.AnyBits();
        x[i] = rng.AnyBits();
        break;
      default:  // exponents within a few of each other, so most reach the vector lanes
        x[i] = rng.AnyBits();
        y[i] = std::ldexp(x[i], static_cast<int>(rng.Next() % 48) - 24) * rng.Uniform(-2.0f, 2.0f);
        break;
    }
  }
  EXPECT_EQ(CountAtan2fMismatches(y, x), 0);
}

// The exponents 1 / gamma the levels use, and bases over the levels' domain.
TEST(SimdMathPowf, LevelsDomain) {
  std::vector<float> exponents = {1.0f, 2.0f, 0.5f, 1.0f / 9.97f, 10.0f, 1.0f / 0.1f};
  for (float gamma = 0.1f; gamma < 9.97f; gamma += 0.173f) exponents.push_back(1.0f / gamma);
  SplitMix64 rng{4};
  std::vector<float> base(1 << 17);
  int mismatches = 0;
  for (float exponent : exponents) {
    for (float& b : base) b = rng.Uniform(-0.1f, 1.5f);
    mismatches += CountPowfMismatches(base, exponent);
  }
  EXPECT_EQ(mismatches, 0);
}

// Every 8-bit and 16-bit level, as a base of its own.
TEST(SimdMathPowf, EveryIntegerLevel) {
  std::vector<float> levels8, levels16;
  for (int v = 0; v < 256; ++v) levels8.push_back(static_cast<float>(v) / 255.0f);
  for (int v = 0; v < 65536; ++v) levels16.push_back(static_cast<float>(v) / 65535.0f);
  int mismatches = 0;
  for (float gamma = 0.1f; gamma < 9.97f; gamma += 0.0997f) {
    mismatches += CountPowfMismatches(levels8, 1.0f / gamma);
    mismatches += CountPowfMismatches(levels16, 1.0f / gamma);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SimdMathPowf, SpecialBasesAndExponents) {
  const std::vector<float> bases = {0.0f,  -0.0f,     1.0f,      -1.0f,     kInf,       -kInf,
                                    kNaN,  kDenormMin, -kDenormMin, kFloatMin, kFloatMax, 0.5f,
                                    -0.5f, -0.1f,     2.0f,      1e-30f,    1e30f,      4097.0f / 4096.0f,
                                    0.25f, 1.5f,      -1.5f,     0x1p-140f, 0.999999f,  1.000001f};
  const float exponents[] = {0.0f, -0.0f, 1.0f,  -1.0f, 2.0f, 3.0f,  -2.0f, 0.5f, 0.1003f, 10.0f,
                             kInf, -kInf, kNaN, 127.0f, -150.0f, 1e-10f, 1e10f, 0.3333333f};
  for (float exponent : exponents) EXPECT_EQ(CountPowfMismatches(bases, exponent), 0) << exponent;
}

// Large exponents on bases near 1, where glibc's own result strays furthest from the exact one.
TEST(SimdMathPowf, LargeExponentsNearOne) {
  SplitMix64 rng{5};
  std::vector<float> base(1 << 12);
  int mismatches = 0;
  const float exponents[] = {-1870.4622f, 1673.959f, 1791.3651f, -16796.082f, 64.0f, -64.0f,
                             63.99f, 65.0f, 200.0f, -500.0f};
  for (float exponent : exponents) {
    for (float& b : base) b = rng.Uniform(0.95f, 1.05f);
    mismatches += CountPowfMismatches(base, exponent);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SimdMathPowf, RandomBasesAndExponentsOverEveryRange) {
  SplitMix64 rng{77};
  std::vector<float> base(1 << 12);
  int mismatches = 0;
  for (int round = 0; round < 256; ++round) {
    const float exponent = round % 2 ? rng.Uniform(-12.0f, 12.0f) : rng.AnyBits();
    for (float& b : base) b = round % 4 < 2 ? rng.AnyBits() : std::fabs(rng.AnyBits());
    mismatches += CountPowfMismatches(base, exponent);
  }
  EXPECT_EQ(mismatches, 0);
}

// Every row length through two vectors, writing in place: no element lost, none written past n.
TEST(SimdMath, ShortRowsInPlace) {
  for (int n = 0; n <= 17; ++n) {
    std::vector<float> values(n + 1), hueX(n + 1, 0.75f);
    for (int i = 0; i <= n; ++i) values[i] = 0.05f + 0.1f * static_cast<float>(i);
    const float sentinel = -123.0f;
    values[n] = sentinel;

    std::vector<float> powed = values;
    PowfRow(powed.data(), 1.0f / 2.2f, powed.data(), n);
    std::vector<float> angles = values;
    Atan2fRow(angles.data(), hueX.data(), angles.data(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Bits(powed[i]), Bits(powf(values[i], 1.0f / 2.2f))) << n << " " << i;
      EXPECT_EQ(Bits(angles[i]), Bits(atan2f(values[i], 0.75f))) << n << " " << i;
    }
    EXPECT_EQ(powed[n], sentinel);
    EXPECT_EQ(angles[n], sentinel);
  }
}

// The masked rows: the run-time's result at every wanted element, whatever the pattern of
// wanted elements (none, runs, single lanes, tails), with special values among the inputs,
// and nothing written past the row.
TEST(SimdMath, MaskedRowsGiveTheRunTimesResultsWhereWanted) {
  const float specials[] = {0.0f, -0.0f, kDenormMin, kInf, -kInf, kNaN, 1.0f, -0.25f, kFloatMax};
  SplitMix64 random{99};
  for (int n : {0, 1, 5, 8, 9, 16, 23, 64, 67}) {
    for (int pattern = 0; pattern < 6; ++pattern) {
      std::vector<float> y(n), x(n);
      std::unique_ptr<bool[]> wanted(new bool[n + 1]);
      for (int i = 0; i < n; ++i) {
        y[i] = random.Uniform(-1.0f, 1.0f);
        x[i] = i % 11 == 3 ? specials[i % 9] : random.Uniform(-1.0f, 1.0f);
        if (i % 13 == 5) y[i] = specials[(i / 13) % 9];
        const bool choice[] = {false, true, i % 2 == 0, (i / 8) % 2 == 1, i == n - 1,
                               random.Uniform(0.0f, 1.0f) < 0.3f};
        wanted[i] = choice[pattern];
      }
      const float sentinel = -123.0f;
      std::vector<float> angles(n + 1, sentinel), powed(n + 1, sentinel);
      Atan2fRowWhere(y.data(), x.data(), wanted.get(), angles.data(), n);
      PowfRowWhere(x.data(), 0.8f, wanted.get(), powed.data(), n);
      for (int i = 0; i < n; ++i) {
        if (!wanted[i]) continue;
        EXPECT_EQ(Bits(angles[i]), Bits(atan2f(y[i], x[i]))) << n << " " << pattern << " " << i;
        EXPECT_EQ(Bits(powed[i]), Bits(powf(x[i], 0.8f))) << n << " " << pattern << " " << i;
      }
      EXPECT_EQ(angles[n], sentinel);
      EXPECT_EQ(powed[n], sentinel);
    }
  }
}

#if KELVANE_SIMD_AVX2_KERNELS
// A host that flushes subnormals or rounds otherwise still gets the run-time's own results.
TEST(SimdMath, NonDefaultFloatModesGiveTheRunTimesResults) {
  const unsigned saved = _mm_getcsr();
  const unsigned modes[] = {0x8040u /* FTZ and DAZ */, 0x6000u /* toward zero */,
                            0x2000u /* downward */};
  std::vector<float> y, x, base;
  SplitMix64 rng{8};
  for (int i = 0; i < 4096; ++i) {
    y.push_back(i % 3 ? rng.Uniform(-1.0f, 1.0f) : std::ldexp(rng.Uniform(-1.0f, 1.0f), -130));
    x.push_back(rng.Uniform(-1.0f, 1.0f));
    base.push_back(i % 3 ? rng.Uniform(0.0f, 1.5f) : std::ldexp(rng.Uniform(0.0f, 1.0f), -128));
  }
  for (unsigned mode : modes) {
    _mm_setcsr((saved & ~0xe040u) | mode);
    const int atanMismatches = CountAtan2fMismatches(y, x);
    const int powMismatches = CountPowfMismatches(base, 1.0f / 2.2f);
    _mm_setcsr(saved);
    EXPECT_EQ(atanMismatches, 0) << std::hex << mode;
    EXPECT_EQ(powMismatches, 0) << std::hex << mode;
  }
}

// The kernels take the ordinary values themselves: a kernel that sent everything to the run-time
// would pass every comparison above.
TEST(SimdMathKernels, OrdinaryValuesStayInTheVectorLanes) {
  if (!CpuHasAvx2Fma()) GTEST_SKIP() << "no AVX2 and FMA";
  std::vector<float> y, x, base;
  for (int i = 0; i < 4096; ++i) {
    const auto pair = ChromaHuePair(i % 256, (i * 7) % 256, (i * 13 + 1) % 256);
    if (pair.y == 0.0f || pair.x == 0.0f) continue;
    y.push_back(pair.y);
    x.push_back(pair.x);
    base.push_back(static_cast<float>(i + 1) / 4097.0f);
  }
  std::vector<float> out(y.size());
  const int n = static_cast<int>(y.size());
  EXPECT_LT(Atan2fRowAvx2(y.data(), x.data(), out.data(), n), n / 100);
  EXPECT_LT(PowfRowAvx2(base.data(), 1.0f / 2.2f, out.data(), n), n / 10);
}
#endif

}  // namespace
}  // namespace kelvane::simd

/*
 * Pins the colour conversions, the hue circle and the soft-edged windows of the key to known
 * values. The tests go from single steps to the whole: conversion to luma and chroma, hue and
 * saturation, the core test, the two ramps, and finally the score of a complete window. Most are
 * tables of inputs and expected results, and they share no state, so they can run in any order.
 * Two themes recur: hue is a circle on which 0 and 1 are the same place, while other axes are
 * straight, and NaN must have a defined result.
 */
#include "engine/colour_helpers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Luma is cut, not rounded: grey 128 gives 0.859 * 128 + 16 = 125.95 and is expected as 125.
// Chroma is centred on 0 rather than 128, so the three greys expect 0 for both differences.
TEST(RgbToYCbCr8, TruncatesStudioRangeValues) {
  struct Case {
    int r, g, b, y, cb, cr;
  } cases[] = {
      {0, 0, 0, 16, 0, 0},        {255, 255, 255, 235, 0, 0}, {255, 0, 0, 81, -38, 111},
      {0, 255, 0, 144, -75, -94}, {0, 0, 255, 40, 111, -19},  {128, 128, 128, 125, 0, 0},
  };
  for (const Case& c : cases) {
    const YCbCr8 out = RgbToYCbCr8(c.r, c.g, c.b);
    EXPECT_EQ(out.y, c.y) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(out.cb, c.cb) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(out.cr, c.cr) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(RgbToYCbCr8, StaysInRangeForEveryColourOfAGrid) {
  // Steps of 15 land exactly on 255, so each channel takes 18 values including both ends, 5832
  // colours in all. Only luma is compared.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        const YCbCr8 out = RgbToYCbCr8(r, g, b);
        const double y = 0.257 * r + 0.504 * g + 0.098 * b + 16.0;
        EXPECT_EQ(out.y, static_cast<int>(y));
      }
    }
  }
}

// The ends are not symmetrical: 1 stays 1 and 2 becomes 0, while -1 and -2 both become 1. All
// inputs are multiples of a quarter, which floats hold exactly, so exact comparison is fair.
TEST(WrapUnit, WrapsIntoTheUnitInterval) {
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f},  {1.0f, 1.0f},  {1.25f, 0.25f}, {2.0f, 0.0f},  {-0.25f, 0.75f},
               {-1.0f, 1.0f}, {-2.0f, 1.0f}, {0.0f, 0.0f},   {3.75f, 0.75f}};
  for (const Case& c : cases) EXPECT_EQ(WrapUnit(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(WrapUnit(kNaN)));
}

TEST(ChromaHue, PlacesPrimariesAroundTheWheel) {
  // BT.601 full-range chroma of each colour, hue in turns.
  struct Case {
    float r, g, b, hue;
  } cases[] = {
      {1, 1, 0, 0.173f}, {0, 1, 0, 0.342f}, {0, 1, 1, 0.5f}, {0, 0, 1, 0.673f}, {1, 0, 1, 0.842f}};
  for (const Case& c : cases) {
    // Yellow, for example, has y = 0.886, which gives u = -0.5 and v = 0.081, and its hue is 0.173
    // of a turn.
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    const float u = (c.b - y) / 1.772f;
    const float v = (c.r - y) / 1.402f;
    EXPECT_NEAR(ChromaHue(u, v), c.hue, 0.002f) << c.r << c.g << c.b;
  }
  const float redU = (0.0f - 0.299f) / 1.772f;
  const float redV = (1.0f - 0.299f) / 1.402f;
  const float red = ChromaHue(redU, redV);
  // Red sits on the wrap point, so rounding may put it at either end of the circle and both are
  // accepted.
  EXPECT_TRUE(red < 0.001f || red > 0.999f) << red;
}

TEST(ChromaHue, NeutralIsZeroAndScalingKeepsTheHue) {
  // Zero chroma has no angle, so its hue is fixed by convention. The four pairs below cover the
  // four quadrants.
  EXPECT_EQ(ChromaHue(0.0f, 0.0f), 0.0f);
  const float pairs[][2] = {{0.1f, 0.2f}, {-0.3f, 0.05f}, {-0.2f, -0.2f}, {0.4f, -0.1f}};
  for (const auto& p : pairs) {
    EXPECT_NEAR(ChromaHue(p[0], p[1]), ChromaHue(p[0] * 2.0f, p[1] * 2.0f), 1e-6f);
    EXPECT_NEAR(ChromaHue(p[0], p[1]), ChromaHue(p[0] * 0.5f, p[1] * 0.5f), 1e-6f);
  }
}

// Saturation is the chroma length times the square root of 2: (0.5, 0) gives 0.7071, the corner
// (0.5, 0.5) gives exactly 1, and (0.6, 0.6) would give 1.2 and is clamped. Luma is clamped to
// 0..1 as well, but NaN passes through.
TEST(ChromaToHueSatLuma, ScalesSaturationAndClamps) {
  const HueSatLuma corner = ChromaToHueSatLuma(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(corner.saturation, 1.0f);
  EXPECT_EQ(corner.luma, 0.5f);
  EXPECT_NEAR(ChromaToHueSatLuma(0.5f, 0.5f, 0.0f).saturation, 0.70710677f, 1e-6f);
  EXPECT_EQ(ChromaToHueSatLuma(1.2f, 0.0f, 0.0f).luma, 1.0f);
  EXPECT_EQ(ChromaToHueSatLuma(-0.2f, 0.0f, 0.0f).luma, 0.0f);
  EXPECT_EQ(ChromaToHueSatLuma(0.3f, 0.6f, 0.6f).saturation, 1.0f);
  EXPECT_TRUE(std::isnan(ChromaToHueSatLuma(kNaN, 0.0f, 0.0f).luma));
}

TEST(InCoreRange, TestsTheForwardPathInclusively) {
  struct Case {
    float lo, hi, x, result;
  } cases[] = {
      {0.9f, 0.1f, 0.95f, 1}, {0.9f, 0.1f, 0.05f, 1}, {0.9f, 0.1f, 0.5f, 0}, {0.3f, 0.3f, 0.3f, 1},
      {0.3f, 0.3f, 0.31f, 0}, {0.3f, 0.3f, 0.29f, 0}, {0.2f, 0.4f, 0.2f, 1}, {0.2f, 0.4f, 0.4f, 1},
      {0.2f, 0.4f, 0.41f, 0}, {0.2f, 0.4f, kNaN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InCoreRange(c.lo, c.hi, 1.0f, c.x), c.result) << c.lo << " " << c.hi << " " << c.x;
  }
  for (float x = 0.0f; x <= 1.0f; x += 0.0625f) {
    // A start a hair above the end is the opposite of equal ends: the path goes nearly all the way
    // round, and every sampled value counts as inside.
    EXPECT_EQ(InCoreRange(0.3000005f, 0.3f, 1.0f, x), 1.0f) << x;  // full-circle tolerance
  }
}

// The arguments are the core edge, the outer soft edge, the period, the value and whether the axis
// is straight. Rising from 0.2 to 0.3, the value 0.25 scores 0.05 / 0.1 = 0.5; falling from 0.7 to
// 0.9, 0.75 scores 0.15 / 0.2 = 0.75. At the core edge itself the rising ramp gives 0 but the
// falling one 1.
TEST(Ramps, RiseAndFallLinearlyWithoutDividingByZero) {
  EXPECT_NEAR(RampUp(0.3f, 0.2f, 1.0f, 0.25f, true), 0.5f, 1e-6f);
  EXPECT_EQ(RampUp(0.3f, 0.2f, 1.0f, 0.3f, true), 0.0f);  // the core itself is not the ramp's
  EXPECT_EQ(RampUp(0.3f, 0.2f, 1.0f, 0.1f, true), 0.0f);
  // With no softness both edges coincide and the width to divide by is 0. The result must be a
  // plain 0, also for values outside 0..1.
  for (float x = -0.5f; x <= 1.5f; x += 0.125f) {
    EXPECT_EQ(RampUp(0.3f, 0.3f, 1.0f, x, true), 0.0f) << x;
    EXPECT_EQ(RampDown(0.3f, 0.3f, 1.0f, x, true), 0.0f) << x;
  }
  EXPECT_NEAR(RampDown(0.7f, 0.9f, 1.0f, 0.75f, true), 0.75f, 1e-6f);
  EXPECT_EQ(RampDown(0.7f, 0.9f, 1.0f, 0.9f, true), 0.0f);
  EXPECT_EQ(RampDown(0.7f, 0.9f, 1.0f, 0.7f, true), 1.0f);
}

TEST(Ramps, StraightAxisNeverFoldsAcrossItsEnds) {
  // Soft start below 0: a value below 0 must not count on the rising edge.
  EXPECT_EQ(RampUp(0.1f, -0.2f, 1.0f, -0.1f, true), 0.0f);
  EXPECT_GT(RampUp(0.1f, -0.2f, 1.0f, -0.1f, false), 0.0f);
  // Soft end above 1: a value above 1 must not count on the falling edge.
  EXPECT_EQ(RampDown(0.9f, 1.2f, 1.0f, 1.1f, true), 0.0f);
  EXPECT_GT(RampDown(0.9f, 1.2f, 1.0f, 1.1f, false), 0.0f);
}

TEST(RangeMembership, ZeroOnAStraightAxisDoesNotFoldOntoItsFarEnd) {
  struct Case {
    const char* what;
    float a, b, c, d, x;
    float straight, circular;  // the score on a straight and on a circular axis
  } cases[] = {
      {"core 0.1 to 1, x at 0", 0.1f, 0.1f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
      {"core 0.1 to 1, x at 1", 0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
      {"falling edge 0.95 to 1.05, x at 0", 0.95f, 0.95f, 0.95f, 1.05f, 0.0f, 0.0f, 0.5f},
      {"falling edge 0.9 to 1.1, x at 1", 0.9f, 0.9f, 0.9f, 1.1f, 1.0f, 0.5f, 0.5f},
      // A core whose start lies above its end still runs across the ends of a straight axis.
      {"core 0.6 across the ends to 0.4, x at 0", 0.6f, 0.6f, 0.4f, 0.4f, 0.0f, 1.0f, 1.0f},
      {"core 0.6 across the ends to 0.4, x at 0.5", 0.6f, 0.6f, 0.4f, 0.4f, 0.5f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RangeMembership(c.a, c.b, c.c, c.d, 1.0f, c.x, true), c.straight, 1e-5f) << c.what;
    EXPECT_NEAR(RangeMembership(c.a, c.b, c.c, c.d, 1.0f, c.x, false), c.circular, 1e-5f) << c.what;
  }
}

// The four corners are soft start, core start, core end and soft end. In the circular rows the
// rising edge ends at the wrap point: from 0.95 up to 1, the value 0.975 scores 0.025 / 0.05 =
// 0.5.
TEST(RangeMembership, StraightAndCircularTrapezoids) {
  struct Case {
    float a, b, c, d, x;
    bool nonCyclic;
    float result;
  } cases[] = {
      {0.1f, 0.2f, 0.4f, 0.5f, 0.05f, true, 0.0f},   {0.1f, 0.2f, 0.4f, 0.5f, 0.15f, true, 0.5f},
      {0.1f, 0.2f, 0.4f, 0.5f, 0.3f, true, 1.0f},    {0.1f, 0.2f, 0.4f, 0.5f, 0.45f, true, 0.5f},
      {0.1f, 0.2f, 0.4f, 0.5f, 0.6f, true, 0.0f},    {0.95f, 0.0f, 0.1f, 0.2f, 0.975f, false, 0.5f},
      {0.95f, 0.0f, 0.1f, 0.2f, 0.15f, false, 0.5f}, {0.95f, 0.0f, 0.1f, 0.2f, 0.5f, false, 0.0f},
      {0.1f, 0.2f, 0.4f, 0.5f, kNaN, true, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RangeMembership(c.a, c.b, c.c, c.d, 1.0f, c.x, c.nonCyclic), c.result, 1e-5f)
        << c.a << " " << c.b << " " << c.c << " " << c.d << " x=" << c.x;
  }
}

}  // namespace
}  // namespace kelvane

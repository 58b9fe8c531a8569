#include "render/unit_conversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane {
namespace {

constexpr std::int32_t kOneDegree = 65536;

TEST(DegreesToRadians, RoundsToFloatAfterEachStep) {
  struct Case {
    std::int32_t fixed;
    float expected;
  };
  const Case cases[] = {
      {90 * kOneDegree, 1.5707964f},
      {-90 * kOneDegree, -1.5707964f},
      {0, 0.0f},
      {180 * kOneDegree, 3.1415927f},
      {540 * kOneDegree, 9.424778f},
      // 256.0000153 degrees: rounding the degrees to float first changes the result.
      {16777217, 4.468042850494385f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DegreesToRadians(c.fixed), c.expected) << c.fixed;
  }
}

TEST(HuePercentToTurns, ShiftsByHalfATurnAndWrapsOnce) {
  struct Case {
    float value;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0.5f},   {100.0f, 0.5f}, {50.0f, 0.0f},   {25.0f, 0.75f}, {75.0f, 0.25f},
      {20.0f, 0.7f},  {80.0f, 0.3f},  {-60.0f, -0.1f},  // one wrap only: still below 0
      {250.0f, 2.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(HuePercentToTurns(c.value, 100.0f, 0.5f), c.expected) << c.value;
  }
}

TEST(HueCoversCircle, NeedsEqualEndsAndARisingRawRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float rawStart, rawEnd;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0.0f, 100.0f, 1},  // the defaults: both ends at 0.5
      {100.0f, 0.0f, 0},  // same point, but the end lies below the start
      {50.0f, 50.0f, 0},  // a single point, not the circle
      {20.0f, 80.0f, 0},  // an arc across the wrap point
      {nan, 100.0f, 0},  {0.0f, nan, 0},
  };
  for (const Case& c : cases) {
    const float start = HuePercentToTurns(c.rawStart, 100.0f, 0.5f);
    const float end = HuePercentToTurns(c.rawEnd, 100.0f, 0.5f);
    EXPECT_EQ(HueCoversCircle(start, end, c.rawStart, c.rawEnd), c.expected)
        << c.rawStart << " " << c.rawEnd;
  }
}

}  // namespace
}  // namespace kelvane

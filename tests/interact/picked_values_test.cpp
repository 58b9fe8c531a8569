// The numbers the pickers derive from a picked colour.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "engine/colour_helpers.h"
#include "interact/picked_values.h"

namespace kelvane {
namespace {

TEST(BalanceFromChroma, NeutralAndPureRed) {
  const BalanceWheelValue neutral = BalanceFromChroma(0, 0);
  EXPECT_EQ(neutral.magnitude, 0.0f);
  EXPECT_EQ(neutral.fixedAngle, 35389440);  // 540 degrees

  const YCbCr8 red = RgbToYCbCr8(255, 0, 0);
  const BalanceWheelValue wheel = BalanceFromChroma(red.cb, red.cr);
  EXPECT_NEAR(wheel.magnitude, 117.32, 0.005);
  EXPECT_NEAR(wheel.fixedAngle / 65536.0, 431.102, 0.001);
}

// Every chroma pair lands between 360 and 720 degrees and rounds to the nearest 1/65536. The
// angle is the correctly rounded one (a double angle rounded once), on every build.
TEST(BalanceFromChroma, AngleStaysInItsTurnAndRoundsToNearest) {
  for (int cb = -128; cb <= 127; cb += 5) {
    for (int cr = -128; cr <= 127; cr += 5) {
      const BalanceWheelValue w = BalanceFromChroma(std::int8_t(cb), std::int8_t(cr));
      const float radians = float(std::atan2(double(cr), double(cb)));
      const float degrees = float(double(radians) * 57.29577951308232);
      const float angle = (360.0f - degrees) + 180.0f;
      ASSERT_GE(w.fixedAngle, 360 * 65536) << cb << "," << cr;
      ASSERT_LE(w.fixedAngle, 720 * 65536) << cb << "," << cr;
      ASSERT_LE(std::fabs(w.fixedAngle - double(angle * 65536.0f)), 0.5) << cb << "," << cr;
    }
  }
}

TEST(GrayPickGamma, MapsTheSampleToMidGrey) {
  struct Case {
    int luma;
    double black, white;
    double gamma;
  };
  const Case cases[] = {
      {128, 0, 255, 0.99435},
      {64, 0, 255, 1.99435},            // dark sample: brightened, gamma above 1
      {192, 0, 255, 0.40939},           // light sample: darkened, gamma below 1
      {116, 16, 216, 1.0},              // halfway between the levels
      {116, 16.9, 216.7, 1.0},          // levels count by their truncated integer
      {116, 16 + 256, 216 + 512, 1.0},  // and by its low 8 bits only
  };
  for (const Case& c : cases) {
    const std::optional<double> gamma = GrayPickGamma(std::uint8_t(c.luma), c.black, c.white);
    ASSERT_TRUE(gamma.has_value()) << c.luma;
    EXPECT_NEAR(*gamma, c.gamma, 5e-5) << c.luma << " between " << c.black << " and " << c.white;
    const double ratio = double(c.luma - (int(c.black) & 0xff)) /
                         double((int(c.white) & 0xff) - (int(c.black) & 0xff));
    EXPECT_NEAR(std::pow(ratio, 1.0 / *gamma), 0.5, 1e-6) << c.luma;
  }
}

// The float logarithm is the correctly rounded one (a double logarithm rounded once) for every
// sample and pair of levels, so the gamma is the same on every build.
TEST(GrayPickGamma, UsesTheCorrectlyRoundedLogarithmOfTheRatio) {
  int differing = 0;
  for (int span = 2; span <= 255; ++span) {
    for (int above = 1; above < span; ++above) {
      const float ratio = float(above) / float(span);
      const double want = double(float(std::log(double(ratio)))) / std::log(0.5);
      const std::optional<double> gamma = GrayPickGamma(std::uint8_t(above), 0, span);
      if (!gamma || *gamma != want) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(GrayPickGamma, NoValueUnlessTheSampleLiesStrictlyBetweenTheLevels) {
  struct Case {
    const char* what;
    int luma;
    double black, white;
  };
  const Case cases[] = {
      {"sample at black", 16, 16, 235},
      {"sample below black", 10, 16, 235},
      {"sample at white", 235, 16, 235},
      {"sample above white", 250, 0, 200},
      {"white equal to black", 100, 50, 50},
      {"white equal to black, sample on them", 50, 50, 50},
      {"levels equal in their low 8 bits", 100, 20, 20 + 256},
      {"black not a number", 100, std::nan(""), 255},
      {"white infinite", 100, 0, INFINITY},
      {"black beyond 32 bits", 100, 1e12, 255},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(GrayPickGamma(std::uint8_t(c.luma), c.black, c.white).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace kelvane

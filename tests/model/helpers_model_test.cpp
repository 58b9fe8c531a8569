// The engine's colour helpers and key against the literal model, bit for bit, on random and
// edge inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/colour_helpers.h"
#include "engine/key.h"
#include "tests/model/model_cases.h"
#include "tests/model/model_helpers.h"
#include "tests/model/model_random.h"

namespace kelvane::model {
namespace {

constexpr int kTrials = 20000;

// The context is pasted into the stream without parentheses, so callers may chain several parts
// with <<. On failure both value expressions are evaluated a second time for the message, so they
// must not draw random numbers or have other side effects.
#define EXPECT_SAME_FLOAT(engine, modelValue, context) \
  EXPECT_TRUE(SameFloat(engine, modelValue))           \
      << context << "\n  engine " << Show(engine) << "\n  model  " << Show(modelValue)

std::string Args(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) s += Show(v) + " ";
  return s;
}

// The steps differ per channel: 52 reds, 86 greens and 37 blues give 165464 colours. Red and green
// reach 255, but blue stops at 252.
TEST(HelpersModel, RgbToYCbCr8EveryFifthCode) {
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 3) {
      for (int b = 0; b < 256; b += 7) {
        const YCbCr8 e = RgbToYCbCr8(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
        const Ycc8 m = RgbToYcc8(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
        ASSERT_EQ(e.y, m.y) << r << "," << g << "," << b;
        ASSERT_EQ(e.cb, m.cb) << r << "," << g << "," << b;
        ASSERT_EQ(e.cr, m.cr) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(HelpersModel, WrapUnitHueAndSaturation) {
  Random random(11);
  for (int i = 0; i < kTrials; ++i) {
    // The range of several whole units makes WrapUnit remove more than one period; the same value
    // then serves as the first chroma component.
    const float a = ValueOrEdge(random, -3.0f, 3.0f);
    const float b = ValueOrEdge(random, -0.7f, 0.7f);
    const float c = ValueOrEdge(random, -0.2f, 1.2f);
    EXPECT_SAME_FLOAT(WrapUnit(a), Wrap(a), "WrapUnit " << Args({a}));
    EXPECT_SAME_FLOAT(ChromaHue(a, b), Hue(a, b), "ChromaHue " << Args({a, b}));
    const HueSatLuma e = ChromaToHueSatLuma(c, a, b);
    const Hsl m = ToHsl(c, a, b);
    const std::string args = "ChromaToHueSatLuma " + Args({c, a, b});
    EXPECT_SAME_FLOAT(e.hue, m.hue, args);
    EXPECT_SAME_FLOAT(e.saturation, m.sat, args);
    EXPECT_SAME_FLOAT(e.luma, m.luma, args);
  }
}

TEST(HelpersModel, SoftRangeOnBothAxes) {
  Random random(12);
  // The four window points are drawn independently and not sorted, so soft ends inside the core
  // and cores that end before they start are compared too.
  for (int i = 0; i < 4 * kTrials; ++i) {
    const float a = Position(random, -0.4f, 1.4f), b = Position(random, -0.2f, 1.2f);
    float c = Position(random, -0.2f, 1.2f);
    const float d = Position(random, -0.4f, 1.4f);
    // Places the core end just below its start, on both sides of the gap of about 1e-6 under which
    // InCore counts the sliver between them as core.
    if (random.Chance(5)) c = b - random.Pick<float>({1e-7f, 5e-7f, 9.9e-7f, 1e-6f, 1.1e-6f});
    const bool straight = random.Chance(50);
    // The key only hands over values in [0, 1]; the helpers are checked a little beyond.
    float x = random.Chance(10) ? Position(random, -0.3f, 1.3f) : Position(random, 0.0f, 1.0f);
    // NaN fails every ordered comparison, so the result depends on how each test is written and in
    // what order; engine and model must agree on that as well.
    if (random.Chance(2)) x = random.Pick<float>({std::nanf(""), INFINITY, -INFINITY});
    const std::string args = Args({a, b, c, d, x}) + (straight ? "straight" : "circular");
    EXPECT_SAME_FLOAT(InCoreRange(b, c, 1.0f, x, straight), InCore(b, c, 1.0f, x, straight),
                      "InCoreRange " << args);
    EXPECT_SAME_FLOAT(RampUp(b, a, 1.0f, x, straight), Rise(b, a, 1.0f, x, straight),
                      "RampUp " << args);
    EXPECT_SAME_FLOAT(RampDown(c, d, 1.0f, x, straight), Fall(c, d, 1.0f, x, straight),
                      "RampDown " << args);
    EXPECT_SAME_FLOAT(RangeMembership(a, b, c, d, 1.0f, x, straight),
                      Membership(a, b, c, d, 1.0f, x, straight), "RangeMembership " << args);
  }
}

// 200 random keys with 100 pixels each. The value x goes straight to the single-axis scores, while
// y, u and v take the full route through conversion, the three scores and their mean, so a failure
// in the last check alone points at the conversion or the combination.
TEST(HelpersModel, WindowsAndKeyMembership) {
  Random random(13);
  for (int i = 0; i < 200; ++i) {
    const KeySettings k = RandomKey(random);
    for (int p = 0; p < 100; ++p) {
      const float y = ValueOrEdge(random, -0.1f, 1.1f);
      const float u = random.Uniform(-0.6f, 0.6f);
      const float v = random.Chance(5) ? 0.0f : random.Uniform(-0.6f, 0.6f);
      const float x = Position(random, 0.0f, 1.0f);
      const std::string args = "settings " + std::to_string(i) + " pixel " + Args({y, u, v});
      EXPECT_SAME_FLOAT(HueMembership(x, k), HueScore(x, k), "hue " << Show(x) << args);
      EXPECT_SAME_FLOAT(SaturationMembership(x, k), SatScore(x, k), "sat " << Show(x) << args);
      EXPECT_SAME_FLOAT(LumaMembership(x, k), LumaScore(x, k), "luma " << Show(x) << args);
      EXPECT_SAME_FLOAT(KeyMembership(y, u, v, k), Key(y, u, v, k), "key " << args);
    }
  }
}

}  // namespace
}  // namespace kelvane::model

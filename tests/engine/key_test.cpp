/*
 * Checks how the hue, saturation and luma scores of a pixel combine into one key, and how window
 * edges, the hue wrap and inversion shape each score. Every test starts from FullKey, changes the
 * windows it is about and compares the result with a value worked out by hand. Where a certain hue
 * is needed, ChromaOfHue builds the chroma pair that the key code turns back into that hue. Scores
 * that must be 0 or 1 are compared exactly, while soft edges get a small tolerance.
 */
#include "engine/key.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/colour_helpers.h"
#include "key_fixtures.h"

namespace kelvane {
namespace {

using testing::FullKey;

// Chroma pair with the given hue (turns) and chroma length, built by inverting the hue rotation.
struct Chroma {
  float u, v;
};
// The rotation matrix is symmetric and c squared plus s squared is 1, so it is its own inverse and
// the same coefficients serve both ways. The work is done in double and rounded once at the end.
Chroma ChromaOfHue(double hue, double length) {
  const double angle = hue * 2.0 * 3.14159265358979323846;
  const double y = std::sin(angle) * length;
  const double x = std::cos(angle) * length;
  // y = -c u - s v, x = -s u + c v with c, s the rotation constants; solve for u, v.
  const double c = 0.9475003;
  const double s = 0.31975487;
  return {static_cast<float>(-c * y - s * x), static_cast<float>(-s * y + c * x)};
}

TEST(KeyMembership, FullWindowsSelectEveryPixel) {
  const KeySettings key = FullKey();
  // Each sample is luma, U, V, the argument order of KeyMembership.
  const float samples[][3] = {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.3f, -0.2f}, {0.2f, -0.5f, 0.5f}};
  for (const auto& p : samples) EXPECT_EQ(KeyMembership(p[0], p[1], p[2], key), 1.0f);

  KeySettings inverted = key;
  inverted.invert = 1;
  for (const auto& p : samples) EXPECT_EQ(KeyMembership(p[0], p[1], p[2], inverted), 0.0f);
}

TEST(KeyMembership, NeutralChromaHasTheHueOfRed) {
  KeySettings key = FullKey();
  key.hueAll = 0;
  // A start above the end makes the window run through the wrap, from 0.9 up to 1 and on from 0 to
  // 0.1. Zero chroma has hue 0, so it falls inside this window and outside 0.3 to 0.6.
  key.hueStart = 0.9f;
  key.hueEnd = 0.1f;
  EXPECT_EQ(KeyMembership(0.5f, 0.0f, 0.0f, key), 1.0f);
  key.hueStart = 0.3f;
  key.hueEnd = 0.6f;
  EXPECT_EQ(KeyMembership(0.5f, 0.0f, 0.0f, key), 0.0f);
}

TEST(KeyMembership, KeysThatStartAboveZeroLeaveOutGreysAndBlack) {
  KeySettings saturated = FullKey();
  saturated.satStart = 0.1f;  // "saturated colours only", core up to 1
  EXPECT_EQ(KeyMembership(0.5f, 0.0f, 0.0f, saturated), 0.0f);  // pure grey
  EXPECT_EQ(KeyMembership(0.5f, 0.3f, -0.2f, saturated), 1.0f);

  // Hue and saturation still score 1 for black here. The key is 0 all the same, so a single zero
  // score decides the result instead of being averaged in.
  KeySettings bright = FullKey();
  bright.lumaStart = 0.1f;
  EXPECT_EQ(KeyMembership(0.0f, 0.1f, 0.1f, bright), 0.0f);  // pure black
  EXPECT_EQ(KeyMembership(1.0f, 0.1f, 0.1f, bright), 1.0f);  // white stays in
}

TEST(KeyMembership, HueCoreAcrossTheWrap) {
  KeySettings key = FullKey();
  key.hueAll = 0;
  key.hueStart = 0.9f;
  key.hueEnd = 0.1f;
  struct Case {
    double hue;
    float key;
  } cases[] = {{0.95, 1.0f}, {0.05, 1.0f}, {0.5, 0.0f}, {0.2, 0.0f}, {0.8, 0.0f}};
  for (const Case& c : cases) {
    // Any length inside the full saturation window would do; it must only be above zero for the
    // pair to carry a hue.
    const Chroma ch = ChromaOfHue(c.hue, 0.2);
    EXPECT_EQ(KeyMembership(0.5f, ch.u, ch.v, key), c.key) << c.hue;
  }
}

TEST(KeyMembership, SingleHueWindowSelectsOnlyThatHue) {
  KeySettings key = FullKey();
  key.hueAll = 0;
  const Chroma ch = ChromaOfHue(0.3, 0.2);
  // The window has no width, so its ends must be the hue the code itself computes. The literal 0.3
  // could differ from that in the last bits after the trip through float.
  const float hue = ChromaHue(ch.u, ch.v);
  key.hueStart = hue;
  key.hueEnd = hue;
  EXPECT_EQ(KeyMembership(0.5f, ch.u, ch.v, key), 1.0f);
  const Chroma other = ChromaOfHue(0.31, 0.2);
  EXPECT_EQ(KeyMembership(0.5f, other.u, other.v, key), 0.0f);
}

TEST(KeyMembership, SoftEdgeAveragesTheThreeScores) {
  KeySettings key = FullKey();
  key.satStart = 0.2f;
  key.satEnd = 0.6f;
  key.satStartSoftness = 0.1f;
  key.satEndSoftness = 0.1f;
  // Saturation 0.15: chroma length 0.15 x 0.70710677 along U.
  const float u = 0.15f * 0.70710677f;
  // The soft start runs from 0.1 to 0.2, so saturation 0.15 is halfway and scores 0.5. With hue
  // and luma at 1 the mean is 2.5 / 3.
  const float k = KeyMembership(0.5f, u, 0.0f, key);
  EXPECT_NEAR(k, (0.5f + 1.0f + 1.0f) / 3.0f, 1e-5f);
  EXPECT_NEAR(k, 0.8333f, 1e-4f);
}

TEST(KeyMembership, InvertKeepsOnlyPixelsOutsideEveryWindow) {
  KeySettings key = FullKey();
  key.lumaStart = 0.4f;
  key.lumaEnd = 0.6f;
  key.lumaStartSoftness = 0.1f;
  key.lumaEndSoftness = 0.1f;
  key.satStart = 0.0f;
  key.satEnd = 0.5f;
  key.hueAll = 1;
  // Inversion flips the saturation and luma scores before they are combined, while a hue window
  // set to all keeps scoring 1. Otherwise the full hue window would force every inverted key to 0.
  key.invert = 1;
  // Saturation 0.8 lies outside the saturation core and its (zero) soft edge.
  const float u = 0.8f * 0.70710677f;
  EXPECT_EQ(KeyMembership(0.9f, u, 0.0f, key), 1.0f);  // hue 1 + 1 + 1
  EXPECT_EQ(KeyMembership(0.5f, u, 0.0f, key), 0.0f);  // inside the luma core
  // Luma 0.35 is halfway up the soft start from 0.3 to 0.4, so its inverted score is also 0.5.
  EXPECT_NEAR(KeyMembership(0.35f, u, 0.0f, key), (1.0f + 1.0f + 0.5f) / 3.0f, 1e-5f);
  EXPECT_EQ(KeyMembership(0.9f, 0.0f, 0.0f, key), 0.0f);  // grey is in the saturation core
}

TEST(KeyMembership, SoftenAndEdgeThinningChangeNothing) {
  KeySettings key = FullKey();
  key.hueAll = 0;
  key.hueStart = 0.2f;
  key.hueEnd = 0.5f;
  key.hueStartSoftness = 0.1f;
  key.lumaEnd = 0.7f;
  key.lumaEndSoftness = 0.2f;
  KeySettings changed = key;
  // The two settings differ in these fields alone, so any difference in the key below must come
  // from them.
  changed.soften = 55.0f;
  changed.edgeThinning = -12.0f;
  for (double hue = 0.0; hue < 1.0; hue += 0.05) {
    for (float luma = 0.0f; luma <= 1.0f; luma += 0.1f) {
      const Chroma ch = ChromaOfHue(hue, 0.3);
      EXPECT_EQ(KeyMembership(luma, ch.u, ch.v, key), KeyMembership(luma, ch.u, ch.v, changed));
    }
  }
}

TEST(WindowScores, WrapTheHueSoftEnds) {
  KeySettings key = FullKey();
  key.hueAll = 0;
  key.hueStart = 0.0f;
  key.hueStartSoftness = 0.05f;  // soft start wraps to 0.95
  key.hueEnd = 0.1f;
  key.hueEndSoftness = 0.1f;
  // The soft start spans 0.95 to 1, so 0.975 is halfway up. The soft end spans 0.1 to 0.2, which
  // puts 0.15 halfway down.
  EXPECT_NEAR(HueMembership(0.975f, key), 0.5f, 1e-5f);
  EXPECT_NEAR(HueMembership(0.15f, key), 0.5f, 1e-5f);
  EXPECT_EQ(HueMembership(0.5f, key), 0.0f);
  // Each score becomes one minus itself: a half stays a half, the hue outside the window rises to
  // 1, and the full saturation and luma windows drop to 0.
  key.invert = 1;
  EXPECT_NEAR(HueMembership(0.975f, key), 0.5f, 1e-5f);
  EXPECT_EQ(HueMembership(0.5f, key), 1.0f);
  EXPECT_EQ(SaturationMembership(0.5f, key), 0.0f);
  EXPECT_EQ(LumaMembership(0.5f, key), 0.0f);
}

}  // namespace
}  // namespace kelvane

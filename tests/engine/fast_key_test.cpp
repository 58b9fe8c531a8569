// The block key of every processor path against the step-by-step key, and the hue
// approximation its shortcut rests on.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/colour_helpers.h"
#include "engine/fast_key.h"
#include "engine/key.h"
#include "key_block_table.h"
#include "key_fixtures.h"
#include "tests/platform/cpu_paths.h"

namespace kelvane {
namespace {

using testing::kKeyBlock;

// Sweeps 200000 angles at four chroma lengths, from nearly neutral to strongly coloured, and keeps
// the largest distance between the two hues.
TEST(ApproximateHue, StaysFarWithinTheShortcutMargin) {
  float worst = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    const double angle = i * (2.0 * 3.14159265358979323846 / 200000.0);
    for (double length : {1e-6, 0.003, 0.2, 0.7}) {
      const float u = static_cast<float>(std::cos(angle) * length);
      const float v = static_cast<float>(std::sin(angle) * length);
      const float exact = ChromaHue(u, v);
      const float approximate = ApproximateHue(u, v);
      float error = std::fabs(exact - approximate);
      // Hues of 0.999 and 0.001 differ by 0.998 as numbers but by only 0.002 on the circle.
      error = std::fmin(error, 1.0f - error);  // the two ends of the circle are one place
      worst = std::fmax(worst, error);
    }
  }
  // The limit is a twentieth of the margin, so a change to the approximation fails here long
  // before its error could use up the margin.
  EXPECT_LT(worst, kHueShortcutMargin / 20.0f);
}

TEST(ApproximateHue, KeepsTheSideOfTheWrapPoint) {
  // Just below and above red, and the signed zeros, on both sides of the hue axis.
  for (float tiny : {1e-30f, 1e-8f, 1e-5f}) {
    for (float sign : {-1.0f, 1.0f}) {
      const float u = -0.1687f;
      const float v = 0.5f + sign * tiny;
      const float exact = ChromaHue(u, v);
      const float approximate = ApproximateHue(u, v);
      // Only the half of the circle is compared. Next to red the hue jumps between almost 0 and
      // almost 1, so landing on the wrong side would be an error of nearly a full turn, though the
      // circular distance above would hide it.
      EXPECT_EQ(exact > 0.5f, approximate > 0.5f) << tiny << " " << sign;
    }
  }
  EXPECT_EQ(ApproximateHue(0.0f, 0.0f), ChromaHue(0.0f, 0.0f));
}

// Starts and ends are drawn independently and slightly beyond 0..1, so some windows run backwards
// across the ends of an axis. About a quarter of the hue softnesses are exactly 0 for sharp edges,
// a third of the keys are inverted and a fifth take every hue. The order of the draws matters:
// moving one changes every key and pixel after it.
KeySettings RandomKey(std::mt19937& random) {
  std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
  std::uniform_real_distribution<float> soft(0.0f, 0.3f);
  KeySettings key = testing::FullKey();
  key.hueStart = unit(random);
  key.hueEnd = unit(random);
  key.hueStartSoftness = random() % 4 == 0 ? 0.0f : soft(random);
  key.hueEndSoftness = random() % 4 == 0 ? 0.0f : soft(random);
  key.satStart = unit(random);
  key.satEnd = unit(random);
  key.satStartSoftness = soft(random);
  key.satEndSoftness = soft(random);
  key.lumaStart = unit(random);
  key.lumaEnd = unit(random);
  key.lumaStartSoftness = soft(random);
  key.lumaEndSoftness = soft(random);
  key.invert = random() % 3 == 0;
  key.hueAll = random() % 5 == 0;
  return key;
}

TEST(BlockKey, EqualsTheStepByStepKeyBitForBit) {
  // A fixed seed, so a failing pixel comes back on the next run of the same build.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> luma(-0.2f, 1.2f);
  std::uniform_real_distribution<float> chroma(-0.6f, 0.6f);
  std::vector<KeySettings> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(RandomKey(random));
  keys.push_back(testing::FullKey());
  KeySettings wrapCore = testing::FullKey();
  wrapCore.hueAll = 0;
  // Start just above end: the core covers almost the entire circle instead of a single point.
  wrapCore.hueStart = 0.3000005f;
  wrapCore.hueEnd = 0.3f;
  keys.push_back(wrapCore);
  for (cpu::Path path : testing_paths::SupportedPaths()) {
    for (const KeySettings& key : keys) {
      float y[kBlockPixels], u[kBlockPixels], v[kBlockPixels], k[kBlockPixels];
      for (int round = 0; round < 8; ++round) {
        for (int j = 0; j < kBlockPixels; ++j) {
          y[j] = luma(random);
          u[j] = chroma(random);
          v[j] = chroma(random);
          // Every sixteenth pixel is exactly neutral, where hue has no angle, and every
          // twenty-ninth gets a u close to zero.
          if (j % 16 == 0) u[j] = v[j] = 0.0f;
          if (j % 29 == 0) u[j] *= 1e-6f;
        }
        // The last round is cut to 37 pixels. No vector width from 2 to 32 divides 37, so a path
        // working in such groups has leftovers to handle. The count must not exceed kBlockPixels,
        // the size of the arrays.
        const int n = round == 7 ? 37 : kBlockPixels;
        kKeyBlock[static_cast<int>(path)](key, y, u, v, k, n);
        for (int j = 0; j < n; ++j) {
          const float expected = KeyMembership(y[j], u[j], v[j], key);
          // Comparing bytes is stricter than ==: it tells 0 from -0 and accepts a NaN only with
          // the same bits.
          ASSERT_EQ(std::memcmp(&k[j], &expected, 4), 0)
              << cpu::Name(path) << ": pixel " << y[j] << " " << u[j] << " " << v[j] << " key "
              << expected << " vs " << k[j] << " hue window " << key.hueStart << ".." << key.hueEnd;
        }
      }
    }
  }
}

// Every chroma pair of an 8-bit grid in the order of a hue sweep, so that blocks hold runs and
// scatters of pixels on a soft edge, under windows with and without inversion.
TEST(BlockKey, EqualsTheStepByStepKeyOnEveryEightBitChromaPair) {
  // Soft edges on all three axes, so many pixels score between 0 and 1, where a different order of
  // rounding would show.
  KeySettings soft = testing::FullKey();
  soft.hueAll = 0;
  soft.hueStart = 0.1f;
  soft.hueStartSoftness = 0.15f;
  soft.hueEnd = 0.7f;
  soft.hueEndSoftness = 0.2f;
  soft.satStart = 0.05f;
  soft.satStartSoftness = 0.05f;
  soft.satEnd = 0.8f;
  soft.satEndSoftness = 0.1f;
  soft.lumaStart = 0.1f;
  soft.lumaStartSoftness = 0.1f;
  soft.lumaEnd = 0.85f;
  soft.lumaEndSoftness = 0.1f;
  KeySettings inverted = soft;
  inverted.invert = 1;
  KeySettings acrossRed = soft;  // a core across the wrap point, a sharp rising edge
  acrossRed.hueStart = 0.9f;
  acrossRed.hueStartSoftness = 0.0f;
  // The core runs from 0.9 through 1 to 0.05, and the falling softness of 0.2 inherited from the
  // first key carries it on to 0.25.
  acrossRed.hueEnd = 0.05f;
  constexpr int kPairs = 256 * 256;
  std::vector<float> y(kPairs), u(kPairs), v(kPairs), k(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    // u changes fastest, from -128/255 to 127/255 in each run of 256, and v moves one step per
    // run. Both are exactly 0 at i = 32896. Luma cycles through seven levels, and as 256 is not a
    // multiple of 7, each run starts at a different level.
    u[i] = static_cast<float>(i % 256 - 128) / 255.0f;
    v[i] = static_cast<float>(i / 256 - 128) / 255.0f;
    y[i] = static_cast<float>(i % 7) / 6.0f;
  }
  for (cpu::Path path : testing_paths::SupportedPaths()) {
    for (const KeySettings& key : {soft, inverted, acrossRed}) {
      // All 65536 pairs go through in a single call.
      kKeyBlock[static_cast<int>(path)](key, y.data(), u.data(), v.data(), k.data(), kPairs);
      for (int i = 0; i < kPairs; ++i) {
        const float expected = KeyMembership(y[i], u[i], v[i], key);
        ASSERT_EQ(std::memcmp(&k[i], &expected, 4), 0)
            << cpu::Name(path) << ": " << y[i] << " " << u[i] << " " << v[i] << " key " << expected
            << " vs " << k[i] << " invert " << int{key.invert};
      }
    }
  }
}

// Blocks whose pixels the saturation or luma window rules out, with hues on the hue window's
// soft edges (where the exact hue would decide), whole and with one pixel kept at a register's
// or a group's edge, so that a block keyed 0 at once must be wholly ruled out.
TEST(BlockKey, BlocksThatAnotherWindowRulesOutScoreAsTheStepByStepKey) {
  KeySettings soft = testing::FullKey();
  soft.hueAll = 0;
  soft.hueStart = 0.3f;
  soft.hueStartSoftness = 0.2f;
  soft.hueEnd = 0.6f;
  soft.hueEndSoftness = 0.3f;
  soft.satStart = 0.2f;
  soft.satStartSoftness = 0.1f;
  soft.lumaStart = 0.3f;
  soft.lumaStartSoftness = 0.1f;
  soft.lumaEnd = 0.7f;
  soft.lumaEndSoftness = 0.1f;
  KeySettings inverted = soft;  // a core scores 0 inverted
  inverted.invert = 1;
  struct Case {
    const char* name;
    float luma, chroma;  // of the ruled-out pixels (chroma: their length)
  };
  const Case cases[] = {{"dark", 0.1f, 0.3f},
                        {"bright", 0.9f, 0.3f},
                        {"grey", 0.5f, 0.05f},
                        {"in both cores", 0.5f, 0.3f}};
  const int kept[] = {-1, 0, 3, 15, 16, 31, 32, 63};  // -1: none
  for (cpu::Path path : testing_paths::SupportedPaths()) {
    for (const KeySettings& key : {soft, inverted}) {
      for (const Case& c : cases) {
        for (int keptPixel : kept) {
          float y[kBlockPixels], u[kBlockPixels], v[kBlockPixels], k[kBlockPixels];
          for (int j = 0; j < kBlockPixels; ++j) {
            // Hues sweeping both soft edges and the core.
            const double angle = j * (2.0 * 3.14159265358979323846 / kBlockPixels);
            const float length = j == keptPixel ? 0.3f : c.chroma;
            y[j] = j == keptPixel ? 0.5f : c.luma;
            u[j] = static_cast<float>(std::cos(angle)) * length;
            v[j] = static_cast<float>(std::sin(angle)) * length;
          }
          kKeyBlock[static_cast<int>(path)](key, y, u, v, k, kBlockPixels);
          for (int j = 0; j < kBlockPixels; ++j) {
            const float expected = KeyMembership(y[j], u[j], v[j], key);
            ASSERT_EQ(std::memcmp(&k[j], &expected, 4), 0)
                << cpu::Name(path) << " " << c.name << " kept " << keptPixel << " invert "
                << int{key.invert} << ": pixel " << j << " " << k[j] << " vs " << expected;
          }
        }
      }
    }
  }
}

TEST(BlockKey, NonFinitePixelsScoreAsTheStepByStepKeyDoes) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  KeySettings window = testing::FullKey();
  window.hueAll = 0;
  window.hueStart = 0.2f;
  window.hueEnd = 0.6f;
  KeySettings everything = testing::FullKey();  // the whole-axes shortcut
  everything.hueAll = 0;
  everything.hueEnd = 100.0f;
  // Read the three arrays by column: NaN in luma, in u and in v, then opposite infinities in the
  // chroma, then infinite luma. The last pixel is finite, but the square of 3e38 overflows a float
  // to infinity.
  float y[6] = {nan, 0.5f, 0.5f, 0.5f, inf, 0.5f};
  float u[6] = {0.1f, nan, 0.1f, inf, 0.1f, 3e38f};
  float v[6] = {0.1f, 0.1f, nan, -inf, 0.1f, -3e38f};
  for (cpu::Path path : testing_paths::SupportedPaths()) {
    for (const KeySettings& key : {window, everything, testing::FullKey()}) {
      float k[6];
      kKeyBlock[static_cast<int>(path)](key, y, u, v, k, 6);
      for (int j = 0; j < 6; ++j) {
        const float expected = KeyMembership(y[j], u[j], v[j], key);
        // A score that is itself NaN would fail an == check even against an identical one;
        // comparing bytes lets it match.
        EXPECT_EQ(std::memcmp(&k[j], &expected, 4), 0)
            << cpu::Name(path) << " " << j << ": " << k[j] << " vs " << expected;
      }
    }
  }
}

}  // namespace
}  // namespace kelvane

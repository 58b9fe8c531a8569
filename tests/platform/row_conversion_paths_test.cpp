// Whole rows (the eight-pixel vector loops where the CPU has them) against the same
// pixels converted one at a time (always the portable loop): identical bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pixmill.h"

namespace {

constexpr PixmillPixelFormat kWorking = pixmill::kVUya32;
constexpr PixmillPixelFormat kEightBit[] = {pixmill::kArgb8, pixmill::kBgra8};

TEST(RowConversionPaths, EveryEightBitColourConvertsAsItDoesAlone) {
  constexpr std::int32_t kWidth = 1 << 12;  // 4096 colours a row, 4096 rows: every R G B,
                                            // of which a spread sample is compared
  std::vector<std::uint8_t> row(4 * kWidth);
  std::vector<float> whole(4 * kWidth);
  std::vector<std::uint8_t> back(4 * kWidth);
  for (PixmillPixelFormat format : kEightBit) {
    int mismatches = 0;
    for (std::uint32_t high = 0; high < (1u << 12) && mismatches == 0; ++high) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::uint32_t colour = (high << 12) | static_cast<std::uint32_t>(x);
        row[4 * x] = static_cast<std::uint8_t>(colour >> 16);
        row[4 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
        row[4 * x + 2] = static_cast<std::uint8_t>(colour);
        row[4 * x + 3] = static_cast<std::uint8_t>(colour * 7 + high);
      }
      ASSERT_EQ(PM_Convert(row.data(), 0, format, whole.data(), 0, kWorking, kWidth, 1, 4), 0);
      ASSERT_EQ(PM_Convert(whole.data(), 0, kWorking, back.data(), 0, format, kWidth, 1, 4), 0);
      // Every 61st pixel alone, so that the run stays short on every platform.
      for (std::int32_t x = high % 61; x < kWidth; x += 61) {
        float alone[4];
        std::uint8_t aloneBack[4];
        PM_Convert(&row[4 * x], 0, format, alone, 0, kWorking, 1, 1, 4);
        PM_Convert(&whole[4 * x], 0, kWorking, aloneBack, 0, format, 1, 1, 4);
        if (std::memcmp(alone, &whole[4 * x], 16) != 0 ||
            std::memcmp(aloneBack, &back[4 * x], 4) != 0) {
          ++mismatches;
          ADD_FAILURE() << "format " << format << " pixel " << x << " of row " << high;
        }
      }
    }
  }
}

TEST(RowConversionPaths, JustBelowHalfACodeRoundsDownInEveryLoop) {
  // 0.0019607842 x 255 is 0.49999997: code 0, though adding 0.5 first would round up to 1.
  constexpr std::int32_t kWidth = 8 * 4 + 3;
  std::vector<float> working(4 * kWidth);
  for (std::int32_t x = 0; x < kWidth; ++x) {
    const float w[4] = {0.0f, 0.0f, 0.5f, 0.0019607842f};  // V U Y A
    std::memcpy(&working[4 * x], w, sizeof(w));
  }
  std::vector<std::uint8_t> row(4 * kWidth);
  ASSERT_EQ(PM_Convert(working.data(), 0, kWorking, row.data(), 0, kEightBit[0], kWidth, 1, 4), 0);
  for (std::int32_t x = 0; x < kWidth; ++x) EXPECT_EQ(row[4 * x], 0) << "pixel " << x;  // A first
}

TEST(RowConversionPaths, UnusualWorkingValuesConvertAsTheyDoAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,  -0.0f, 1.0f,        -1.0f,         0.5f,   2.0f,   nan,
                          inf,   -inf,  0.5f / 255.0f, 1.5f / 255.0f, 1e-30f, -1e-30f, 254.5f / 255.0f,
                          0.99f, 0.3f};
  constexpr int kCount = sizeof(values) / sizeof(values[0]);
  constexpr std::int32_t kWidth = 8 * 64 + 5;
  std::vector<float> working(4 * kWidth);
  std::uint32_t state = 12345;
  for (float& w : working) {
    state = state * 1664525u + 1013904223u;
    w = (state >> 28) < 6 ? values[(state >> 8) % kCount]
                          : static_cast<float>(state >> 8) / 16777216.0f * 2.4f - 0.7f;
  }
  std::vector<std::uint8_t> whole(4 * kWidth);
  for (PixmillPixelFormat format : kEightBit) {
    ASSERT_EQ(PM_Convert(working.data(), 0, kWorking, whole.data(), 0, format, kWidth, 1, 4), 0);
    for (std::int32_t x = 0; x < kWidth; ++x) {
      std::uint8_t alone[4];
      PM_Convert(&working[4 * x], 0, kWorking, alone, 0, format, 1, 1, 4);
      EXPECT_EQ(std::memcmp(alone, &whole[4 * x], 4), 0) << "format " << format << " pixel " << x;
    }
  }
}

// Float rows: any bit pattern of the usual ranges and the unusual values, both directions.
// A not-a-number may come out with another payload, so NaNs only need to be NaNs.
bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0;
}

TEST(RowConversionPaths, FloatRowsConvertAsTheyDoAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, nan, inf, -inf, 1e-40f, 3.0f, 0.25f};
  constexpr int kCount = sizeof(values) / sizeof(values[0]);
  constexpr std::int32_t kWidth = 8 * 200 + 3;
  std::vector<float> pixels(4 * kWidth);
  std::uint32_t state = 777;
  for (float& p : pixels) {
    state = state * 1664525u + 1013904223u;
    p = (state >> 28) < 3 ? values[(state >> 8) % kCount]
                          : static_cast<float>(state >> 8) / 16777216.0f * 1.6f - 0.3f;
  }
  const PixmillPixelFormat formats[] = {pixmill::kArgb32, pixmill::kBgra32};
  std::vector<float> converted(4 * kWidth);
  for (PixmillPixelFormat format : formats) {
    for (bool toWorking : {true, false}) {
      const PixmillPixelFormat from = toWorking ? format : kWorking;
      const PixmillPixelFormat to = toWorking ? kWorking : format;
      ASSERT_EQ(PM_Convert(pixels.data(), 0, from, converted.data(), 0, to, kWidth, 1, 4), 0);
      for (std::int32_t x = 0; x < kWidth; ++x) {
        float alone[4];
        PM_Convert(&pixels[4 * x], 0, from, alone, 0, to, 1, 1, 4);
        for (int c = 0; c < 4; ++c) {
          EXPECT_TRUE(SameFloat(alone[c], converted[4 * x + c]))
              << "format " << format << (toWorking ? " in" : " out") << " pixel " << x << " " << c;
        }
      }
    }
  }
}

}  // namespace

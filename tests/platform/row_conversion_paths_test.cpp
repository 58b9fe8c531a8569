// On every processor path this machine runs: whole rows (the vector loops) against the same
// pixels converted one at a time (the portable loop), and rows at odd byte addresses against
// the same rows aligned: identical bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/row_converter.h"
#include "tests/platform/cpu_paths.h"

namespace {

using kelvane::cpu::Path;
using kelvane::testing_paths::ScopedPath;
using kelvane::testing_paths::SupportedPaths;

// The path is switched while the fixture is constructed, before SetUp, and put back when it is
// destroyed after the test. If the path could not be made active, the assertion in SetUp keeps the
// body from running.
class RowConversionPaths : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override { ASSERT_TRUE(scope_.ok()); }

 private:
  ScopedPath scope_{GetParam()};
};

// Four floats per pixel in the order V, U, Y, A, 16 bytes in all.
constexpr PixmillPixelFormat kWorking = pixmill::kVUya32;
constexpr PixmillPixelFormat kEightBit[] = {pixmill::kArgb8, pixmill::kBgra8};

TEST_P(RowConversionPaths, EveryEightBitColourConvertsAsItDoesAlone) {
  constexpr std::int32_t kWidth = 1 << 12;  // 4096 colours a row, 4096 rows: every R G B,
                                            // of which a spread sample is compared
  std::vector<std::uint8_t> row(4 * kWidth);
  std::vector<float> whole(4 * kWidth);
  std::vector<std::uint8_t> back(4 * kWidth);
  for (PixmillPixelFormat format : kEightBit) {
    int mismatches = 0;
    // Stops a format at its first row with a mismatch, so that one broken loop does not flood the
    // log. The counter starts afresh for the next format.
    for (std::uint32_t high = 0; high < (1u << 12) && mismatches == 0; ++high) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        // The first three bytes of a pixel spell a 24-bit counter: high 0xABC and x 0xDEF give AB,
        // CD, EF. The fourth byte is mixed from the same two numbers so that it varies as well.
        const std::uint32_t colour = (high << 12) | static_cast<std::uint32_t>(x);
        row[4 * x] = static_cast<std::uint8_t>(colour >> 16);
        row[4 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
        row[4 * x + 2] = static_cast<std::uint8_t>(colour);
        row[4 * x + 3] = static_cast<std::uint8_t>(colour * 7 + high);
      }
      // A single row needs no step to a next one, so both strides are 0.
      ASSERT_EQ(PM_Convert(row.data(), 0, format, whole.data(), 0, kWorking, kWidth, 1, 4), 0);
      ASSERT_EQ(PM_Convert(whole.data(), 0, kWorking, back.data(), 0, format, kWidth, 1, 4), 0);
      // Every 61st pixel alone, so that the run stays short on every platform.
      for (std::int32_t x = high % 61; x < kWidth; x += 61) {
        float alone[4];
        std::uint8_t aloneBack[4];
        PM_Convert(&row[4 * x], 0, format, alone, 0, kWorking, 1, 1, 4);
        // The way back starts from the whole row's working pixel, not from `alone`, so both
        // results come from the same input and a difference on the way in cannot cause one here.
        PM_Convert(&whole[4 * x], 0, kWorking, aloneBack, 0, format, 1, 1, 4);
        // Comparing bytes demands identical bits; comparing floats with == would let 0.0 pass for
        // -0.0.
        if (std::memcmp(alone, &whole[4 * x], 16) != 0 ||
            std::memcmp(aloneBack, &back[4 * x], 4) != 0) {
          ++mismatches;
          ADD_FAILURE() << "format " << format << " pixel " << x << " of row " << high;
        }
      }
    }
  }
}

TEST_P(RowConversionPaths, JustBelowHalfACodeRoundsDownInEveryLoop) {
  // 0.0019607842 x 255 is 0.49999997: code 0, though adding 0.5 first would round up to 1.
  constexpr std::int32_t kWidth = 8 * 4 + 3;
  // 35 pixels leave three over after blocks of four or eight, so both a vector loop and the loop
  // for the remainder are exercised.
  std::vector<float> working(4 * kWidth);
  for (std::int32_t x = 0; x < kWidth; ++x) {
    const float w[4] = {0.0f, 0.0f, 0.5f, 0.0019607842f};  // V U Y A
    std::memcpy(&working[4 * x], w, sizeof(w));
  }
  std::vector<std::uint8_t> row(4 * kWidth);
  // In single precision 0.49999997 + 0.5 lies halfway between 1 - 2^-24 and 1 and rounds to the
  // even neighbour, 1.0. Rounding by adding a half and truncating would therefore give code 1.
  ASSERT_EQ(PM_Convert(working.data(), 0, kWorking, row.data(), 0, kEightBit[0], kWidth, 1, 4), 0);
  for (std::int32_t x = 0; x < kWidth; ++x) EXPECT_EQ(row[4 * x], 0) << "pixel " << x;  // A first
}

TEST_P(RowConversionPaths, UnusualWorkingValuesConvertAsTheyDoAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {
      0.0f,          -0.0f,  1.0f,    -1.0f,           0.5f,  2.0f, nan, inf, -inf, 0.5f / 255.0f,
      1.5f / 255.0f, 1e-30f, -1e-30f, 254.5f / 255.0f, 0.99f, 0.3f};
  constexpr int kCount = sizeof(values) / sizeof(values[0]);
  // 517 pixels: many whole blocks and a remainder of five.
  constexpr std::int32_t kWidth = 8 * 64 + 5;
  std::vector<float> working(4 * kWidth);
  std::uint32_t state = 12345;
  for (float& w : working) {
    // A fixed seed makes the same values on each run, so a failing pixel can be found again.
    state = state * 1664525u + 1013904223u;
    // The top four bits choose: 0 to 5, six cases in sixteen, take a listed value. Otherwise the
    // upper 24 bits become a fraction of 1, stretched to about -0.7 to 1.7, so values below 0 and
    // above 1 occur often.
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
  // The byte comparison tells -0.0 from 0.0, which == would not.
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0;
}

TEST_P(RowConversionPaths, FloatRowsConvertAsTheyDoAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 1e-40f is below the smallest normal float, so a loop that flushes such values to zero would
  // differ from one that keeps them.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, nan, inf, -inf, 1e-40f, 3.0f, 0.25f};
  constexpr int kCount = sizeof(values) / sizeof(values[0]);
  constexpr std::int32_t kWidth = 8 * 200 + 3;
  std::vector<float> pixels(4 * kWidth);
  std::uint32_t state = 777;
  for (float& p : pixels) {
    state = state * 1664525u + 1013904223u;
    // Three cases in sixteen take a listed value; the others spread over about -0.3 to 1.3.
    p = (state >> 28) < 3 ? values[(state >> 8) % kCount]
                          : static_cast<float>(state >> 8) / 16777216.0f * 1.6f - 0.3f;
  }
  const PixmillPixelFormat formats[] = {pixmill::kArgb32, pixmill::kBgra32};
  std::vector<float> converted(4 * kWidth);
  for (PixmillPixelFormat format : formats) {
    // Both layouts hold four floats per pixel, so the same buffer can be read as either and only
    // the two formats change places.
    for (bool toWorking : {true, false}) {
      const PixmillPixelFormat from = toWorking ? format : kWorking;
      const PixmillPixelFormat to = toWorking ? kWorking : format;
      ASSERT_EQ(PM_Convert(pixels.data(), 0, from, converted.data(), 0, to, kWidth, 1, 4), 0);
      for (std::int32_t x = 0; x < kWidth; ++x) {
        float alone[4];
        PM_Convert(&pixels[4 * x], 0, from, alone, 0, to, 1, 1, 4);
        // Channels are compared one by one because a NaN may differ in its payload, which a
        // comparison of the pixel's 16 bytes would reject.
        for (int c = 0; c < 4; ++c) {
          EXPECT_TRUE(SameFloat(alone[c], converted[4 * x + c]))
              << "format " << format << (toWorking ? " in" : " out") << " pixel " << x << " " << c;
        }
      }
    }
  }
}

// An odd stride puts 16-bit and float rows off their natural alignment: the same values as
// aligned rows (and, under the sanitizers, no misaligned access).
TEST_P(RowConversionPaths, RowsAtOddAddressesConvertAsAlignedRows) {
  const PixmillPixelFormat formats[] = {pixmill::kArgb8, pixmill::kArgb16, pixmill::kArgb32,
                                        pixmill::kBgra8, pixmill::kBgra16, pixmill::kBgra32};
  constexpr std::int32_t kWidth = 8 * 9 + 5;
  constexpr std::int32_t kRows = 3;
  for (PixmillPixelFormat format : formats) {
    // The last two digits of the format code select the channel size: 1 means one byte, 2 means
    // two, and anything else is taken as a four-byte float.
    const std::size_t channelBytes = format % 100 == 1 ? 1 : format % 100 == 2 ? 2 : 4;
    const std::size_t rowBytes = 4 * channelBytes * kWidth;
    // rowBytes is a multiple of four, so adding 3 makes the stride odd. For 77 pixels of 8 bits it
    // is 308 + 3 = 311, and with the start at 1 the rows lie at offsets 1, 312 and 623.
    const std::int32_t oddStride = static_cast<std::int32_t>(rowBytes + 3);
    std::vector<unsigned char> aligned(rowBytes * kRows), odd(1 + oddStride * kRows);
    std::uint32_t state = static_cast<std::uint32_t>(format);
    for (unsigned char& byte : aligned) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<unsigned char>(state >> 24);
    }
    if (channelBytes == 4) {  // moderate floats rather than random bit patterns
      for (std::size_t i = 0; i < aligned.size(); i += 4) {
        // The byte at `i` is read before the four bytes there are overwritten. 0 to 255 become
        // about -0.1 to 1.175, slightly outside the range 0 to 1 on both sides.
        const float value = static_cast<float>(aligned[i]) / 200.0f - 0.1f;
        std::memcpy(&aligned[i], &value, 4);
      }
    }
    for (std::int32_t y = 0; y < kRows; ++y)
      std::memcpy(&odd[1 + y * oddStride], &aligned[y * rowBytes], rowBytes);
    const std::size_t workingBytes = 16 * kWidth;
    // The working rows get a different start and gap: 1232 + 1 = 1233, so they lie at 3, 1236 and
    // 2469.
    const std::int32_t oddWorkingStride = static_cast<std::int32_t>(workingBytes + 1);
    std::vector<float> workingAligned(4 * kWidth * kRows);
    std::vector<unsigned char> workingOdd(3 + oddWorkingStride * kRows);
    ASSERT_EQ(PM_Convert(aligned.data(), static_cast<std::int32_t>(rowBytes), format,
                         workingAligned.data(), static_cast<std::int32_t>(workingBytes), kWorking,
                         kWidth, kRows, 4),
              0);
    ASSERT_EQ(PM_Convert(&odd[1], oddStride, format, &workingOdd[3], oddWorkingStride, kWorking,
                         kWidth, kRows, 4),
              0);
    for (std::int32_t y = 0; y < kRows; ++y) {
      // Just the pixels of a row are compared; the gap byte behind each odd row has no counterpart
      // in the aligned buffer.
      EXPECT_EQ(std::memcmp(&workingOdd[3 + y * oddWorkingStride], &workingAligned[4 * kWidth * y],
                            workingBytes),
                0)
          << "format " << format << " row " << y << " in";
    }
    std::vector<unsigned char> backAligned(aligned.size()), backOdd(odd.size());
    ASSERT_EQ(PM_Convert(workingAligned.data(), static_cast<std::int32_t>(workingBytes), kWorking,
                         backAligned.data(), static_cast<std::int32_t>(rowBytes), format, kWidth,
                         kRows, 4),
              0);
    // Source and destination are both off alignment here, so unaligned loads and stores are
    // covered together.
    ASSERT_EQ(PM_Convert(&workingOdd[3], oddWorkingStride, kWorking, &backOdd[1], oddStride, format,
                         kWidth, kRows, 4),
              0);
    for (std::int32_t y = 0; y < kRows; ++y) {
      EXPECT_EQ(std::memcmp(&backOdd[1 + y * oddStride], &backAligned[y * rowBytes], rowBytes), 0)
          << "format " << format << " row " << y << " out";
    }
  }
}

// The list is made when the tests are registered, so paths the machine cannot run never become
// test cases.
INSTANTIATE_TEST_SUITE_P(Paths, RowConversionPaths, ::testing::ValuesIn(SupportedPaths()),
                         [](const auto& info) {
                           // GoogleTest requires these names to be unique and made of letters,
                           // digits and underscores.
                           return std::string(kelvane::cpu::Name(info.param));
                         });

}  // namespace

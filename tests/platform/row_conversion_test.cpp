/*
 * Converts small rows between host pixel formats and the V U Y A float layout and compares the
 * results with values worked out by hand or with the source itself. The row functions take the
 * host's format code, while PM_Convert takes the image library's own code; Lookup goes from the
 * first to the second in two steps. Tests of the way back mostly feed it the output of the way in,
 * so an error in either direction can show there. The integer limits are tested on working values
 * written directly.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/row_conversion.h"
#include "platform/format_lookup.h"
#include "platform/pixel_format.h"
#include "platform/row_converter.h"

namespace kelvane {
namespace {

PixmillPixelFormat Lookup(PixelFormatCode code) {
  return CX::BEToPMPixelFormat(CX::SDKToBEPixelFormat(code));
}

TEST(FormatLookup, WorkingLayoutIs2309AndHostFormatsAreKnown) {
  EXPECT_EQ(Lookup(format::kVuya32), 2309);  // fixed by the image library
  for (PixelFormatCode code : {format::kArgb8, format::kArgb16, format::kArgb32, format::kBgra8,
                               format::kBgra16, format::kBgra32}) {
    EXPECT_NE(Lookup(code), pixmill::kUnknown) << code;
    EXPECT_NE(Lookup(code), 2309) << code;
  }
  // A code without a counterpart must come out as unknown rather than as some neighbouring format.
  EXPECT_EQ(Lookup(format::kWorld16), pixmill::kUnknown);
}

// Memory order A R G B, 8 bits: every grey and every level of each primary, alpha varying.
std::vector<std::uint8_t> Argb8Chart() {
  std::vector<std::uint8_t> row;
  for (int v = 0; v < 256; ++v) {
    const std::uint8_t a = static_cast<std::uint8_t>(255 - v);
    const std::uint8_t colours[4][3] = {{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)},
                                        {std::uint8_t(v), 0, 0},
                                        {0, std::uint8_t(v), 0},
                                        {0, 0, std::uint8_t(v)}};
    // Each level adds four pixels: grey, red, green, blue. Level v therefore starts at pixel 4 *
    // v, and the whole chart has 1024 pixels.
    for (const auto& c : colours) row.insert(row.end(), {a, c[0], c[1], c[2]});
  }
  return row;
}

TEST(RowConversion, EightBitGreysAndPrimariesSurviveARoundTrip) {
  const std::vector<std::uint8_t> source = Argb8Chart();
  const std::int32_t width = static_cast<std::int32_t>(source.size() / 4);
  std::vector<float> working(static_cast<std::size_t>(width) * 4);
  const float* row = ConvertRowToWorking(source.data(), width * 4, working.data(), width * 16,
                                         format::kArgb8, width);
  // The function may return a pointer other than the buffer it was given, as it does for rows
  // already in the working layout, so the result is checked before `working` is read directly.
  ASSERT_EQ(row, working.data());
  std::vector<std::uint8_t> back(source.size(), 1);
  ConvertRowFromWorking(row, width * 16, back.data(), width * 4, format::kArgb8, width);
  EXPECT_EQ(back, source);

  // White is luma 1 with neutral chroma; a grey has neutral chroma.
  EXPECT_EQ(working[255 * 16 + 2], 1.0f);
  // 255 * 16 is the grey of level 255: four pixels per level with four floats each. Offsets 0 to 3
  // are V, U, Y and A.
  EXPECT_NEAR(working[255 * 16 + 0], 0.0f, 1e-7f);
  EXPECT_NEAR(working[255 * 16 + 1], 0.0f, 1e-7f);
  EXPECT_EQ(working[255 * 16 + 3], 0.0f);  // alpha 0 at v = 255
}

TEST(RowConversion, WorkingValuesFollowBt601FullRange) {
  const std::uint8_t pixel[4] = {128, 255, 0, 0};  // red, alpha 128
  float working[4];
  ConvertRowToWorking(pixel, 4, working, 16, format::kArgb8, 1);
  // For pure red the luma is 0.299. U is (B - Y) / 1.772, about -0.169, and V is (R - Y) / 1.402 =
  // 0.5. Alpha is only scaled, not mixed in.
  EXPECT_NEAR(working[2], 0.299, 1e-7);
  EXPECT_NEAR(working[1], -0.299 / 1.772, 1e-7);
  EXPECT_NEAR(working[0], 0.701 / 1.402, 1e-7);
  EXPECT_NEAR(working[3], 128.0 / 255.0, 1e-7);
}

TEST(RowConversion, BgraIsTheSameConversionInAnotherOrder) {
  // The same two pixels as in `bgra`, with the four bytes of each reversed.
  const std::uint8_t argb[8] = {10, 200, 100, 30, 255, 1, 2, 250};
  const std::uint8_t bgra[8] = {30, 100, 200, 10, 250, 2, 1, 255};
  float a[8];
  float b[8];
  ConvertRowToWorking(argb, 8, a, 32, format::kArgb8, 2);
  ConvertRowToWorking(bgra, 8, b, 32, format::kBgra8, 2);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  std::uint8_t back[8];
  ConvertRowFromWorking(a, 32, back, 8, format::kBgra8, 2);
  EXPECT_EQ(std::memcmp(back, bgra, 8), 0);
}

TEST(RowConversion, SixteenBitRoundTripIsWithinOneCode) {
  std::vector<std::uint16_t> source;
  // 65535 is 85 x 771, so the steps hit both 0 and 65535 exactly and give 86 levels.
  for (int v = 0; v <= 65535; v += 257 * 3) {
    const std::uint16_t s = static_cast<std::uint16_t>(v);
    const std::uint16_t t = static_cast<std::uint16_t>(65535 - v);
    source.insert(source.end(), {s, s, s, s, t, s, 0, 0, s, 0, t, 0, 65535, 0, 0, s});
  }
  const std::int32_t width = static_cast<std::int32_t>(source.size() / 4);
  std::vector<float> working(static_cast<std::size_t>(width) * 4);
  ConvertRowToWorking(source.data(), width * 8, working.data(), width * 16, format::kArgb16, width);
  std::vector<std::uint16_t> back(source.size());
  ConvertRowFromWorking(working.data(), width * 16, back.data(), width * 8, format::kArgb16, width);
  for (std::size_t i = 0; i < source.size(); ++i) {
    EXPECT_LE(std::abs(int(back[i]) - int(source[i])), 1) << i;
  }
}

TEST(RowConversion, FloatRoundTripIsExactToSinglePrecisionRounding) {
  const float source[] = {1.0f,   0.25f, 0.5f, 0.75f, 0.5f, 1.5f,
                          -0.25f, 0.0f,  0.0f, 1.0f,  1.0f, 1.0f};
  float working[12];
  ConvertRowToWorking(source, sizeof source, working, 48, format::kArgb32, 3);
  float back[12];
  ConvertRowFromWorking(working, 48, back, sizeof back, format::kArgb32, 3);
  // The second pixel holds 1.5 and -0.25: float output must keep values outside 0 to 1 instead of
  // clamping them as the integer formats do.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(back[i], source[i], 4e-7f) << i;
  EXPECT_EQ(back[5 - 1], source[4]);  // alpha is carried exactly
}

TEST(RowConversion, IntegerOutputsClampRoundAndTurnNaNIntoZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // V U Y A per pixel: out of range, NaN everywhere, infinities, a value that rounds up.
  const float working[] = {
      5.0f, -5.0f,           2.0f, 3.0f, nan, nan, nan, nan, -inf, inf, -inf, -inf, 0.0f,
      0.0f, 100.6f / 255.0f, 1e30f};
  // In the third pixel red is minus infinity, while green and blue add infinities of opposite sign
  // and become NaN; both kinds must end as 0. In the last pixel the luma of 100.6 codes rounds to
  // 101 in all three colours, and the huge alpha clamps to 255.
  std::uint8_t out8[16];
  ConvertRowFromWorking(working, 64, out8, 16, format::kArgb8, 4);
  // A R G B: green of the first pixel is 2 + 1.72068 - 3.57068 = 0.15, that is 38.25.
  const std::uint8_t expected8[16] = {255, 255, 38, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 101, 101, 101};
  EXPECT_EQ(std::memcmp(out8, expected8, 16), 0);
  std::uint16_t out16[16];
  ConvertRowFromWorking(working, 64, out16, 32, format::kArgb16, 4);
  // Indexes 0, 4 and 12 are the alphas of the first, second and fourth pixels: 3.0 clamps, NaN
  // becomes 0 and 1e30 clamps.
  EXPECT_EQ(out16[0], 65535);
  EXPECT_EQ(out16[4], 0);
  EXPECT_EQ(out16[12], 65535);
}

TEST(RowConversion, WorkingRowsAreNeverConverted) {
  float source[8] = {0.1f, -0.2f, 2.5f, 0.5f, 0, 0, 0, 0};
  float scratch[8] = {};
  // The source pointer itself comes back and the scratch row stays untouched, so the result is
  // valid only as long as the source row is.
  EXPECT_EQ(ConvertRowToWorking(source, 32, scratch, 32, format::kVuya32, 2), source);
  EXPECT_EQ(scratch[2], 0.0f);
}

TEST(PmConvert, ConvertsSeveralRowsWithSignedStridesAndRejectsUnknownPairs) {
  // Two rows of one argb pixel, addressed bottom-up.
  const std::uint8_t rows[2][4] = {{255, 0, 0, 0}, {255, 255, 255, 255}};
  float working[2][4] = {};
  // Both pointers start at the last row and step backwards, so white is converted first into
  // working[1] and black second into working[0].
  EXPECT_EQ(PM_Convert(rows[1], -4, pixmill::kArgb8, working[1], -16, pixmill::kVUya32, 1, 2, 4),
            0);
  EXPECT_EQ(working[1][2], 1.0f);
  EXPECT_EQ(working[0][2], 0.0f);
  EXPECT_EQ(working[0][3], 1.0f);
  float untouched[4] = {7, 7, 7, 7};
  // Neither side is the working layout, so the pair is refused with -1 before anything is written.
  EXPECT_EQ(PM_Convert(rows[0], 4, pixmill::kArgb8, untouched, 16, pixmill::kBgra8, 1, 1, 4), -1);
  EXPECT_EQ(untouched[0], 7.0f);
}

}  // namespace
}  // namespace kelvane

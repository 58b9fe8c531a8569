/*
 * Renders small float images through each of the two pipeline paths and checks the resulting
 * pixels, status codes, progress reports and random draws. A typical test changes settings_,
 * builds a source, calls Render and inspects the output, so both paths are held to the same
 * expectations. Pixels are four floats: V, U, luma and alpha, in that order. Dither draws from the
 * generator that CrtSeed sets, so tests that compare dithered renders reseed before each one.
 * Comparison is exact where a pixel must pass through untouched and uses a tolerance where curves,
 * rotation or dither act on it.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/correct_image_paths.h"
#include "pipeline_fixtures.h"
#include "platform/crt_random.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

class Pipeline : public ::testing::TestWithParam<PipelinePath> {
 protected:
  std::int32_t Render(const WorkingImage& source, WorkingImage& destination,
                      PixelFormatCode sourceFormat = format::kVuya32) {
    // Rows reported during the render collect in log_, so a test that renders twice and checks the
    // rows must reset it in between.
    return RenderWorking(GetParam(), settings_, source, destination, sourceFormat, log_);
  }
  ProgressLog log_;
  GradeSettings settings_ = DefaultGrade();
};

// A one-row image with the given lumas, neutral chroma and alpha 0.5.
WorkingImage LumaRow(const std::vector<float>& lumas) {
  // Channels 0 and 1 are not written below, so neutral chroma rests on the value a new
  // WorkingImage starts with.
  WorkingImage image(static_cast<std::int32_t>(lumas.size()), 1);
  for (std::size_t i = 0; i < lumas.size(); ++i) {
    image.At(static_cast<std::int32_t>(i), 0)[2] = lumas[i];
    image.At(static_cast<std::int32_t>(i), 0)[3] = 0.5f;
  }
  return image;
}

TEST_P(Pipeline, DefaultsWithAFullKeyReproduceTheInput) {
  ApplyFullKey(settings_);
  const WorkingImage source = ColourChart(13, 5);
  // The fill of -9 matches no expected value, so a pixel the render skipped shows up as a
  // mismatch.
  WorkingImage out(13, 5, -9.0f);
  ASSERT_EQ(Render(source, out), 0);
  EXPECT_EQ(out.pixels, source.pixels);
}

// Sweeps luma from 0 to 1 in steps of 0.01 and compares mode 4 with a separately computed curve: 0
// for shadows, 0.5 for midtones, 1 for highlights and linear ramps between them.
TEST_P(Pipeline, TonalRangeViewOfALumaRamp) {
  ApplyFullKey(settings_, 4);
  std::vector<float> lumas;
  for (int i = 0; i <= 100; ++i) lumas.push_back(static_cast<float>(i) / 100.0f);
  const WorkingImage source = LumaRow(lumas);
  WorkingImage out(source.width, 1, -9.0f);
  ASSERT_EQ(Render(source, out), 0);
  for (int i = 0; i <= 100; ++i) {
    const double y = lumas[i];
    double expected = 0.5;
    // The limits are float literals because y came from a float: 20 / 100.0f rounds to exactly
    // 0.2f and must land on the shadow side. On the ramps, luma 0.25 gives 0.5 * 0.05 / 0.1 = 0.25
    // and luma 0.75 gives 0.5 + 0.5 * 0.05 / 0.1 = 0.75.
    if (y <= 0.2f)
      expected = 0.0;
    else if (y >= 0.8f)
      expected = 1.0;
    else if (y < 0.3f)
      expected = 0.5 * (y - 0.2f) / (0.3f - 0.2f);
    else if (y > 0.7f)
      expected = 0.5 + 0.5 * (y - 0.7f) / (0.8f - 0.7f);
    const float* p = out.At(i, 0);
    EXPECT_NEAR(p[2], expected, 2e-6) << "luma " << y;
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[3], 0.5f);
  }
}

// With softness 0 the ramp has no width, so its slope would divide by zero. A luma equal to a
// threshold must count as shadow or highlight, and the next float towards the middle must already
// be a pure midtone.
TEST_P(Pipeline, ZeroSoftnessIsAStepAtEachThreshold) {
  ApplyFullKey(settings_, 4);
  settings_.SetShadowSoftness(0.0f);
  settings_.SetHighlightSoftness(0.0f);
  // nextafter gives the neighbouring float, which leaves no room for even the narrowest leftover
  // ramp.
  const WorkingImage source =
      LumaRow({0.2f, std::nextafter(0.2f, 1.0f), 0.8f, std::nextafter(0.8f, 0.0f)});
  WorkingImage out(source.width, 1);
  ASSERT_EQ(Render(source, out), 0);
  EXPECT_EQ(out.At(0, 0)[2], 0.0f);
  EXPECT_EQ(out.At(1, 0)[2], 0.5f);
  EXPECT_EQ(out.At(2, 0)[2], 1.0f);
  EXPECT_EQ(out.At(3, 0)[2], 0.5f);
}

TEST_P(Pipeline, BlendZonesAreLimitedToTheUnitRange) {
  ApplyFullKey(settings_, 4);
  // The shadow ramp would run from 0.9 to 1.2, but its end is held at 1. Luma 0.95 is then
  // halfway: 0.5 * 0.05 / 0.1 = 0.25, where an unlimited ramp would give about 0.083.
  settings_.SetShadowThreshold(0.9f);
  settings_.SetShadowSoftness(0.3f);  // blend end limited to 1
  // Moves the highlight range well above 0.95, so that only the shadow ramp acts on this pixel.
  settings_.SetHighlightThreshold(1.5f);
  const WorkingImage upper = LumaRow({0.95f});
  WorkingImage out(1, 1);
  ASSERT_EQ(Render(upper, out), 0);
  EXPECT_NEAR(out.At(0, 0)[2], 0.25f, 1e-6f);

  // The mirror case, on the same settings object: shadows move out of the way and the highlight
  // ramp, nominally -0.2 to 0.1, starts at 0. Luma 0.05 gives 0.5 + 0.5 * 0.05 / 0.1 = 0.75,
  // against about 0.917 without the limit.
  settings_.SetShadowThreshold(-1.0f);
  settings_.SetHighlightThreshold(0.1f);
  settings_.SetHighlightSoftness(0.3f);  // blend start limited to 0
  const WorkingImage lower = LumaRow({0.05f});
  ASSERT_EQ(Render(lower, out), 0);
  EXPECT_NEAR(out.At(0, 0)[2], 0.75f, 1e-6f);
}

TEST_P(Pipeline, MaskViewShowsTheKey) {
  KeySettings key = FullKey();
  // The key now ends at luma 0.5, so the pixel at 0.3 is inside and shows 1, while the one at 0.7
  // is outside and shows 0.
  key.lumaEnd = 0.5f;
  settings_.SetKeySettings(key);
  settings_.SetOutputMode(3);
  WorkingImage source = LumaRow({0.3f, 0.7f});
  // Each pixel gets some chroma, so the zeros expected in channels 0 and 1 prove that the view
  // clears it rather than passing it on.
  source.At(0, 0)[0] = 0.2f;
  source.At(1, 0)[1] = -0.1f;
  WorkingImage out(2, 1, -9.0f);
  ASSERT_EQ(Render(source, out), 0);
  const float expected[2][4] = {{0, 0, 1, 0.5f}, {0, 0, 0, 0.5f}};
  for (int x = 0; x < 2; ++x) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out.At(x, 0)[c], expected[x][c]) << x << c;
  }
}

TEST_P(Pipeline, KeyZeroLeavesPixelsExactlyUnchanged) {
  ApplyHeavySettings(settings_);
  KeySettings none = FullKey();
  // A luma window from 2 to 3 lies above the chart, so each pixel has key 0. Even with heavy
  // settings the output must then equal the input exactly, with no rounding from a blend and no
  // dither.
  none.lumaStart = 2.0f;
  none.lumaEnd = 3.0f;
  settings_.SetKeySettings(none);
  const WorkingImage source = ColourChart(17, 4);
  WorkingImage out(17, 4);
  ASSERT_EQ(Render(source, out), 0);
  EXPECT_EQ(out.pixels, source.pixels);
}

TEST_P(Pipeline, LumaViewIsTheCompositeLumaWithNeutralChroma) {
  ApplyHeavySettings(settings_);
  const WorkingImage source = ColourChart(16, 6);
  WorkingImage composite(16, 6);
  WorkingImage luma(16, 6);
  platform::CrtSeed(99);
  ASSERT_EQ(Render(source, composite), 0);
  settings_.SetOutputMode(2);
  // Restarting the sequence gives both renders the same draws; otherwise dither alone could make
  // the two lumas differ.
  platform::CrtSeed(99);
  ASSERT_EQ(Render(source, luma), 0);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(luma.At(x, y)[0], 0.0f);
      EXPECT_EQ(luma.At(x, y)[1], 0.0f);
      EXPECT_EQ(luma.At(x, y)[2], composite.At(x, y)[2]);
    }
  }
}

TEST_P(Pipeline, AlphaIsUnchangedInEveryView) {
  ApplyHeavySettings(settings_);
  const WorkingImage source = ColourChart(11, 7);
  // Besides the views 1 to 4, the values 0 and 9 are tried: they must also return 0 and keep
  // alpha.
  for (std::int32_t mode : {1, 2, 3, 4, 0, 9}) {
    settings_.SetOutputMode(mode);
    WorkingImage out(11, 7);
    ASSERT_EQ(Render(source, out), 0);
    // Starting at 3 and stepping by 4 visits just the alpha channel.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) {
      ASSERT_EQ(out.pixels[i], source.pixels[i]) << "mode " << mode;
    }
  }
}

TEST_P(Pipeline, CompositeMovesOnlyKeyedPixels) {
  ApplyHeavySettings(settings_);
  const WorkingImage source = ColourChart(24, 8);
  WorkingImage out(24, 8);
  ASSERT_EQ(Render(source, out), 0);
  int changed = 0;
  int unchanged = 0;
  for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
    // Compares the 16 bytes of the four floats, so even a change from 0.0 to -0.0 counts as a
    // change.
    const bool same = std::memcmp(&out.pixels[i], &source.pixels[i], 16) == 0;
    (same ? unchanged : changed)++;
  }
  EXPECT_GT(changed, 0);
  EXPECT_GT(unchanged, 0);  // the partial key leaves some pixels alone
}

// The n-th value the generator gives after seeding, to count the draws a render made.
int NthRand(std::uint32_t seed, int n) {
  // This replaces the generator's current state, so a caller must take its own next value before
  // calling here. With n = 0 the result is 0 and nothing is drawn.
  platform::CrtSeed(seed);
  int value = 0;
  for (int i = 0; i < n; ++i) value = platform::CrtRand();
  return value;
}

TEST_P(Pipeline, DitherDrawsOnePerPixelOnlyWhenLevelsAreActive) {
  const WorkingImage source = ColourChart(9, 3);
  const int pixels = 27;
  // The cases separate what switches the dither on: black or white levels do, in modes 1 and 2,
  // while gamma alone does not. Modes 3 and 4 draw nothing even with active levels.
  struct Case {
    const char* what;
    void (*set)(GradeSettings&);
    std::int32_t mode;
    PixelFormatCode sourceFormat;
    bool draws;
  } cases[] = {
      {"defaults", [](GradeSettings&) {}, 1, format::kVuya32, false},
      {"gamma only", [](GradeSettings& r) { r.SetGamma(ToneBand::Midtones, 2.0f); }, 1,
       format::kVuya32, false},
      {"input black", [](GradeSettings& r) { r.SetInputBlack(ToneBand::Master, 0.1f); }, 1,
       format::kVuya32, true},
      {"output white", [](GradeSettings& r) { r.SetOutputWhite(ToneBand::Shadows, 0.9f); }, 2,
       format::kVuya32, true},
      {"mask view", [](GradeSettings& r) { r.SetInputBlack(ToneBand::Master, 0.1f); }, 3,
       format::kVuya32, false},
      {"tonal view", [](GradeSettings& r) { r.SetInputBlack(ToneBand::Master, 0.1f); }, 4,
       format::kVuya32, false},
      {"listed 8-bit source",
       [](GradeSettings& r) { r.SetOutputBlack(ToneBand::Highlights, 0.1f); }, 1, format::kArgb8,
       true},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case keep one case's levels from leaking into the next.
    GradeSettings r = DefaultGrade();
    ApplyFullKey(r, c.mode);
    c.set(r);
    WorkingImage out(9, 3);
    platform::CrtSeed(1234);
    ASSERT_EQ(RenderWorking(GetParam(), r, source, out, c.sourceFormat), 0);
    // The value after the render tells how many were drawn before it. A dithered 9 by 3 frame uses
    // 27, so the next is the 28th after the seed; an undithered frame leaves the first one unused.
    const int next = platform::CrtRand();
    EXPECT_EQ(next, NthRand(1234, (c.draws ? pixels : 0) + 1)) << c.what;
  }
  // Only the listed formats get the dither; the converter knows no unlisted one, so this is
  // seen in the terms.
  GradeSettings active = DefaultGrade();
  active.SetInputBlack(ToneBand::Master, 0.1f);
  EXPECT_TRUE(DerivePipelineTerms(active, format::kArgb16).dither);
  EXPECT_FALSE(DerivePipelineTerms(active, format::kWorld32).dither);
  EXPECT_FALSE(DerivePipelineTerms(active, FourCC("abcd")).dither);
}

TEST_P(Pipeline, AFormatTheConverterDoesNotKnowFailsTheFrameAndWritesNothing) {
  ApplyFullKey(settings_);
  const WorkingImage source = ColourChart(4, 3);
  WorkingImage eightBit(4, 3, -9.0f);  // room for four bytes a pixel and more
  // A row takes 16 bytes, four pixels of four bytes, so three rows use 48 of the buffer's 192
  // bytes. Both descriptions point at this one buffer, so a single comparison at the end covers it
  // in each role.
  const ImageDesc known{16, 4, 3, eightBit.pixels.data(), format::kArgb8};
  const ImageDesc unknown{16, 4, 3, eightBit.pixels.data(), format::kWorld32};
  const std::vector<float> before = eightBit.pixels;
  struct Case {
    const char* what;
    ImageDesc from, to;
  } cases[] = {
      {"unknown source into working", unknown, Describe(source)},
      {"unknown source into 8 bits", unknown, known},
      {"working into an unknown destination", Describe(source), unknown},
      {"8 bits into an unknown destination", known, unknown},
  };
  for (const Case& c : cases) {
    WorkingImage out = source;
    // A case whose destination is the source image is redirected to the copy, so that a stray
    // write can be found by comparing the copy with the source.
    const ImageDesc to = c.to.pixels == source.pixels.data() ? Describe(out) : c.to;
    log_ = ProgressLog{};
    EXPECT_EQ(StatusOf(CorrectImageOn(GetParam(), settings_, c.from, to, log_)),
              kUnknownFormatStatus)
        << c.what;
    // No progress row means that the format was rejected before any row was processed.
    EXPECT_TRUE(log_.rows.empty()) << c.what;
    EXPECT_EQ(out.pixels, source.pixels) << c.what;
    EXPECT_EQ(std::memcmp(eightBit.pixels.data(), before.data(), before.size() * 4), 0) << c.what;
  }
}

TEST_P(Pipeline, DitherIsReproducibleFromAFixedSeedAndStaysSmall) {
  ApplyFullKey(settings_);
  settings_.SetOutputBlack(ToneBand::Master, 0.0f);
  // The literal rounds to a float just below 1 and not to 1 itself, which is what keeps the levels
  // active.
  settings_.SetInputWhite(ToneBand::Master, 0.9999999f);  // active, nearly the identity
  settings_.SetInputWhite(ToneBand::Midtones, 0.9999999f);
  const WorkingImage source = LumaRow({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  WorkingImage first(8, 1);
  WorkingImage second(8, 1);
  WorkingImage other(8, 1);
  platform::CrtSeed(7);
  ASSERT_EQ(Render(source, first), 0);
  platform::CrtSeed(7);
  ASSERT_EQ(Render(source, second), 0);
  platform::CrtSeed(8);
  ASSERT_EQ(Render(source, other), 0);
  EXPECT_EQ(first.pixels, second.pixels);
  // A different seed must change the result; without this check a render with no dither at all
  // would pass the comparison above.
  EXPECT_NE(first.pixels, other.pixels);
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(first.At(x, 0)[2], 0.5f, 0.0026f);
}

TEST_P(Pipeline, ProgressIsReportedOncePerRowAndCanStop) {
  ApplyFullKey(settings_);
  const WorkingImage source = ColourChart(5, 4);
  WorkingImage out(5, 4, -9.0f);
  ASSERT_EQ(Render(source, out), 0);
  EXPECT_EQ(log_.rows, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(log_.totals, (std::vector<std::int32_t>{4, 4, 4, 4}));

  log_ = ProgressLog{};
  // The log asks to stop at row 0 with code 3, and the render must return that code as its status.
  // Row 0 is reported after it was written, so it holds the result while rows 1 to 3 keep the
  // fill.
  log_.stopAtRow = 0;
  log_.stopCode = 3;
  WorkingImage stopped(5, 4, -9.0f);
  EXPECT_EQ(Render(source, stopped), 3);
  EXPECT_EQ(log_.rows, std::vector<std::int32_t>{0});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      if (y == 0)
        EXPECT_EQ(std::memcmp(stopped.At(x, y), source.At(x, y), 16), 0);
      else
        EXPECT_EQ(stopped.At(x, y)[2], -9.0f);
    }
  }

  log_ = ProgressLog{};
  WorkingImage empty(5, 0);
  EXPECT_EQ(RenderWorking(GetParam(), settings_, empty, empty), 0);
  EXPECT_TRUE(log_.rows.empty());
}

TEST_P(Pipeline, MasterHueRotatesTheBandsButNotTheMasterTerm) {
  ApplyFullKey(settings_);
  const float a = 0.6f;
  settings_.SetHueAngle(ToneBand::Master, a);
  WorkingImage source(3, 1);
  // Pairs are listed as U then V, but the image stores V in channel 0 and U in channel 1, hence
  // the swapped indices below.
  const float chroma[3][2] = {{0.2f, 0.1f}, {-0.15f, 0.3f}, {0.05f, -0.25f}};
  for (int x = 0; x < 3; ++x) {
    source.At(x, 0)[0] = chroma[x][1];
    source.At(x, 0)[1] = chroma[x][0];
    // Lumas 0.25, 0.5 and 0.75 fall in the shadow ramp, the midtones and the highlight ramp, so
    // the rotation must be the same whatever the mix of bands.
    source.At(x, 0)[2] = 0.25f * static_cast<float>(x + 1);
    source.At(x, 0)[3] = 1.0f;
  }
  WorkingImage out(3, 1);
  ASSERT_EQ(Render(source, out), 0);
  for (int x = 0; x < 3; ++x) {
    const double u = chroma[x][0];
    const double v = chroma[x][1];
    // Rotates by -a; the output is the average of the original and the rotated chroma. For U 0.2
    // and V 0.1 the rotated pair is about 0.2215 and -0.0304, giving 0.2108 and 0.0348.
    const double ur = u * std::cos(-a) - v * std::sin(-a);
    const double vr = u * std::sin(-a) + v * std::cos(-a);
    EXPECT_NEAR(out.At(x, 0)[1], (u + ur) / 2, 1e-6) << x;
    EXPECT_NEAR(out.At(x, 0)[0], (v + vr) / 2, 1e-6) << x;
    EXPECT_EQ(out.At(x, 0)[2], source.At(x, 0)[2]);
  }
}

TEST_P(Pipeline, WorkingRowsAreReadAndWrittenInPlaceWithNegativeStrides) {
  ApplyHeavySettings(settings_);
  const WorkingImage source = ColourChart(6, 5);
  WorkingImage forward(6, 5);
  platform::CrtSeed(5);
  ASSERT_EQ(Render(source, forward), 0);
  // Same rows, addressed from the last row upward in both images.
  WorkingImage flippedSource(6, 5);
  for (int y = 0; y < 5; ++y) {
    std::memcpy(flippedSource.At(0, 4 - y), source.At(0, y), 6 * 16);
  }
  WorkingImage flipped(6, 5);
  platform::CrtSeed(5);
  // Starting at the last stored row with a negative stride makes logical row 0 the same as in the
  // forward render. Rows are then processed in the same order and each pixel gets the same dither
  // draw, so the bytes can match.
  const ImageDesc from{-flippedSource.RowBytes(), 6, 5, flippedSource.At(0, 4), format::kVuya32};
  const ImageDesc to{-flipped.RowBytes(), 6, 5, flipped.At(0, 4), format::kVuya32};
  ASSERT_EQ(StatusOf(CorrectImageOn(GetParam(), settings_, from, to)), 0);
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(std::memcmp(flipped.At(0, 4 - y), forward.At(0, y), 6 * 16), 0) << y;
  }
}

TEST_P(Pipeline, NoNaNFromFiniteSettings) {
  ApplyFullKey(settings_);
  // Luma 0.1 gives the base (0.1 - 0.4) / 0.6 = -0.5, and a negative base with a non-integral
  // exponent is NaN in pow unless it is clamped first.
  settings_.SetInputBlack(ToneBand::Master, 0.4f);  // base below 0 for darker pixels
  settings_.SetGamma(ToneBand::Master, 1.7f);       // non-integral exponent
  settings_.SetInputBlack(ToneBand::Shadows, 0.3f);
  settings_.SetInputWhite(ToneBand::Shadows, 0.3f);  // zero input range
  // 0.29 and 0.31 lie on either side of the shadow curve's zero-width range at 0.3, and 0.31 is
  // also just past the end of the shadow ramp.
  const WorkingImage source = LumaRow({0.0f, 0.1f, 0.2f, 0.29f, 0.31f, 0.6f, 1.0f});
  WorkingImage out(source.width, 1);
  platform::CrtSeed(3);
  ASSERT_EQ(Render(source, out), 0);
  for (float value : out.pixels) EXPECT_TRUE(std::isfinite(value));
  // Below black-in the master curve sits at output black, so a midtone pixel averages its
  // own (dithered) luma with 0; the zero-range shadow curve is 0 below its black level.
  EXPECT_EQ(out.At(0, 0)[2], 0.0f);
  EXPECT_NEAR(out.At(4, 0)[2], 0.5f * 0.31f, 0.0013f);
  EXPECT_NEAR(out.At(6, 0)[2], 1.0f, 0.0013f);
}

TEST_P(Pipeline, ZeroInputRangeIsAHardStepAtTheBlackLevel) {
  ApplyFullKey(settings_);
  settings_.SetInputBlack(ToneBand::Master, 0.3f);
  settings_.SetInputWhite(ToneBand::Master, 0.3f);
  // The band curve leaves luma as it is, so 0.25 gives (0 + 0.25) / 2 = 0.125 and 0.35 gives (1 +
  // 0.35) / 2 = 0.675. No sample sits on 0.3 itself, so the result at the level is not pinned
  // here.
  const WorkingImage source = LumaRow({0.1f, 0.25f, 0.35f, 0.6f});
  WorkingImage out(source.width, 1);
  platform::CrtSeed(21);
  ASSERT_EQ(Render(source, out), 0);
  // Master curve 0 below the black level and 1 above it, averaged with the band curve.
  const float expected[] = {0.05f, 0.125f, 0.675f, 0.8f};
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(out.At(x, 0)[2], expected[x], 0.0013f) << x;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Pipeline,
                         ::testing::Values(PipelinePath::Reference, PipelinePath::Fast),
                         [](const auto& info) {
                           // The suffix makes a failure name the path it came from; gtest needs
                           // these names to be unique.
                           return info.param == PipelinePath::Reference ? "Reference" : "Fast";
                         });

}  // namespace
}  // namespace kelvane

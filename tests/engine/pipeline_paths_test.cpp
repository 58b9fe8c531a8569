// The fast row kernel of every processor path against the reference one, on frames of every
// host layout: the same bytes, floats included.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "engine/correct_image_paths.h"
#include "frames.h"
#include "pipeline_fixtures.h"
#include "platform/crt_random.h"
#include "tests/platform/cpu_paths.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

// Into a destination of the given layout, or of the source's.
Frame Render(PipelinePath path, const GradeSettings& settings, const Frame& source,
             PixelFormatCode destinationFormat = 0) {
  // MakeFrame serves here for the destination's size and layout; its colours are overwritten next.
  Frame out = MakeFrame(destinationFormat != 0 ? destinationFormat : source.format, source.width,
                        source.height);
  // The same filler in each destination makes a byte that one path writes and the other skips show
  // up as a difference.
  std::fill(out.bytes.begin(), out.bytes.end(), 0xab);
  // Reseeding before each pass starts both paths on the same random sequence. Without it their
  // dither would differ, and so would the draw that callers take afterwards to compare how far
  // each pass advanced the sequence.
  platform::CrtSeed(2024);
  EXPECT_EQ(StatusOf(CorrectImageOn(path, settings, source.Desc(), out.Desc())), 0);
  return out;
}

// Reports the first differing offset instead of dumping whole frames. Dividing it by rowBytes
// locates the pixel: in an 8-bit frame 67 wide, rowBytes is 268, so byte 300 is row 1, pixel 8,
// channel 0.
void ExpectSameOutputs(const Frame& reference, const Frame& fast, const std::string& what) {
  if (reference.bytes == fast.bytes) return;
  const std::size_t bytes = std::min(reference.bytes.size(), fast.bytes.size());
  std::size_t first = 0;
  while (first < bytes && reference.bytes[first] == fast.bytes[first]) ++first;
  ADD_FAILURE() << what << ": first different byte " << first << " of " << bytes;
}

using testing_paths::ScopedPath;

class PipelinePaths : public ::testing::TestWithParam<cpu::Path> {
 protected:
  // A fatal failure here makes the test framework skip the test body, so nothing is compared when
  // the path could not be set up.
  void SetUp() override { ASSERT_TRUE(scope_.ok()); }

 private:
  // Constructed before SetUp runs and destroyed with the fixture, so the scope spans the whole
  // test body.
  ScopedPath scope_{GetParam()};
};

struct Preset {
  const char* name;
  void (*apply)(GradeSettings&);
};

// Tests apply a preset to a fresh default grade and set the output mode afterwards; the mode that
// a preset's helper sets is therefore overwritten.
const Preset kPresets[] = {
    {"defaults", [](GradeSettings& r) { ApplyFullKey(r); }},
    {"heavy", [](GradeSettings& r) { ApplyHeavySettings(r); }},
    {"heavy hueAll",
     [](GradeSettings& r) {
       ApplyHeavySettings(r);
       // The key is copied, changed and handed back whole, which keeps the heavy windows and
       // softness in the other fields.
       KeySettings key = r.keySettings;
       key.hueAll = 1;
       r.SetKeySettings(key);
     }},
    {"heavy inverted",
     [](GradeSettings& r) {
       ApplyHeavySettings(r);
       KeySettings key = r.keySettings;
       key.invert = 1;
       r.SetKeySettings(key);
     }},
    {"hue across red",
     [](GradeSettings& r) {
       ApplyHeavySettings(r);
       KeySettings key = r.keySettings;
       // Start lies above end, so the window runs round the hue circle from 0.85 through 1 to
       // 0.05, a span of 0.2, with a soft start and a hard end.
       key.hueStart = 0.85f;
       key.hueEnd = 0.05f;
       key.hueStartSoftness = 0.2f;
       key.hueEndSoftness = 0.0f;
       r.SetKeySettings(key);
     }},
    {"gamma only",
     [](GradeSettings& r) {
       // The full key selects every pixel, so the gammas act on the whole frame while the other
       // grade values stay at their defaults.
       ApplyFullKey(r);
       r.SetGamma(ToneBand::Midtones, 1.6f);
       r.SetGamma(ToneBand::Master, 0.7f);
     }},
    {"levels and zero softness",
     [](GradeSettings& r) {
       ApplyHeavySettings(r);
       r.SetShadowSoftness(0.0f);
       r.SetHighlightSoftness(0.0f);
       // Must follow ApplyHeavySettings, which sets the black level read here. With Highlights at
       // index 3 that black is 0.02 + 0.01 * 3 = 0.05, and an equal white leaves an input range of
       // zero width.
       r.SetInputWhite(ToneBand::Highlights, r.levels[3].inputBlack);
     }},
};

// Working pixels off the nominal ranges and NaNs in each component, spread over a frame.
Frame WithUnusualPixels(Frame frame) {
  const float nan = std::nanf("");
  const float unusual[][4] = {{nan, 0.1f, 0.5f, 1.0f},   {0.1f, nan, 0.5f, 1.0f},
                              {0.1f, 0.1f, nan, 1.0f},   {0.1f, 0.1f, 0.5f, nan},
                              {2.0f, -3.0f, 3.0f, 1.0f}, {0.0f, 0.0f, -0.5f, 0.5f},
                              {-0.7f, 0.7f, 1.5f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
  // Sixteen bytes a pixel: the frame must be in a layout of four floats.
  const std::size_t pixels = frame.bytes.size() / 16;
  // Every seventh pixel is replaced, cycling through the eight rows of the table. In a 67 by 23
  // frame that is 221 of 1541 pixels, so each row is used at least 27 times, and because 67 is not
  // a multiple of 7 the columns shift from row to row.
  for (std::size_t i = 0; i < pixels; i += 7) {
    std::memcpy(frame.bytes.data() + 16 * i, unusual[(i / 7) % 8], 16);
  }
  return frame;
}

TEST_P(PipelinePaths, FastKernelMatchesTheReferenceOnEveryLayoutAndView) {
  const PixelFormatCode formats[] = {format::kArgb8,  format::kBgra8,  format::kArgb16,
                                     format::kBgra16, format::kArgb32, format::kVuya32};
  for (PixelFormatCode code : formats) {
    const Frame source = code == format::kVuya32 ? WithUnusualPixels(MakeFrame(code, 67, 23))
                                                 : MakeFrame(code, 67, 23);
    for (const Preset& preset : kPresets) {
      for (std::int32_t mode : {1, 2, 3, 4}) {
        GradeSettings settings = DefaultGrade();
        preset.apply(settings);
        settings.SetOutputMode(mode);
        const Frame reference = Render(PipelinePath::Reference, settings, source);
        // Draws the next number right after the pass, before the next Render reseeds. Equal bytes
        // alone would not reveal a path that consumed extra random numbers.
        const int nextReference = platform::CrtRand();
        const Frame fast = Render(PipelinePath::Fast, settings, source);
        const int nextFast = platform::CrtRand();
        const std::string what = std::string(preset.name) + " mode " + std::to_string(mode) +
                                 " format " + std::to_string(code);
        ExpectSameOutputs(reference, fast, what);
        EXPECT_EQ(nextReference, nextFast) << what << ": different number of dither draws";
      }
    }
  }
}

// Eight-bit rows are corrected block by block without working rows when both sides have eight
// bits; a source and a destination of different layouts (and widths around a block) too.
TEST_P(PipelinePaths, FastKernelMatchesTheReferenceBetweenDifferentLayouts) {
  const PixelFormatCode pairs[][2] = {{format::kArgb8, format::kBgra8},
                                      {format::kBgra8, format::kArgb8},
                                      {format::kArgb8, format::kVuya32},
                                      {format::kBgra8, format::kArgb32},
                                      {format::kArgb16, format::kArgb8}};
  for (const auto& pair : pairs) {
    // Covers a lone pixel, one below, at and one above 64, and 130, which is two runs of 64 with
    // two pixels left over.
    for (std::int32_t width : {1, 63, 64, 65, 130}) {
      const Frame source = MakeFrame(pair[0], width, 5);
      for (std::int32_t mode : {1, 2, 3, 4}) {
        GradeSettings settings = DefaultGrade();
        ApplyHeavySettings(settings);
        settings.SetOutputMode(mode);
        // The second format of the pair becomes the destination's; the source keeps the first.
        const Frame reference = Render(PipelinePath::Reference, settings, source, pair[1]);
        const int nextReference = platform::CrtRand();
        const Frame fast = Render(PipelinePath::Fast, settings, source, pair[1]);
        const int nextFast = platform::CrtRand();
        const std::string what = std::to_string(pair[0]) + " to " + std::to_string(pair[1]) +
                                 " width " + std::to_string(width) + " mode " +
                                 std::to_string(mode);
        ExpectSameOutputs(reference, fast, what);
        EXPECT_EQ(nextReference, nextFast) << what << ": different number of dither draws";
      }
    }
  }
}

// The frames and settings of bench_engine, at full size.
TEST_P(PipelinePaths, FastKernelMatchesTheReferenceOnTheBenchmarkFrames) {
  enum Grade { kHeavy, kDefaults, kNarrowKey };
  struct Case {
    PixelFormatCode format;
    Grade grade;
    std::int32_t mode;
  } cases[] = {{format::kArgb8, kHeavy, 1},     {format::kArgb8, kDefaults, 1},
               {format::kArgb8, kHeavy, 3},     {format::kArgb8, kHeavy, 4},
               {format::kArgb32, kHeavy, 1},    {format::kVuya32, kHeavy, 1},
               {format::kArgb8, kNarrowKey, 1}, {format::kArgb8, kNarrowKey, 2},
               {format::kVuya32, kNarrowKey, 1}};
  for (const Case& c : cases) {
    // The smooth pattern gives neighbouring pixels similar colours, unlike the hashed frames of
    // the tests above.
    const Frame source = MakeFrame(c.format, 1920, 1080, FramePattern::Smooth);
    GradeSettings settings = DefaultGrade();
    if (c.grade == kHeavy) {
      ApplyHeavySettings(settings);
    } else if (c.grade == kNarrowKey) {
      ApplyNarrowKey(settings);
    } else {
      // Opens the saturation and luma windows up to 1 and leaves the rest of the default grade
      // alone.
      ApplyDefaultKey(settings);
    }
    settings.SetOutputMode(c.mode);
    const Frame reference = Render(PipelinePath::Reference, settings, source);
    const Frame fast = Render(PipelinePath::Fast, settings, source);
    ExpectSameOutputs(reference, fast,
                      "format " + std::to_string(c.format) + " mode " + std::to_string(c.mode));
  }
}

// A host thread in another floating-point mode (flush-to-zero, denormals-are-zero, rounding
// toward zero) gets the frame of the default mode, and its mode back.
TEST_P(PipelinePaths, TheHostsFloatingPointModeChangesNothing) {
  const Frame source = WithUnusualPixels(MakeFrame(format::kVuya32, 67, 23));
  GradeSettings settings = DefaultGrade();
  ApplyHeavySettings(settings);
  // Rendered before the mode changes, so it is the yardstick for both passes below.
  const Frame expected = Render(PipelinePath::Fast, settings, source);
  const unsigned original = _mm_getcsr();
  // In the SSE control register 0x6000 selects rounding toward zero, 0x8000 flush-to-zero and
  // 0x0040 denormals-are-zero; the other bits keep their values.
  const unsigned hostMode = (original & ~0x6000u) | 0x6000u | 0x8000u | 0x0040u;
  _mm_setcsr(hostMode);
  const Frame fast = Render(PipelinePath::Fast, settings, source);
  const Frame reference = Render(PipelinePath::Reference, settings, source);
  // Read before the restore below, since it must show the state in which the passes left the
  // thread.
  const unsigned after = _mm_getcsr();
  // Restored ahead of the expectations, so that the comparisons and later tests on this thread run
  // in the original mode.
  _mm_setcsr(original);
  // The low six bits are sticky exception flags that ordinary arithmetic may raise, so they are
  // left out; control and mask bits must match.
  EXPECT_EQ(after & ~0x3fu, hostMode & ~0x3fu);
  ExpectSameOutputs(expected, fast, "fast");
  ExpectSameOutputs(expected, reference, "reference");
}

// Runs each test once per path that SupportedPaths returns, with the path's name as the suffix of
// the test name.
INSTANTIATE_TEST_SUITE_P(Cpu, PipelinePaths, ::testing::ValuesIn(testing_paths::SupportedPaths()),
                         [](const auto& info) { return std::string(cpu::Name(info.param)); });

}  // namespace
}  // namespace kelvane

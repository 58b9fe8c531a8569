// A frame cut into strips of rows, rendered on several threads, gives the bytes of the
// whole-frame render: each strip's command starts the dither where the whole render is.
#include <gtest/gtest.h>

#include <tuple>

#include "host/strip_render.h"
#include "platform/lcg_jump.h"
#include "tests/e2e/render_fixture.h"

namespace kelvane::testing {
namespace {

using host::FrameImage;

constexpr std::int64_t kPinnedSeconds = 1700000000;

TEST(LcgJump, EqualsDrawingOneNumberAtATime) {
  for (std::uint64_t steps :
       {0ull, 1ull, 2ull, 15ull, 16ull, 17ull, 1000ull, 1920ull * 37, (1ull << 32) + 5}) {
    std::uint32_t state = 0x9e3779b9u;
    for (std::uint64_t i = 0; i < steps % (1ull << 32); ++i)
      state = state * platform::kLcgMultiplier + platform::kLcgIncrement;
    EXPECT_EQ(platform::LcgJump(0x9e3779b9u, steps), state) << steps;  // the period is 2^32
  }
}

class StripRender : public RenderTest {
 protected:
  // The frame through RenderInStrips, its generator jumped `frameWidth` draws a row.
  host::RenderOutcome Strips(const FrameImage& input, int rows, int threads, int frameWidth,
                             host::RenderOptions options = {}) {
    host::StripLayout layout;
    layout.rowsPerStrip = rows;
    layout.threads = threads;
    layout.frameWidth = frameWidth;
    layout.frameSeed = host::FrameDitherSeed();
    return host::RenderInStrips(services_, input, options, layout);
  }
};

TEST_F(StripRender, EveryCutGivesTheWholeFramesBytes) {
  SetBandsActive(Params(), true);  // the levels dither every corrected pixel
  host::ScopedEffectClock clock(*simulator_.Library(), kPinnedSeconds);
  // depth, rows per strip, threads, render path
  const std::tuple<int, int, int, host::RenderPath> cases[] = {
      {8, 1, 4, host::RenderPath::Render},  {8, 7, 3, host::RenderPath::Render},
      {8, 50, 8, host::RenderPath::Render}, {16, 5, 4, host::RenderPath::Render},
      {32, 4, 6, host::RenderPath::Render}, {8, 6, 2, host::RenderPath::PreRenderThenCheckout},
      {32, 9, 1, host::RenderPath::Render},
  };
  for (const auto& [depth, rows, threads, path] : cases) {
    SCOPED_TRACE(::testing::Message()
                 << depth << " bits, " << rows << " rows, " << threads << " threads");
    const FrameImage input = Chart(37, 23, depth);
    host::RenderOptions options;
    options.path = path;
    const FrameImage whole = Render(input, options).output;
    const host::RenderOutcome strips = Strips(input, rows, threads, input.width, options);
    EXPECT_EQ(strips.status, 0);
    EXPECT_EQ(DifferencesIn(strips.output, whole, {0, 0, input.width, input.height}), "");
    ExpectNothingLeft();
  }
}

TEST_F(StripRender, StripsThatRestartTheDitherDiffer) {
  // The control for the test above: its frames do draw the dither, row after row.
  SetBandsActive(Params(), true);
  host::ScopedEffectClock clock(*simulator_.Library(), kPinnedSeconds);
  const FrameImage input = Chart(37, 23, 8);
  const FrameImage whole = Render(input).output;
  EXPECT_NE(Strips(input, 5, 4, 1).output, whole);
  EXPECT_NE(Strips(input, 5, 4, input.width + 1).output, whole);
}

TEST_F(StripRender, AStopEndsTheFrameWithTheHostsAnswer) {
  SetBandsActive(Params(), true);
  Faults().FailEveryCall(host::callback::kProgress, 7);
  const host::RenderOutcome outcome = Strips(Chart(16, 40, 32), 4, 4, 16);
  EXPECT_EQ(outcome.status, 7);
  EXPECT_LT(outcome.progress.size(), 40u);  // strips not begun are skipped
  ExpectNothingLeft();
}

}  // namespace
}  // namespace kelvane::testing

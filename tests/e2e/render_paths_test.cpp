// The two ways a host asks for a frame give the same frame; the three depths agree; a pinned
// clock makes dithered renders reproducible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/e2e/render_fixture.h"

namespace kelvane::testing {
namespace {

using host::FrameImage;
using host::RenderOptions;
using host::RenderPath;

// The tests rely only on this value staying the same between renders and on the next second being
// different.
constexpr std::int64_t kPinnedSeconds = 1700000000;

// Runs at the three depths. Library() dereferences the simulator's pointer, so call it from a test
// body, after SetUp has started the simulator.
class RenderPaths : public RenderTest, public ::testing::WithParamInterface<int> {
 protected:
  const host::EffectLibrary& Library() { return *simulator_.Library(); }
};

INSTANTIATE_TEST_SUITE_P(Depths, RenderPaths, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// Levels are on to bring in the dither, whose seed follows the effect's clock. Equal seconds must
// give equal frames, and moving the pin by one second must change the frame; the second check
// proves that the first one compared dithered output.
TEST_P(RenderPaths, PinnedClockMakesDitheredRendersIdentical) {
  SetBandsActive(Params(), true);
  const FrameImage input = Chart(24, 10, GetParam());
  host::ScopedEffectClock clock(Library(), kPinnedSeconds);
  const FrameImage first = Render(input).output;
  EXPECT_EQ(Render(input).output, first);
  host::PinEffectClock(Library(), kPinnedSeconds + 1);
  EXPECT_NE(Render(input).output, first);  // another seed, another dither
}

// Dither and split view are both on, so the two paths have to agree on the seed, on the corrected
// area and on the order of parameter reads. Without the pinned clock, a second passing between the
// renders could make the frames differ.
TEST_P(RenderPaths, CheckoutRenderEqualsPlainRender) {
  SetBandsActive(Params(), true);
  SetSplit(Params(), 2, 60.0);
  const FrameImage input = Chart(20, 9, GetParam());
  host::ScopedEffectClock clock(Library(), kPinnedSeconds);
  const host::RenderOutcome plain = Render(input);
  RenderOptions checkout;
  checkout.path = RenderPath::PreRenderThenCheckout;
  const host::RenderOutcome viaCheckout = Render(input, checkout);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(viaCheckout.status, 0);
  EXPECT_EQ(viaCheckout.output, plain.output);
  EXPECT_EQ(viaCheckout.paramCheckouts, plain.paramCheckouts);
  ExpectNothingLeft();
}

TEST_F(RenderTest, PreRenderAnswersTheAreaItsInputCovers) {
  RenderOptions options;
  options.path = RenderPath::PreRenderThenCheckout;
  // Three different values, so that a time field passed in the wrong place shows up in the layer
  // checkout below.
  options.time = 12;
  options.timeStep = 2;
  options.timeScale = 24;
  CheckoutResult answer{};
  // The result area is smaller than the maximum area, so an answer that mixes up the two
  // rectangles can't pass.
  answer.resultRect = {1, 2, 9, 6};
  answer.maxResultRect = {0, 0, 10, 7};
  answer.flags = 0x5a;
  options.layerAnswer = answer;
  options.outputSize = std::pair{10, 7};
  const host::RenderOutcome outcome = Render(Chart(10, 7, 8), options);
  EXPECT_EQ(outcome.status, 0);
  const PreRenderOutput& pre = outcome.preRender;
  EXPECT_EQ(std::make_tuple(pre.resultRect.left, pre.resultRect.top, pre.resultRect.right,
                            pre.resultRect.bottom),
            std::make_tuple(1, 2, 9, 6));
  EXPECT_EQ(std::make_tuple(pre.maxResultRect.left, pre.maxResultRect.top, pre.maxResultRect.right,
                            pre.maxResultRect.bottom),
            std::make_tuple(0, 0, 10, 7));
  EXPECT_EQ(pre.flags, 0x5a);
  ASSERT_EQ(outcome.layerCheckouts.size(), 1u);
  const auto& asked = outcome.layerCheckouts[0];
  EXPECT_EQ(asked.index, 0);
  EXPECT_EQ(asked.checkoutId, 0);
  EXPECT_EQ(std::make_tuple(asked.time, asked.timeStep, asked.timeScale),
            std::make_tuple(12, 2, 24u));
  // Byte i of the request is expected to hold i + 1, so the first bytes are 1, 2 and 3. A shifted,
  // cleared or shortened copy breaks the sequence.
  for (std::size_t i = 0; i < sizeof asked.request.bytes; ++i) {
    EXPECT_EQ(asked.request.bytes[i], i + 1) << "request byte " << i;  // passed on unchanged
  }
}

TEST_F(RenderTest, FailedPreRenderCheckoutLeavesItsOutputAlone) {
  RenderOptions options;
  options.path = RenderPath::PreRenderThenCheckout;
  Faults().FailNthCall(host::callback::kCheckoutLayer, 1, 31);
  const host::RenderOutcome outcome = Render(Chart(6, 3, 8), options);
  EXPECT_EQ(outcome.status, 31);
  // A zero right edge and zero flags show that nothing was filled in before the error was
  // returned.
  EXPECT_EQ(outcome.preRender.resultRect.right, 0);
  EXPECT_EQ(outcome.preRender.flags, 0);
}

TEST_F(RenderTest, FailedCheckoutsEndTheCheckoutRenderAtOnce) {
  // Each pass fails one of the two checkouts the render needs, the input's pixels or the output.
  // Either way the status is the host's code, the output keeps its pattern and no parameter has
  // been read, so both checkouts must succeed before the first read.
  for (const auto callback :
       {host::callback::kCheckoutLayerPixels, host::callback::kCheckoutOutput}) {
    Faults().FailNthCall(callback, 1, 44);
    RenderOptions options;
    options.path = RenderPath::PreRenderThenCheckout;
    const FrameImage before = Untouched(6, 3, 8);
    options.outputStart = &before;
    const host::RenderOutcome outcome = Render(Chart(6, 3, 8), options);
    EXPECT_EQ(outcome.status, 44) << callback;
    EXPECT_EQ(outcome.output, before) << callback;
    EXPECT_EQ(outcome.paramCheckouts, std::vector<std::int32_t>{}) << callback;
  }
}

// Channel c of pixel (x, y) as a fraction of the depth's full scale.
double Fraction(const FrameImage& image, int x, int y, int c) {
  // Makes depths comparable: 51 at 8 bits gives 0.2, and 16384 at 16 bits gives 0.5.
  return image.Channel(x, y, c) / FullScale(image.depth);
}

TEST_F(RenderTest, TheThreeDepthsAgreeWithinTheirRounding) {
  // No levels: no dither, so every depth sees the same correction of the same picture.
  SetBandsActive(Params(), false);
  const FrameImage out8 = Render(Chart(32, 16, 8)).output;
  const FrameImage out16 = Render(Chart(32, 16, 16)).output;
  const FrameImage out32 = Render(Chart(32, 16, 32)).output;
  double worst8 = 0, worst16 = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (int c = 0; c < 4; ++c) {
        // Float output is not clamped; the integer depths clamp to their range.
        const double reference = std::clamp(Fraction(out32, x, y, c), 0.0, 1.0);
        // The worst error is kept over all 2048 channel values, alpha included, so a single bad
        // pixel decides the result.
        worst8 = std::max(worst8, std::abs(Fraction(out8, x, y, c) - reference));
        worst16 = std::max(worst16, std::abs(Fraction(out16, x, y, c) - reference));
      }
    }
  }
  // Half a code of output rounding plus the input's own quantisation carried through.
  EXPECT_LE(worst8, 1.0 / 255);
  // Four codes of 32768 are about 0.00012, some 32 times tighter than the one code of 255 allowed
  // at 8 bits.
  EXPECT_LE(worst16, 4.0 / 32768);
  EXPECT_GT(worst8, 0.0);  // the depths really were rendered apart
}

}  // namespace
}  // namespace kelvane::testing

namespace kelvane::testing {
namespace {

// Four threads render the same input through one set of services, even numbers by the plain path
// and odd ones by the checkout path. Each result must equal a frame rendered alone beforehand;
// levels stay off so that no dither can make them differ.
TEST_F(RenderTest, ConcurrentRendersShareNothingButTheHost) {
  SetBandsActive(Params(), false);
  const FrameImage input = Chart(40, 12, 16);
  const FrameImage expected = Render(input).output;
  // Both vectors get their full size before a thread starts. Each thread then writes only its own
  // elements and nothing reallocates, so no lock is needed. A status still at -1 would mean that
  // its thread stored no result.
  std::vector<FrameImage> outputs(4);
  std::vector<HostErrorCode> statuses(4, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while threads run. Everything
    // else is captured by reference and must live until the joins.
    threads.emplace_back([&, t] {
      host::RenderOptions options;
      options.path = t % 2 == 0 ? RenderPath::Render : RenderPath::PreRenderThenCheckout;
      const host::RenderOutcome outcome = services_.Render(input, options);
      statuses[t] = outcome.status;
      outputs[t] = outcome.output;
    });
  }
  // Results and the counts of suites and images may be read only after every thread has ended.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(statuses[t], 0) << t;
    EXPECT_EQ(outputs[t], expected) << t;
  }
  ExpectNothingLeft();
}

}  // namespace
}  // namespace kelvane::testing

// The render command end to end: split view, depths, temporary images and suites.
#include <gtest/gtest.h>

#include "tests/e2e/render_fixture.h"
#include "tests/params/render_reads.h"

namespace kelvane::testing {
namespace {

using host::FrameImage;
using host::RenderOptions;

// Each TEST_P on this class runs three times, with Depth() giving 8, 16 and 32. Every run gets a
// newly constructed fixture and so its own simulator, which means parameters and faults set in one
// run don't reach the next.
class RenderByDepth : public RenderTest, public ::testing::WithParamInterface<int> {
 protected:
  int Depth() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Depths, RenderByDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// One split setting and the area it should leave corrected. The rectangle excludes its right and
// bottom edges, so those two values are also where the uncorrected remainder starts. In the cases
// below, layout 1 splits into top and bottom, layout 2 into left and right, and layout 3 corrects
// the whole frame.
struct SplitCase {
  const char* name;
  int width, height;
  int layout;
  double percent;
  HostRect corrected;
};

class SplitView : public RenderTest,
                  public ::testing::WithParamInterface<std::tuple<int, SplitCase>> {};

// Two references frame the split render: a full render of the same input and the input itself.
// Inside the corrected rectangle the split output must match the first byte for byte, and outside
// it the second.
TEST_P(SplitView, CorrectsTheTopLeftPartAndCopiesTheRest) {
  const auto& [depth, c] = GetParam();
  // Levels stay off because the two renders are compared exactly and the clock isn't pinned here;
  // a dither could differ between them.
  SetBandsActive(Params(), false);
  const FrameImage input = Chart(c.width, c.height, depth);
  const FrameImage whole = Render(input).output;
  // Guards the test itself: if the settings changed no pixel, the reference and the input would be
  // equal and the comparisons below would pass wherever the split fell.
  ASSERT_FALSE(DifferencesIn(whole, input, {0, 0, c.width, c.height}).empty());

  SetSplit(Params(), c.layout, c.percent);
  const host::RenderOutcome split = Render(input);
  EXPECT_EQ(split.status, 0);
  EXPECT_EQ(DifferencesIn(split.output, whole, c.corrected), "");
  // The first rectangle is the strip to the right of the corrected part, the second the strip
  // below it. One of them is always empty here, and DifferencesIn returns an empty string for it
  // because its loops never run. For Vertical50Of1920 they are 960..1920 by 0..3, and an empty one
  // at row 3.
  for (const HostRect rest : {HostRect{c.corrected.right, 0, c.width, c.height},
                              HostRect{0, c.corrected.bottom, c.width, c.height}}) {
    EXPECT_EQ(DifferencesIn(split.output, input, rest), "");
  }
  ExpectNothingLeft();
}

// Eight cases at three depths make 24 tests. Horizontal33_9Of1080 pins the rounding: 356 rows is
// 33 percent of 1080 (356.4) cut to a whole row, while 33.9 percent would have given 366.
// Percentages of 180 and -40 are expected to act as 100 and 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SplitView,
    ::testing::Combine(
        ::testing::ValuesIn(kDepths),
        ::testing::Values(SplitCase{"Vertical50Of1920", 1920, 3, 2, 50.0, {0, 0, 960, 3}},
                          SplitCase{"Horizontal33_9Of1080", 5, 1080, 1, 33.9, {0, 0, 5, 356}},
                          SplitCase{"Vertical100", 16, 6, 2, 100.0, {0, 0, 16, 6}},
                          SplitCase{"Horizontal0", 16, 6, 1, 0.0, {0, 0, 16, 0}},
                          SplitCase{"Vertical0", 16, 6, 2, 0.0, {0, 0, 0, 6}},
                          SplitCase{"OtherLayout", 16, 6, 3, 50.0, {0, 0, 16, 6}},
                          SplitCase{"PercentAbove100", 16, 6, 2, 180.0, {0, 0, 16, 6}},
                          SplitCase{"PercentNegative", 16, 6, 1, -40.0, {0, 0, 16, 0}})),
    [](const auto& info) {
      return std::to_string(std::get<0>(info.param)) + "bit" + std::get<1>(info.param).name;
    });

// The split view is never switched on here, so the render has no uncorrected part to fill from the
// input.
TEST_P(RenderByDepth, SplitOffMakesNoCopy) {
  SetBandsActive(Params(), true);
  const host::RenderOutcome outcome = Render(Chart(8, 4, Depth()));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(Faults().CallCount(host::callback::kCopyImage), 0);
  // One progress call for each of the four rows.
  EXPECT_EQ(outcome.progress.size(), 4u);
  ExpectNothingLeft();
}

// A split at 0 percent leaves no row to correct, so the output must equal the input even though
// every band is active.
TEST_F(RenderTest, SplitAtZeroAtDepth8UsesNoTemporaryImage) {
  SetBandsActive(Params(), true);
  SetSplit(Params(), 1, 0.0);
  const FrameImage input = Chart(8, 4, 8);
  const host::RenderOutcome outcome = Render(input);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, input);
  EXPECT_EQ(services_.Worlds().Created(), 0);
}

TEST_F(RenderTest, Depth8AcquiresNoSuiteOfItsOwn) {
  SetBandsActive(Params(), true);
  EXPECT_EQ(Render(Chart(8, 4, 8)).status, 0);
  // The depth query's own acquisition is the only one.
  EXPECT_EQ(services_.Suites().Acquisitions("PF World Suite", 2), 1);
  EXPECT_EQ(services_.Suites().Releases("PF World Suite", 2), 1);
  // The transform suite serves the copies to and from temporary images, which the 8-bit render
  // does without.
  EXPECT_EQ(services_.Suites().Acquisitions("PF World Transform Suite", 1), 0);
  EXPECT_EQ(services_.Worlds().Created(), 0);
}

TEST_F(RenderTest, Depth32DisposesBothImagesAndReleasesBothSuites) {
  SetBandsActive(Params(), true);
  EXPECT_EQ(Render(Chart(8, 4, 32)).status, 0);
  // One image holds the copy of the input, the other receives the rendered rows before they are
  // copied to the host's output.
  EXPECT_EQ(services_.Worlds().Created(), 2);
  EXPECT_EQ(services_.Worlds().Disposed(), 2);
  EXPECT_EQ(services_.Suites().Acquisitions("PF World Transform Suite", 1), 1);
  EXPECT_EQ(services_.Suites().Releases("PF World Transform Suite", 1), 1);
  ExpectNothingLeft();
}

TEST_F(RenderTest, Depth16RescalesIntoTheRenderersRangeAndBack) {
  // Defaults correct nothing, so what comes back shows the two rescales: alpha passes the
  // working layout unchanged, 32768 -> 65535 -> 32768 and 16384 -> 32767 -> 16383.
  FrameImage input = FrameImage::Blank(3, 1, 16);
  const double values[3] = {32768, 16384, 0};
  for (int x = 0; x < 3; ++x) {
    // All four channels get the same value, so each pixel is a neutral grey whose alpha equals its
    // colour.
    for (int c = 0; c < 4; ++c) input.SetChannel(x, 0, c, values[x]);
  }
  const host::RenderOutcome outcome = Render(input);
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output.Channel(0, 0, 0), 32768);
  // Neither rescale comes out whole: 16384 * 65535 / 32768 is 32767.5, kept as 32767, and 32767 *
  // 32768 / 65535 is about 16383.75, kept as 16383. Rounding to nearest on the way back would give
  // 16384 and fail here.
  EXPECT_EQ(outcome.output.Channel(1, 0, 0), 16383);
  EXPECT_EQ(outcome.output.Channel(2, 0, 0), 0);
  // The colour channels get a tolerance of one code, which alpha in channel 0 doesn't need. Black
  // must still come back as exactly 0.
  for (int c = 1; c < 4; ++c) {
    EXPECT_NEAR(outcome.output.Channel(0, 0, c), 32768, 1) << c;
    EXPECT_NEAR(outcome.output.Channel(1, 0, c), 16383, 1) << c;
    EXPECT_EQ(outcome.output.Channel(2, 0, c), 0) << c;
  }
}

// The split view checkbox is the first parameter read, so failing the first checkout with 5 hits
// exactly that read. The code must come back unchanged as the render's status, with no further
// parameter asked for.
TEST_P(RenderByDepth, FailedSplitViewReadTouchesNothing) {
  SetSplit(Params(), 2, 50.0);
  const FrameImage before = Untouched(8, 4, Depth());
  Faults().FailNthCall(host::callback::kCheckoutParam, 1, 5);
  RenderOptions options;
  // The options keep only the address, so the pattern image has to outlive the Render call.
  options.outputStart = &before;
  const host::RenderOutcome outcome = Render(Chart(8, 4, Depth()), options);
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.paramCheckouts, std::vector<std::int32_t>{kParamShowSplitView});
  EXPECT_TRUE(outcome.progress.empty());  // no renderer ran
  EXPECT_EQ(outcome.output, before);
  EXPECT_EQ(Faults().CallCount(host::callback::kCopyImage), 0);
  ExpectNothingLeft();
}

// At this depth rows are rendered into a temporary image, so a stop leaves the host's output as it
// was. The 8-bit stop test that follows shows the opposite: finished rows stay.
TEST_F(RenderTest, ProgressStopOnTheFirstRowOfA32BitRender) {
  SetBandsActive(Params(), true);
  const FrameImage before = Untouched(8, 4, 32);
  Faults().FailNthCall(host::callback::kProgress, 1, 9);
  RenderOptions options;
  options.outputStart = &before;
  const host::RenderOutcome outcome = Render(Chart(8, 4, 32), options);
  EXPECT_EQ(outcome.status, 9);
  // The call that failed is recorded too, and no second row is started after it.
  EXPECT_EQ(outcome.progress.size(), 1u);
  EXPECT_EQ(outcome.output, before);  // the temporary output was not copied
  EXPECT_EQ(Faults().CallCount(host::callback::kTransformCopy), 1);  // only the input's copy
  ExpectNothingLeft();
}

TEST_F(RenderTest, StopAfterARowKeepsTheRowsWrittenBeforeIt) {
  SetBandsActive(Params(), false);
  const FrameImage input = Chart(9, 6, 8);
  const FrameImage whole = Render(input).output;
  const FrameImage before = Untouched(9, 6, 8);
  RenderOptions options;
  options.outputStart = &before;
  // Row index 2 is the third row, and 17 is the status its progress call returns. Rows 0 to 2 are
  // complete by then, hence three progress entries, corrected rows above y = 3 and the untouched
  // pattern from there down.
  options.stopAfterRow = std::pair{2, 17};
  const host::RenderOutcome outcome = Render(input, options);
  EXPECT_EQ(outcome.status, 17);
  EXPECT_EQ(outcome.progress.size(), 3u);
  EXPECT_EQ(DifferencesIn(outcome.output, whole, {0, 0, 9, 3}), "");
  EXPECT_EQ(DifferencesIn(outcome.output, before, {0, 3, 9, 6}), "");
  ExpectNothingLeft();
}

TEST_P(RenderByDepth, OutputSmallerThanInputGetsOnlyWhatFits) {
  SetBandsActive(Params(), false);
  const FrameImage input = Chart(12, 8, Depth());
  const FrameImage whole = Render(input).output;
  // Narrower only, shorter only, then both at once.
  for (const auto& size : {std::pair{7, 8}, std::pair{12, 5}, std::pair{5, 3}}) {
    RenderOptions options;
    options.outputSize = size;
    const host::RenderOutcome outcome = Render(input, options);
    EXPECT_EQ(outcome.status, 0);
    for (int y = 0; y < size.second; ++y) {
      // The length comes from the smaller output, so the wider reference row is compared only over
      // the pixels both have.
      ASSERT_EQ(std::memcmp(outcome.output.Row(y), whole.Row(y), outcome.output.RowBytes()), 0)
          << size.first << "x" << size.second << " row " << y;
    }
  }
  ExpectNothingLeft();
}

// With a 10 by 6 input in a 14 by 9 output, the strips right of x = 10 and below y = 6 must keep
// the pattern. Half of 10 puts the split at x = 5, so the copied part is checked against the input
// as well; that copy has to stop at the input's edges too.
TEST_P(RenderByDepth, OutputLargerThanInputIsWrittenOnlyWhereTheInputIs) {
  SetBandsActive(Params(), false);
  SetSplit(Params(), 2, 50.0);
  const FrameImage input = Chart(10, 6, Depth());
  const FrameImage before = Untouched(14, 9, Depth());
  RenderOptions options;
  options.outputSize = std::pair{14, 9};
  options.outputStart = &before;
  const host::RenderOutcome outcome = Render(input, options);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(DifferencesIn(outcome.output, before, {10, 0, 14, 9}), "");
  EXPECT_EQ(DifferencesIn(outcome.output, before, {0, 6, 14, 9}), "");
  EXPECT_EQ(DifferencesIn(outcome.output, input, {5, 0, 10, 6}), "");
  ExpectNothingLeft();
}

TEST_P(RenderByDepth, WithoutSuiteServicesTheDepthQueryFailsWithItsMessage) {
  // Switched on so that a copy would be due if the render got past the depth query.
  SetSplit(Params(), 2, 50.0);
  RenderOptions options;
  options.removeSuiteServices = true;
  const FrameImage before = Untouched(4, 2, Depth());
  options.outputStart = &before;
  const host::RenderOutcome outcome = Render(Chart(4, 2, Depth()), options);
  EXPECT_EQ(outcome.status, 516);
  EXPECT_TRUE(outcome.messageShown);
  EXPECT_EQ(outcome.message, "Not able to acquire LMFX Suite.");
  // Without a depth nothing is read and nothing is written, not even the split view's copy.
  EXPECT_TRUE(outcome.paramCheckouts.empty());
  EXPECT_EQ(Faults().CallCount(host::callback::kCopyImage), 0);
  EXPECT_EQ(outcome.output, before);
}

TEST_F(RenderTest, MissingTransformSuiteIsReportedAndTheInputCopyStillGoesBack) {
  // Only the transform suite is taken away. The depth query still finds its world suite, so the
  // failure comes later, when the 16-bit render already holds a temporary image.
  services_.Suites().Withdraw("PF World Transform Suite", 1);
  const host::RenderOutcome outcome = Render(Chart(4, 2, 16));
  EXPECT_EQ(outcome.status, 516);
  EXPECT_EQ(outcome.message, "Not able to acquire LMFX Suite.");
  ExpectNothingLeft();  // the input copy made before it is disposed all the same
}

// The reads that follow the split view's own, the same whether the split is on or off.
const std::vector<std::int32_t> kMappingReads = RenderReadIndices();

// The lists are compared as sequences, so a read that is added, dropped or moved fails the test.
// With the split off only its checkbox is read; with it on, the percentage comes before the
// layout.
TEST_F(RenderTest, HostSeesTheReadsInTheFixedOrder) {
  std::vector<std::int32_t> splitOff = {kParamShowSplitView};
  splitOff.insert(splitOff.end(), kMappingReads.begin(), kMappingReads.end());
  const host::RenderOutcome off = Render(Chart(4, 2, 8));
  EXPECT_EQ(off.paramCheckouts, splitOff);
  EXPECT_EQ(off.openParamCheckouts, 0);

  SetSplit(Params(), 1, 50.0);
  std::vector<std::int32_t> splitOn = {kParamShowSplitView, kParamSplitPercent, kParamSplitLayout};
  splitOn.insert(splitOn.end(), kMappingReads.begin(), kMappingReads.end());
  EXPECT_EQ(Render(Chart(4, 2, 8)).paramCheckouts, splitOn);
}

}  // namespace
}  // namespace kelvane::testing

// Frames a host may hand over or be told to make that have no pixels: nothing is copied from
// nowhere, and a pre-render that answers an inverted rectangle fails the frame instead of
// throwing out of the host.
#include <gtest/gtest.h>

#include "host/host_errors.h"
#include "tests/e2e/render_fixture.h"

namespace kelvane::testing {
namespace {

using host::RenderOptions;
using host::RenderPath;

struct EmptyFrame {
  int width;
  int height;
};

TEST_F(RenderTest, FramesWithoutPixelsRenderToFramesWithoutPixels) {
  const EmptyFrame frames[] = {{0, 5}, {7, 0}, {0, 0}};
  for (const EmptyFrame& f : frames) {
    for (int depth : kDepths) {
      for (RenderPath path : {RenderPath::Render, RenderPath::PreRenderThenCheckout}) {
        RenderOptions options;
        options.path = path;
        const host::RenderOutcome outcome =
            Render(host::FrameImage::Blank(f.width, f.height, depth), options);
        const std::string what = std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                                 std::to_string(depth) +
                                 (path == RenderPath::Render ? " plain" : " checkout");
        EXPECT_EQ(outcome.output.width, f.width) << what;
        EXPECT_EQ(outcome.output.height, f.height) << what;
        EXPECT_TRUE(outcome.output.pixels.empty()) << what;
        ExpectNothingLeft();
      }
    }
  }
}

struct InvertedCase {
  const char* what;
  HostRect result;
};

TEST_F(RenderTest, AnInvertedPreRenderResultFailsTheFrame) {
  const InvertedCase cases[] = {
      {"right before left", {8, 0, 2, 5}},
      {"bottom above top", {0, 6, 8, 1}},
      {"both", {9, 9, 0, 0}},
  };
  for (const InvertedCase& c : cases) {
    RenderOptions options;
    options.path = RenderPath::PreRenderThenCheckout;
    CheckoutResult answer{};
    answer.resultRect = c.result;
    answer.maxResultRect = c.result;
    options.layerAnswer = answer;
    host::RenderOutcome outcome;
    ASSERT_NO_THROW(outcome = Render(Chart(8, 5, 8), options)) << c.what;
    EXPECT_EQ(outcome.status, host::kHostErrorBadResultRect) << c.what;
    EXPECT_FALSE(outcome.message.empty()) << c.what;
    ExpectNothingLeft();
  }
}

}  // namespace
}  // namespace kelvane::testing

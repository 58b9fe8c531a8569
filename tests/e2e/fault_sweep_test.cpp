// Every host call a render makes is made to fail once, at each depth and on both paths: the
// command returns the code it should, hands back every suite and temporary image, and leaves
// the output outside the area it may write as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/render_fixture.h"

namespace kelvane::testing {
namespace {

using host::FrameImage;
using host::RenderOptions;
using host::RenderPath;
namespace cb = host::callback;

constexpr HostErrorCode kInjected = 777;
constexpr int kInputWidth = 12, kInputHeight = 6;
constexpr int kOutputWidth = 15, kOutputHeight = 8;  // larger: the rest is never written

// The host calls a render can make, and what the command returns when one fails.
struct SweptCall {
  std::string_view name;
  HostErrorCode expected;  // kInjected: the failure passes through unchanged
  bool sameFrame = false;  // the frame comes out as without the failure
};
const SweptCall kSweptCalls[] = {
    {cb::kCheckoutParam, kInjected},
    {cb::kCheckinParam, kInjected},
    {cb::kProgress, kInjected},
    {cb::kGetPixelFormat, kInjected},
    {cb::kNewWorld, kInjected},
    {cb::kDisposeWorld, kInjected},
    {cb::kTransformCopy, kInjected},
    {cb::kAcquireSuite, 516},        // judged by the suite pointer, which stays null
    {cb::kReleaseSuite, 0, true},    // the result of a release is not looked at
    {cb::kCopyImage, 0},             // nor that of the split-view copy
    {cb::kFormattedPrint, 0, true},  // only reached on another failure
    {cb::kCheckoutLayer, kInjected},
    {cb::kCheckoutLayerPixels, kInjected},
    {cb::kCheckoutOutput, kInjected},
};

class FaultSweep : public RenderTest,
                   public ::testing::WithParamInterface<std::tuple<int, RenderPath>> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    SetBandsActive(Params(), true);
    SetSplit(Params(), 1, 50.0);
  }
};

TEST_P(FaultSweep, EveryCallFailingOnceIsHandledCleanly) {
  const auto [depth, path] = GetParam();
  const FrameImage input = Chart(kInputWidth, kInputHeight, depth);
  const FrameImage before = Untouched(kOutputWidth, kOutputHeight, depth);
  RenderOptions options;
  options.path = path;
  options.outputSize = std::pair{kOutputWidth, kOutputHeight};
  options.outputStart = &before;
  host::ScopedEffectClock clock(*simulator_.Library(), 1700000000);

  Faults().ResetCounts();
  const host::RenderOutcome clean = Render(input, options);
  ASSERT_EQ(clean.status, 0);
  std::map<std::string_view, int> calls;
  for (const SweptCall& call : kSweptCalls) calls[call.name] = Faults().CallCount(call.name);
  ASSERT_GT(calls[cb::kNewWorld], depth == 8 ? -1 : 0);

  int swept = 0;
  for (const SweptCall& call : kSweptCalls) {
    for (int n = 1; n <= calls[call.name]; ++n) {
      SCOPED_TRACE(std::string(call.name) + " call " + std::to_string(n));
      Faults().ResetCounts();
      services_.Suites().ResetCounts();
      Faults().FailNthCall(call.name, n, kInjected);
      const int liveBefore = services_.Worlds().Live();
      const host::RenderOutcome failed = Render(input, options);
      ++swept;
      EXPECT_EQ(failed.status, call.expected);
      EXPECT_EQ(services_.Suites().Outstanding(), 0);
      // Without the world suite at the clean-up (its last acquisition) the temporary images
      // cannot be handed back; every other failure leaves none behind.
      const bool cleanupRefused = call.name == cb::kAcquireSuite && n == calls[call.name];
      EXPECT_EQ(services_.Worlds().Live() - liveBefore, cleanupRefused ? calls[cb::kNewWorld] : 0);
      EXPECT_EQ(failed.openParamCheckouts, 0);
      for (const HostRect outside : {HostRect{kInputWidth, 0, kOutputWidth, kOutputHeight},
                                     HostRect{0, kInputHeight, kOutputWidth, kOutputHeight}}) {
        EXPECT_EQ(DifferencesIn(failed.output, before, outside), "");
      }
      if (call.sameFrame) {
        EXPECT_EQ(failed.output, clean.output);
      }
      if (failed.status == 516) {
        EXPECT_EQ(failed.message, "Not able to acquire LMFX Suite.");
      }
    }
  }
  EXPECT_GT(swept, 130);
}

INSTANTIATE_TEST_SUITE_P(DepthsAndPaths, FaultSweep,
                         ::testing::Combine(::testing::ValuesIn(kDepths),
                                            ::testing::Values(RenderPath::Render,
                                                              RenderPath::PreRenderThenCheckout)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "bit" +
                                  (std::get<1>(info.param) == RenderPath::Render ? "Render"
                                                                                 : "Checkout");
                         });

}  // namespace
}  // namespace kelvane::testing

/*
 * Checks suite acquire and release, world creation by depth and depth lookup against a
 * FakeSuiteHost that logs the calls and answers as the test sets it. Each test prepares the host,
 * makes the call, then compares the return code, the message in host.out and the log. Failures
 * found by the utilities themselves give 516 with a message, while an error code from the world
 * suite passes through without one. The world calls acquire the world suite for themselves and
 * have to release it again, also when the host reports an error.
 */
#include "render/lmfx_utilities.h"

#include <gtest/gtest.h>

#include "platform/pixel_format.h"
#include "tests/render/fake_suite_host.h"

namespace kelvane {
namespace {

using testing::FakeSuiteHost;
using Strings = std::vector<std::string>;

const int kSomeSuite = 42;  // any table will do for a suite nobody calls into

TEST(LmfxAcquireSuite, HeldSuiteIsReturnedWithoutMessage) {
  FakeSuiteHost host;
  host.Offer("Some Suite", 3, &kSomeSuite);
  const void* suite = nullptr;
  EXPECT_EQ(LMFX_AcquireSuite(&host.in, &host.out, "Some Suite", 3, nullptr, &suite), 0);
  EXPECT_EQ(suite, &kSomeSuite);
  EXPECT_FALSE(host.MessageShown());
  EXPECT_EQ(host.Message(), "");
}

// The expected message is the caller's own text where one is given and the default text otherwise.
struct AcquireFailureCase {
  const char* what;
  bool removeServices;
  HostErrorCode acquireResult;  // what the acquire entry itself claims
  const char* callerMessage;
  const char* expectedMessage;
};

class LmfxAcquireFailure : public ::testing::TestWithParam<AcquireFailureCase> {};

TEST_P(LmfxAcquireFailure, Returns516WithMessage) {
  const AcquireFailureCase& c = GetParam();
  FakeSuiteHost host;
  host.acquireResult = c.acquireResult;
  if (c.removeServices) host.RemoveSuiteServices();
  const void* suite = &kSomeSuite;  // a stale value must not pass for a suite
  EXPECT_EQ(LMFX_AcquireSuite(&host.in, &host.out, "Missing Suite", 1, c.callerMessage, &suite),
            516);
  // The fake host does not write the pointer for a name it does not know, and without services it
  // is not called at all, so the utility has to clear the pointer itself. Where acquireResult is
  // 0, the null pointer is the only sign that the acquire failed.
  EXPECT_EQ(suite, nullptr);
  EXPECT_TRUE(host.MessageShown());
  EXPECT_EQ(host.Message(), c.expectedMessage);
}

// In the last case the host's code 12 is replaced by 516. The tests are named by index because
// GoogleTest allows only letters, digits and underscores in such names, and the descriptions
// contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, LmfxAcquireFailure,
    ::testing::Values(
        AcquireFailureCase{"no services", true, 0, nullptr, "Not able to acquire LMFX Suite."},
        AcquireFailureCase{"no services, caller text", true, 0, "Custom text.", "Custom text."},
        AcquireFailureCase{"success claimed, pointer null", false, 0, nullptr,
                           "Not able to acquire LMFX Suite."},
        AcquireFailureCase{"failure claimed", false, 12, "Own words", "Own words"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(LmfxReleaseSuite, SucceedsWhateverTheReleaseEntrySays) {
  FakeSuiteHost host;
  // The host's 77 is dropped: the caller gets 0 and sees no message.
  host.releaseResult = 77;
  EXPECT_EQ(LMFX_ReleaseSuite(&host.in, &host.out, "Some Suite", 3, nullptr), 0);
  EXPECT_EQ(host.released, Strings{"Some Suite/3"});
  EXPECT_FALSE(host.MessageShown());
}

TEST(LmfxReleaseSuite, WithoutServicesReturns516WithMessage) {
  // The cast gives both list elements the type const char*; a bare nullptr would have a type of
  // its own and the list type could not be deduced.
  for (const char* caller : {static_cast<const char*>(nullptr), "Release text."}) {
    // Built inside the loop so that each round starts with an empty message and clear output
    // flags.
    FakeSuiteHost host;
    host.RemoveSuiteServices();
    EXPECT_EQ(LMFX_ReleaseSuite(&host.in, &host.out, "Some Suite", 3, caller), 516);
    EXPECT_TRUE(host.MessageShown());
    EXPECT_EQ(host.Message(), caller ? caller : "Not able to release LMFX Suite.");
  }
}

struct NewWorldCase {
  std::int32_t depth;
  PixelFormatCode format;
};

class LmfxNewWorld : public ::testing::TestWithParam<NewWorldCase> {};

TEST_P(LmfxNewWorld, AsksTheWorldSuiteForTheDepthsFormat) {
  FakeSuiteHost host;
  EffectWorld world{};
  EXPECT_EQ(LMFX_NewWorldRGBDepth(&host.in, &host.out, 640, 360, GetParam().depth, 0x1ff, &world),
            0);
  ASSERT_EQ(host.newWorldCalls.size(), 1u);
  const auto& call = host.newWorldCalls[0];
  EXPECT_EQ(call.effectRef, host.in.effectRef);
  EXPECT_EQ(call.width, 640);
  EXPECT_EQ(call.height, 360);
  EXPECT_EQ(call.clearFlag, 0xff);  // only the low 8 bits reach the host
  EXPECT_EQ(call.format, GetParam().format);
  EXPECT_EQ(call.world, &world);
  // Comparing the whole log shows exactly one acquire and one release, for the same name and
  // version.
  EXPECT_EQ(host.acquired, Strings{"PF World Suite/2"});
  EXPECT_EQ(host.released, Strings{"PF World Suite/2"});
  EXPECT_FALSE(host.MessageShown());
}

INSTANTIATE_TEST_SUITE_P(Depths, LmfxNewWorld,
                         ::testing::Values(NewWorldCase{8, FourCC("argb")},
                                           NewWorldCase{16, FourCC("lm16")},
                                           NewWorldCase{32, FourCC("lm32")}));

TEST(LmfxNewWorldFailures, UnsupportedDepthAcquiresNothing) {
  // The depth is checked before any suite is asked for, so this path has nothing to release.
  for (std::int32_t depth : {0, 24, 64, -8}) {
    FakeSuiteHost host;
    EffectWorld world{};
    EXPECT_EQ(LMFX_NewWorldRGBDepth(&host.in, &host.out, 4, 4, depth, 1, &world), 516);
    EXPECT_TRUE(host.acquired.empty());
    EXPECT_TRUE(host.MessageShown());
    EXPECT_EQ(host.Message(), "Unexpected pixel format in LMFX_NewWorldRGBDepth()");
  }
}

TEST(LmfxNewWorldFailures, HostErrorPassesThroughWithoutMessageAndSuiteIsReleased) {
  FakeSuiteHost host;
  host.newWorldResult = 4;
  EffectWorld world{};
  EXPECT_EQ(LMFX_NewWorldRGBDepth(&host.in, &host.out, 4, 4, 16, 1, &world), 4);
  // Returning early on the host's error must not skip the release, or the suite would stay held
  // after a failed creation.
  EXPECT_EQ(host.released, Strings{"PF World Suite/2"});
  EXPECT_FALSE(host.MessageShown());
}

TEST(LmfxNewWorldFailures, MissingWorldSuiteReturns516) {
  FakeSuiteHost host;
  // The host still reports success for the acquire, so the missing suite shows only as a null
  // pointer.
  host.Withdraw("PF World Suite", 2);
  EffectWorld world{};
  EXPECT_EQ(LMFX_NewWorldRGBDepth(&host.in, &host.out, 4, 4, 32, 1, &world), 516);
  EXPECT_TRUE(host.newWorldCalls.empty());
  // This is the default text of the acquire step, not one that names the world function.
  EXPECT_EQ(host.Message(), "Not able to acquire LMFX Suite.");
}

// There are two kinds of failure here: an unknown format gives 516 and a message, and an error
// from the host gives the host's own code and an empty message. Both leave the depth unwritten.
struct DepthCase {
  PixelFormatCode worldFormat;
  HostErrorCode pixelFormatResult;
  HostErrorCode expectedResult;
  std::int32_t expectedDepth;  // -1: left as it was
  const char* expectedMessage;
};

class LmfxWorldDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(LmfxWorldDepth, MapsTheWorldsFormat) {
  const DepthCase& c = GetParam();
  FakeSuiteHost host;
  host.worldFormat = c.worldFormat;
  host.pixelFormatResult = c.pixelFormatResult;
  EffectWorld world{};
  std::int32_t depth = -1;
  EXPECT_EQ(LMFX_GetEffectWorldRGBDepth(&host.in, &host.out, &world, &depth), c.expectedResult);
  EXPECT_EQ(depth, c.expectedDepth);
  EXPECT_EQ(host.Message(), c.expectedMessage);
  // An empty expected text also means that the show-message flag must be clear, so one field
  // covers both checks.
  EXPECT_EQ(host.MessageShown(), *c.expectedMessage != '\0');
  EXPECT_EQ(host.acquired, Strings{"PF World Suite/2"});
  EXPECT_EQ(host.released, Strings{"PF World Suite/2"});
}

const char kDepthMessage[] = "Unexpected pixel format in LMFX_GetEffectWorldRGBDepth()";

// "ARgb" differs from the accepted "argb" only in case, so codes have to match exactly. In the
// last row the fake host fills in a valid format and still returns 9: the error has to win, and
// the depth stays -1.
INSTANTIATE_TEST_SUITE_P(Formats, LmfxWorldDepth,
                         ::testing::Values(DepthCase{FourCC("argb"), 0, 0, 8, ""},
                                           DepthCase{FourCC("lm16"), 0, 0, 16, ""},
                                           DepthCase{FourCC("lm32"), 0, 0, 32, ""},
                                           DepthCase{FourCC("ARgb"), 0, 516, -1, kDepthMessage},
                                           DepthCase{FourCC("bgra"), 0, 516, -1, kDepthMessage},
                                           DepthCase{FourCC("lm32"), 9, 9, -1, ""}));

TEST(LmfxWorldDepthFailures, MissingWorldSuiteReturns516) {
  FakeSuiteHost host;
  host.Withdraw("PF World Suite", 2);
  EffectWorld world{};
  std::int32_t depth = -1;
  EXPECT_EQ(LMFX_GetEffectWorldRGBDepth(&host.in, &host.out, &world, &depth), 516);
  EXPECT_EQ(depth, -1);
  // A suite that was never obtained must not be released.
  EXPECT_TRUE(host.released.empty());
}

}  // namespace
}  // namespace kelvane

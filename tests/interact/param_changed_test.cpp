// Picked colours through the host simulator: the host sends CmdParamChanged for a notifying
// parameter and keeps the values the effect writes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/callback_names.h"
#include "host/host_simulator.h"
#include "host/param_changes.h"
#include "params/param_ids.h"
#include "params/param_table.h"

namespace kelvane {
namespace {

using host::Argb;
using host::ParamChangeOutcome;

// Every colour parameter is a balance colour or a level picker, and handled.
std::vector<std::int32_t> ColourParameters() {
  std::vector<std::int32_t> indices;
  for (const ParamRow& row : ParamTable()) {
    if (row.kind == ParamKindColor) indices.push_back(row.index);
  }
  return indices;
}
// Taken from the table's rows, so a new colour row joins the failed-read test and leaves the test
// of the other notifying parameters without an edit here.
const std::vector<std::int32_t> kHandled = ColourParameters();

// Each test gets a simulator of its own, already started, so values written by one test cannot
// reach another.
class ParamChangedTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.Start(); }

  // Reads one value as the host holds it at time 0. The entry is zeroed first because Differences
  // compares entries bytewise: padding and union bytes that belong to another kind of parameter
  // would otherwise hold stray data and count as changes.
  ParamEntry Value(std::int32_t index) {
    ParamEntry entry;
    std::memset(&entry, 0, sizeof entry);
    EXPECT_TRUE(host_.Params().Evaluate(index, 0, 1, 1, &entry)) << index;
    return entry;
  }
  double Slider(std::int32_t index) { return Value(index).u.slider.value; }
  // Raw 16.16 fixed point: 65536 is one degree, so callers divide by 65536.0 before comparing with
  // degrees.
  std::int32_t Angle(std::int32_t index) { return Value(index).u.angle.value; }

  // Every registered value, to tell what a change left alone.
  std::vector<ParamEntry> Snapshot() {
    // Starts at parameter 1, so element i holds parameter i + 1; Differences relies on that
    // offset.
    std::vector<ParamEntry> all;
    for (std::int32_t i = 1; i < kParamCount; ++i) all.push_back(Value(i));
    return all;
  }
  // Returns the parameter indices whose entries differ, in ascending order: a difference in
  // element 0 is reported as parameter 1. Both snapshots must have the same length, since the loop
  // is bounded by the first one alone.
  static std::vector<std::int32_t> Differences(const std::vector<ParamEntry>& a,
                                               const std::vector<ParamEntry>& b) {
    std::vector<std::int32_t> changed;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0) changed.push_back(std::int32_t(i + 1));
    }
    return changed;
  }
  // Use this only for a change that was really sent to the effect, since o.call is dereferenced
  // without a check.
  static bool OutputUntouched(const ParamChangeOutcome& o) {
    const HostOutput zero{};
    return std::memcmp(&o.call->out, &zero, sizeof zero) == 0;
  }

  host::HostSimulator host_;
};

// Sends the notice to every parameter that is not a colour. The stored value is not touched
// beforehand, so the snapshots must match in full, and the empty checkout log shows that the
// effect did not even read a parameter.
TEST_F(ParamChangedTest, OtherNotifyingParametersAreReadAndWrittenNot) {
  for (std::int32_t index = 1; index < kParamCount; ++index) {
    if (std::count(std::begin(kHandled), std::end(kHandled), index)) continue;
    const std::vector<ParamEntry> before = Snapshot();
    const ParamChangeOutcome o = host::NotifyParamChanged(host_, index);
    EXPECT_EQ(o.code, 0) << index;
    EXPECT_TRUE(o.updated.empty()) << index;
    EXPECT_TRUE(o.call->checkoutLog.empty()) << index;
    EXPECT_TRUE(Differences(before, Snapshot()).empty()) << index;
  }
  // The two of the documented examples, set the way a user would.
  const ParamChangeOutcome threshold = host::SetSliderValue(host_, kParamShadowThreshold, 30);
  EXPECT_TRUE(threshold.notified);
  EXPECT_TRUE(threshold.updated.empty());
  const ParamChangeOutcome magnitude =
      host::SetSliderValue(host_, kParamMasterBalanceMagnitude, 40);
  EXPECT_TRUE(magnitude.notified);
  EXPECT_TRUE(magnitude.updated.empty());
  // The user's own value survives the notice.
  EXPECT_EQ(Slider(kParamMasterBalanceMagnitude), 40.0);
}

TEST_F(ParamChangedTest, ParametersWithoutNoticeAreOnlyStored) {
  const ParamChangeOutcome o = host::SetPopupValue(host_, kParamOutput, 2);
  EXPECT_FALSE(o.notified);
  EXPECT_EQ(Value(kParamOutput).u.popup.value, 2);
}

TEST_F(ParamChangedTest, BalanceColoursSetTheirBandsWheel) {
  struct Case {
    std::int32_t colour;
    Argb argb;
    std::int32_t magnitude, angle;
    double expectedMagnitude;
    double expectedDegrees;
  };
  const Case cases[] = {
      {kParamBlackBalance,
       {255, 0, 0, 0},
       kParamShadowBalanceMagnitude,
       kParamShadowBalanceAngle,
       0.0,
       540.0},
      {kParamBlackBalance,
       {255, 255, 0, 0},
       kParamShadowBalanceMagnitude,
       kParamShadowBalanceAngle,
       117.32,
       431.102},
      {kParamGrayBalance,
       {255, 255, 0, 0},
       kParamMidtoneBalanceMagnitude,
       kParamMidtoneBalanceAngle,
       117.32,
       431.102},
      {kParamWhiteBalance,
       {0, 128, 128, 128},
       kParamHighlightBalanceMagnitude,
       kParamHighlightBalanceAngle,
       0.0,
       540.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::vector<ParamEntry> before = Snapshot();
    const ParamChangeOutcome o = host::SetColorValue(host_, c.colour, c.argb);
    ASSERT_TRUE(o.notified);
    EXPECT_EQ(o.code, 0);
    // The vectors are compared in order: magnitude first, then angle.
    EXPECT_EQ(o.updated, (std::vector<std::int32_t>{c.magnitude, c.angle}));
    EXPECT_NEAR(Slider(c.magnitude), c.expectedMagnitude, 0.005);
    EXPECT_NEAR(Angle(c.angle) / 65536.0, c.expectedDegrees, 0.001);
    std::vector<std::int32_t> changed = Differences(before, Snapshot());
    // The picked colour is stored by the host and not written by the effect, so it is taken out
    // before the comparison.
    changed.erase(std::remove(changed.begin(), changed.end(), c.colour), changed.end());
    // Inclusion and not equality, because a write that repeats the stored value is listed in
    // updated but shows no difference. std::includes needs both ranges ascending, so this also
    // depends on the magnitude's index being below the angle's.
    EXPECT_TRUE(std::includes(o.updated.begin(), o.updated.end(), changed.begin(), changed.end()));
    EXPECT_TRUE(OutputUntouched(o));
  }
  // 540 * 65536 = 35389440, compared exactly here, where the loop allows a thousandth of a degree.
  host::SetColorValue(host_, kParamBlackBalance, {255, 0, 0, 0});
  EXPECT_EQ(Angle(kParamShadowBalanceAngle), 35389440);
}

// White gives luma 235 and black gives 16, and the level takes that number as it is. Each picker
// gets both colours, so a black picker has to accept a bright sample too, and the second pick has
// to replace the result of the first.
TEST_F(ParamChangedTest, BlackAndWhitePickersSetTheirBandsLevelToTheSampleLuma) {
  struct Case {
    std::int32_t picker, level;
  };
  const Case cases[] = {
      {kParamMasterInputBlackPicker, kParamMasterInputBlack},
      {kParamMasterInputWhitePicker, kParamMasterInputWhite},
      {kParamShadowInputBlackPicker, kParamShadowInputBlack},
      {kParamShadowInputWhitePicker, kParamShadowInputWhite},
      {kParamMidtoneInputBlackPicker, kParamMidtoneInputBlack},
      {kParamMidtoneInputWhitePicker, kParamMidtoneInputWhite},
      {kParamHighlightInputBlackPicker, kParamHighlightInputBlack},
      {kParamHighlightInputWhitePicker, kParamHighlightInputWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    ParamChangeOutcome o = host::SetColorValue(host_, c.picker, {0, 255, 255, 255});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.updated, std::vector<std::int32_t>{c.level});
    EXPECT_EQ(Slider(c.level), 235.0);
    o = host::SetColorValue(host_, c.picker, {0, 0, 0, 0});
    EXPECT_EQ(Slider(c.level), 16.0);
    EXPECT_TRUE(OutputUntouched(o));
  }
}

TEST_F(ParamChangedTest, GrayPickersTakeTheirBandsLevelsFromTheParameterArray) {
  struct Case {
    std::int32_t picker, black, gray, white;
  };
  const Case cases[] = {
      {kParamMasterInputGrayPicker, kParamMasterInputBlack, kParamMasterInputGray,
       kParamMasterInputWhite},
      {kParamShadowInputGrayPicker, kParamShadowInputBlack, kParamShadowInputGray,
       kParamShadowInputWhite},
      {kParamMidtoneInputGrayPicker, kParamMidtoneInputBlack, kParamMidtoneInputGray,
       kParamMidtoneInputWhite},
      {kParamHighlightInputGrayPicker, kParamHighlightInputBlack, kParamHighlightInputGray,
       kParamHighlightInputWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    host_.Params().SetSlider(c.black, 0);
    host_.Params().SetSlider(c.white, 255);
    // Taken after the levels are set, so that only the effects of the pick show up as differences.
    const std::vector<ParamEntry> before = Snapshot();
    ParamChangeOutcome o = host::SetColorValue(host_, c.picker, {0, 131, 131, 131});  // Y 128
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.updated, std::vector<std::int32_t>{c.gray});
    // The ratio is 128 / 255 = 0.50196, and log(0.50196) / log(0.5) = 0.99435.
    EXPECT_NEAR(Slider(c.gray), 0.99435, 5e-5);
    std::vector<std::int32_t> changed = Differences(before, Snapshot());
    // Exact equality: the gamma and the picked colour both change, and nothing else does. The
    // order holds because Differences returns ascending indices.
    EXPECT_EQ(changed, (std::vector<std::int32_t>{c.gray, c.picker}));

    // Another band's levels do not count: only this band's black and white move the result.
    host_.Params().SetSlider(c.black, 28);
    host_.Params().SetSlider(c.white, 228);
    // The same colour is set again, and the effect must still recompute the gamma: the stored
    // colour has not changed, but the levels have.
    o = host::SetColorValue(host_, c.picker, {0, 131, 131, 131});
    EXPECT_NEAR(Slider(c.gray), 1.0, 5e-5);  // 128 is halfway between 28 and 228
  }
}

// With r = (sample - black) / (white - black), a gamma exists only for 0 < r < 1. Black 100 and
// sample 16 give r = -84 / 135, which has no logarithm; white 200 and sample 235 give r = 219 /
// 184, whose gamma would be negative. Such a pick is not an error: the code stays 0 and the slider
// keeps its value.
TEST_F(ParamChangedTest, GrayPickOutsideTheLevelsWritesNothing) {
  struct Case {
    const char* what;
    double black, white;
    Argb sample;
  };
  const Case cases[] = {
      {"sample at black", 16, 235, {0, 0, 0, 0}},      // Y 16: r = 0
      {"sample below black", 100, 235, {0, 0, 0, 0}},  // r < 0
      {"white equal to black", 120, 120, {0, 131, 131, 131}},
      {"sample at white", 16, 235, {0, 255, 255, 255}},     // Y 235: r = 1, gamma 0
      {"sample above white", 16, 200, {0, 255, 255, 255}},  // r > 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, so that a value written in one case cannot pass for an untouched
    // one in the next.
    host_.Params().SetSlider(kParamMasterInputGray, 1.5);
    host_.Params().SetSlider(kParamMasterInputBlack, c.black);
    host_.Params().SetSlider(kParamMasterInputWhite, c.white);
    const ParamChangeOutcome o = host::SetColorValue(host_, kParamMasterInputGrayPicker, c.sample);
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(o.updated.empty());
    EXPECT_EQ(Slider(kParamMasterInputGray), 1.5);
  }
}

TEST_F(ParamChangedTest, FailedColourReadWritesNothingAndReturnsItsCode) {
  struct Case {
    std::string_view callback;
    HostErrorCode code;
  };
  // The two codes differ, so the returned code tells which callback failed. With the check-in
  // failing, the colour has already been read, and still nothing may be written.
  const Case cases[] = {{host::callback::kCheckoutParam, 7}, {host::callback::kCheckinParam, 9}};
  for (const Case& c : cases) {
    for (std::int32_t picker : kHandled) {
      SCOPED_TRACE(::testing::Message() << c.callback << " " << picker);
      const std::vector<ParamEntry> before = Snapshot();
      host_.Faults().FailNthCall(c.callback, 1, c.code);
      // Only the notice is sent, without setting a colour, so that the snapshots can be compared
      // for full equality.
      const ParamChangeOutcome o = host::NotifyParamChanged(host_, picker);
      // Cleared before the next round, so that a fault the call did not use up cannot hit a later
      // one.
      host_.Faults().ClearFaults();
      EXPECT_EQ(o.code, c.code);
      EXPECT_TRUE(o.updated.empty());
      EXPECT_TRUE(Differences(before, Snapshot()).empty());
      // One entry in both cases: a checkout that fails is logged too, and no other parameter is
      // checked out after the failure.
      EXPECT_EQ(o.call->checkoutLog, std::vector<std::int32_t>{picker});
      EXPECT_TRUE(OutputUntouched(o));
    }
  }
}

// The colour is read back from the host at the call's time, not taken from the array.
TEST_F(ParamChangedTest, ColourIsReadBackAtTheCallsTime) {
  // Black at time 0 and white at time 10: a colour read at time 0 would set the level to 16, one
  // read at time 10 sets it to 235.
  host_.Params().SetColorKeys(kParamMasterInputBlackPicker,
                              {{0.0, {0, 0, 0, 0}}, {10.0, {0, 255, 255, 255}}});
  host_.SetTime(10, 1, 1);
  const ParamChangeOutcome o = host::NotifyParamChanged(host_, kParamMasterInputBlackPicker);
  EXPECT_EQ(o.code, 0);
  host_.SetTime(0, 1, 1);
  EXPECT_EQ(Slider(kParamMasterInputBlack), 235.0);
}

// The effect indexes the parameter array unchecked: the host never sends a notice it could
// not back with a full array.
TEST(ParamChanges, RefusesIndicesOutsideTheRegisteredParameters) {
  host::HostSimulator host;
  // The index is a valid one here; the refusal comes from the host not having been started.
  EXPECT_THROW(host::NotifyParamChanged(host, kParamBlackBalance), std::invalid_argument);
  host.Start();
  // Valid indices run from 1 to kParamCount - 1, so both neighbours of that range are tried.
  EXPECT_THROW(host::NotifyParamChanged(host, 0), std::invalid_argument);
  EXPECT_THROW(host::NotifyParamChanged(host, kParamCount), std::invalid_argument);
  EXPECT_THROW(host::SetSliderValue(host, kParamCount, 1.0), std::invalid_argument);
}

}  // namespace
}  // namespace kelvane

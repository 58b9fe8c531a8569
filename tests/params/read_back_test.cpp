// Typed read-back against the host simulator's callbacks, without loading the effect.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/callback_names.h"
#include "host/host_simulator.h"
#include "params/read_back.h"

namespace kelvane {
namespace {

// Exercises the typed read functions against simulated host callbacks, with one parameter of each
// kind defined by hand. The fixture registers zeroed records under these indexes, and a test then
// sets values or injects a fault, creates a call and reads through its input. The first tests
// check conversions and evaluation time. The parameterised ones run every kind through the same
// failures, and use a prefilled destination to tell whether anything was stored. A successful read
// pairs one checkout with one checkin, while a failed checkout must not be followed by a checkin.
constexpr std::int32_t kCheckboxIndex = 2;
constexpr std::int32_t kPopupIndex = 3;
constexpr std::int32_t kSliderIndex = 4;
constexpr std::int32_t kColorIndex = 5;
constexpr std::int32_t kAngleIndex = 16;

// Everything except the kind is zero, so a parameter that no test has set reads as zero. The
// failed-checkin test depends on this.
ParamEntry Registered(std::int32_t kind) {
  ParamEntry e;
  std::memset(&e, 0, sizeof e);
  e.kind = kind;
  return e;
}

class ReadBackTest : public ::testing::Test {
 protected:
  ReadBackTest() {
    host_.Params().Define(kCheckboxIndex, Registered(4));
    host_.Params().Define(kPopupIndex, Registered(7));
    host_.Params().Define(kSliderIndex, Registered(10));
    host_.Params().Define(kColorIndex, Registered(5));
    host_.Params().Define(kAngleIndex, Registered(3));
  }
  host::HostSimulator host_{host::HostSimulator::WithoutEffect{}};
};

TEST_F(ReadBackTest, ValuesComeOutInTheirTypedForms) {
  // A stored 2 must read back as 1: the checkbox value is reduced to zero or one, not copied.
  host_.Params().SetCheckbox(kCheckboxIndex, 2);
  host_.Params().SetPopup(kPopupIndex, 3);
  host_.Params().SetSlider(kSliderIndex, 0.1);
  // Angles come back in 16.16 fixed point: -90 * 65536 = -5898240.
  host_.Params().SetAngleDegrees(kAngleIndex, -90);
  host_.Params().SetColor(kColorIndex, {10, 20, 30, 40});
  auto call = host_.NewCall();

  std::uint8_t checkbox = 7;
  std::int32_t popup = 0, angle = 0;
  float slider = 0;
  // The marker in the alpha byte differs from the alpha of 10 set above, so a read that copied all
  // four components would be noticed.
  std::uint8_t argb[4] = {0xEE, 0, 0, 0};
  EXPECT_EQ(ReadCheckbox(&call->in, kCheckboxIndex, &checkbox), 0);
  EXPECT_EQ(ReadPopup(&call->in, kPopupIndex, &popup), 0);
  EXPECT_EQ(ReadFloat(&call->in, kSliderIndex, &slider), 0);
  EXPECT_EQ(ReadAngle(&call->in, kAngleIndex, &angle), 0);
  EXPECT_EQ(ReadColor(&call->in, kColorIndex, argb), 0);

  EXPECT_EQ(checkbox, 1);
  EXPECT_EQ(popup, 3);
  EXPECT_EQ(slider, 0.1f);
  EXPECT_EQ(angle, -5898240);
  EXPECT_EQ(argb[0], 0xEE) << "alpha is never written";
  EXPECT_EQ(argb[1], 20);
  EXPECT_EQ(argb[2], 30);
  EXPECT_EQ(argb[3], 40);

  // The log pins both the order and the number of checkouts; a read that checked its parameter out
  // twice would fail here.
  EXPECT_EQ(call->checkoutLog, (std::vector<std::int32_t>{kCheckboxIndex, kPopupIndex, kSliderIndex,
                                                          kAngleIndex, kColorIndex}));
  EXPECT_EQ(call->checkins, 5);
  EXPECT_TRUE(call->openCheckouts.empty());
}

TEST_F(ReadBackTest, UncheckedBoxReadsZero) {
  auto call = host_.NewCall();
  // Starts at neither 0 nor 1, so the zero below must have been written by the read.
  std::uint8_t checkbox = 9;
  EXPECT_EQ(ReadCheckbox(&call->in, kCheckboxIndex, &checkbox), 0);
  EXPECT_EQ(checkbox, 0);
}

TEST_F(ReadBackTest, ReadsAtTheTimeOfTheCall) {
  host_.Params().SetSliderKeys(kSliderIndex, {{0.0, 0.0}, {2.0, 100.0}});
  auto call = host_.NewCall();
  call->in.time = 30;
  // 30 / 20 gives 1.5 seconds, three quarters of the way between the keys at 0 and 2 seconds, so
  // the value is 75 of 100.
  call->in.timeScale = 20;  // 1.5 seconds
  float value = 0;
  ASSERT_EQ(ReadFloat(&call->in, kSliderIndex, &value), 0);
  EXPECT_EQ(value, 75.0f);
}

// One read per kind, with a destination whose bytes show whether it was written.
struct ReadOp {
  const char* name;
  std::int32_t index;
  // Raw bytes as the destination give all kinds one signature; each entry casts them to the type
  // its read function stores.
  std::function<HostErrorCode(const HostInput*, std::int32_t, unsigned char*)> read;
};

const ReadOp kReads[] = {
    {"Checkbox", kCheckboxIndex,
     [](const HostInput* in, std::int32_t i, unsigned char* d) { return ReadCheckbox(in, i, d); }},
    {"Popup", kPopupIndex,
     [](const HostInput* in, std::int32_t i, unsigned char* d) {
       return ReadPopup(in, i, reinterpret_cast<std::int32_t*>(d));
     }},
    {"Float", kSliderIndex,
     [](const HostInput* in, std::int32_t i, unsigned char* d) {
       return ReadFloat(in, i, reinterpret_cast<float*>(d));
     }},
    {"Angle", kAngleIndex,
     [](const HostInput* in, std::int32_t i, unsigned char* d) {
       return ReadAngle(in, i, reinterpret_cast<std::int32_t*>(d));
     }},
    {"Color", kColorIndex,
     [](const HostInput* in, std::int32_t i, unsigned char* d) { return ReadColor(in, i, d); }},
};

class ReadBackFailure : public ReadBackTest, public ::testing::WithParamInterface<ReadOp> {};

// Has to be non-zero, because the values read in these tests are zeros and would otherwise look
// like an untouched buffer.
constexpr unsigned char kUntouched = 0xC3;

TEST_P(ReadBackFailure, FailedCheckoutReturnsItsCodeStoresNothingAndSkipsTheCheckin) {
  host_.Faults().FailNthCall(host::callback::kCheckoutParam, 1, 7);
  auto call = host_.NewCall();
  // The casts to float and 32-bit integer pointers need an aligned buffer, which a plain byte
  // array does not guarantee.
  alignas(8) unsigned char destination[8];
  std::memset(destination, kUntouched, sizeof destination);
  EXPECT_EQ(GetParam().read(&call->in, GetParam().index, destination), 7);
  for (unsigned char byte : destination) EXPECT_EQ(byte, kUntouched);
  // Nothing was checked out, so there is nothing to hand back.
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kCheckinParam), 0);
}

TEST_P(ReadBackFailure, FailedCheckinReturnsItsCodeAfterStoringTheValue) {
  host_.Faults().FailNthCall(host::callback::kCheckinParam, 1, 9);
  auto call = host_.NewCall();
  alignas(8) unsigned char destination[8];
  std::memset(destination, kUntouched, sizeof destination);
  EXPECT_EQ(GetParam().read(&call->in, GetParam().index, destination), 9);
  bool written = false;
  // Bytes 1 to 3 and byte 0 are both needed: a checkbox writes byte 0 alone, while a colour skips
  // it because that is alpha. A change in any of the four counts as written.
  for (int i = 1; i < 4; ++i) written |= destination[i] != kUntouched;
  written |= destination[0] != kUntouched;
  EXPECT_TRUE(written) << "the default value (zeros) is stored before the checkin";
  // The failing checkin is attempted once and not repeated.
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kCheckinParam), 1);
}

TEST_P(ReadBackFailure, UnknownIndexPassesTheHostsCodeBack) {
  auto call = host_.NewCall();
  alignas(8) unsigned char destination[8];
  std::memset(destination, kUntouched, sizeof destination);
  // Index 99 is not defined by the fixture, so the host itself refuses the checkout, and its code
  // must arrive unchanged without any injected fault.
  EXPECT_EQ(GetParam().read(&call->in, 99, destination), 1001);
  for (unsigned char byte : destination) EXPECT_EQ(byte, kUntouched);
}

// The names become part of the test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(EveryKind, ReadBackFailure, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane

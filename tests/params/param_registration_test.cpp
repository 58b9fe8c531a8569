// What the host receives on CmdParamSetup, record by record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/callback_names.h"
#include "host/host_simulator.h"
#include "params/param_ids.h"
#include "tests/params/expected_params.h"

namespace kelvane {
namespace {

// The whole 176-byte record the host must receive for `p`: every other byte zero.
ParamEntry ExpectedRecord(const expected::Param& p, const host::StringCache& cache) {
  ParamEntry e;
  // The record is later compared with memcmp, so unused union bytes and padding count too and must
  // not hold leftovers from the stack.
  std::memset(&e, 0, sizeof e);
  e.idOrChangeFlags = p.id;
  e.kind = p.kind;
  // Copying at most one byte less than the field keeps the last zero from the memset, so a name
  // that fills the field is still terminated.
  std::strncpy(e.name, p.name, sizeof e.name - 1);
  e.flags = p.flags;
  switch (p.kind) {
    case expected::Popup:
      e.u.popup.value = static_cast<std::int32_t>(p.def);
      e.u.popup.itemCount = p.itemCount;
      e.u.popup.defaultValue = static_cast<std::int16_t>(p.def);
      // The record holds a pointer, so the byte comparison demands the very address the cache
      // returns, not merely an equal text.
      e.u.popup.items = cache.Lookup(p.textString);
      break;
    case expected::Checkbox:
      e.u.checkbox.value = static_cast<std::int32_t>(p.def);
      e.u.checkbox.defaultValue = static_cast<std::uint8_t>(p.def);
      e.u.checkbox.label = cache.Lookup(p.textString);
      break;
    case expected::Color:
      std::memcpy(e.u.color.value, p.color.data(), 4);
      std::memcpy(e.u.color.defaultValue, p.color.data(), 4);
      break;
    case expected::Slider:
      e.u.slider.value = p.def;
      // The table has one range per slider, and the record must carry it twice, as the valid range
      // and as the slider range.
      e.u.slider.validMin = e.u.slider.sliderMin = p.min;
      e.u.slider.validMax = e.u.slider.sliderMax = p.max;
      e.u.slider.defaultValue = p.def;
      e.u.slider.precision = 2;
      e.u.slider.curveTolerance = 0.05f;
      // Split View Percent is the one slider expected to have these two flags set; the others keep
      // the zeros from the memset.
      if (p.index == 4) e.u.slider.displayFlags = e.u.slider.sliderFlags = 1;
      break;
    // Angles, group starts and group ends expect a union of zeros, which for an angle includes its
    // default.
    default: break;
  }
  return e;
}

// Lists the offset of each byte that differs, for the failure message of a memcmp that only says
// yes or no. Each offset brings its own leading space, so offsets 4 and 16 give " 0x04 0x10".
std::string DifferingOffsets(const ParamEntry& a, const ParamEntry& b) {
  std::string offsets;
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(ParamEntry); ++i) {
    if (x[i] != y[i]) {
      // The largest offset in a 176-byte record is 0xaf, so an entry takes five characters and a
      // terminator.
      char text[8];
      std::snprintf(text, sizeof text, " 0x%02zx", i);
      offsets += text;
    }
  }
  return offsets;
}

// Global setup has to succeed before parameter setup is run; a failed assertion in SetUp keeps the
// test body from running. Each test gets its own host, so registrations and fault counts do not
// carry over.
class ParamRegistration : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host_.GlobalSetup().code, 0); }
  host::HostSimulator host_;
};

TEST_F(ParamRegistration, EveryRecordMatchesTheTableByteForByte) {
  host::CommandResult result = host_.ParamSetup();
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(result.out().paramCount, kParamCount);
  std::vector<host::Registration> got = host_.Registrations();
  std::vector<expected::Param> want = expected::AllParams();
  // The extra one is index 0, the input layer, which is counted but not registered: 104 rows make
  // a count of 105. Both size checks must stop the test, because the loop indexes got by positions
  // in want.
  ASSERT_EQ(want.size() + 1, static_cast<std::size_t>(kParamCount));
  ASSERT_EQ(got.size(), want.size());
  const host::StringCache& cache = *host_.Strings().Latest();
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("index " + std::to_string(want[i].index));
    // Checks the expected table itself, so a missing or misplaced row is reported as such rather
    // than as a byte difference.
    ASSERT_EQ(want[i].index, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(got[i].position, -1);
    ParamEntry expected = ExpectedRecord(want[i], cache);
    EXPECT_EQ(std::memcmp(&got[i].entry, &expected, sizeof expected), 0)
        << "bytes differ at offsets" << DifferingOffsets(got[i].entry, expected);
    // The record check compares addresses; this one compares the characters behind them. Only
    // popup and checkbox rows have a text, so whatever is not a popup here is a checkbox.
    if (want[i].text != nullptr) {
      const char* text = want[i].kind == expected::Popup ? got[i].entry.u.popup.items
                                                         : got[i].entry.u.checkbox.label;
      EXPECT_STREQ(text, want[i].text);
    }
  }
}

TEST_F(ParamRegistration, LooksUpEveryTextAnewAndCopiesOnlyNames) {
  // Clears the calls made during global setup, so the counts below belong to parameter setup
  // alone.
  host_.Faults().ResetCounts();
  ASSERT_EQ(host_.ParamSetup().code, 0);
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kAddParam), kParamCount - 1);
  // Of the 104 rows, 13 are group ends without a name, which leaves 91 names to look up and copy.
  // The two popups and two checkboxes add one lookup each for their items or label, giving 95
  // lookups but still 91 copies.
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kLookupString), 95);
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kStringCopy), 91);
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kNewHandle), 0);
}

TEST_F(ParamRegistration, ItemAndLabelTextsStayTheCachesOwn) {
  ASSERT_EQ(host_.ParamSetup().code, 0);
  const host::StringCache& cache = *host_.Strings().Latest();
  std::vector<host::Registration> got = host_.Registrations();
  // Comparing two char pointers with EXPECT_EQ compares addresses, which is what shows that the
  // text was not copied. Registrations start at index 1, hence the subtraction.
  EXPECT_EQ(got[kParamOutput - 1].entry.u.popup.items, cache.Lookup(4));
  EXPECT_EQ(got[kParamShowSplitView - 1].entry.u.checkbox.label, cache.Lookup(5));
  EXPECT_EQ(got[kParamInvertLimitColor - 1].entry.u.checkbox.label, cache.Lookup(2));
}

TEST_F(ParamRegistration, RegistersTheSameTableEveryTime) {
  ASSERT_EQ(host_.ParamSetup().code, 0);
  std::vector<host::Registration> first = host_.Registrations();
  ASSERT_EQ(host_.ParamSetup().code, 0);
  std::vector<host::Registration> second = host_.Registrations();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // The records contain text pointers, so equality also requires the second setup to hand over
    // the same addresses.
    EXPECT_EQ(std::memcmp(&first[i].entry, &second[i].entry, sizeof(ParamEntry)), 0) << i;
  }
}

// failingCall counts from 1, so it is also the index of the parameter whose registration fails.
struct AddFailure {
  int failingCall;
  HostErrorCode code;
};

class ParamRegistrationFailure : public ParamRegistration,
                                 public ::testing::WithParamInterface<AddFailure> {};

TEST_P(ParamRegistrationFailure, StopsAtTheFailingCallAndReturnsItsCode) {
  const AddFailure& c = GetParam();
  host_.Faults().ResetCounts();
  host_.Faults().FailNthCall(host::callback::kAddParam, c.failingCall, c.code);
  // Plants a recognisable count before the effect runs; finding it unchanged afterwards shows that
  // a failed setup does not report a parameter count.
  host::CommandResult result =
      host_.ParamSetup([](host::CallContext& call) { call.out.paramCount = 0x7777; });
  EXPECT_EQ(result.code, c.code);
  EXPECT_EQ(host_.Faults().CallCount(host::callback::kAddParam), c.failingCall);
  // The failing call itself leaves no record, so a failure at call 31 leaves 30.
  EXPECT_EQ(host_.Registrations().size(), static_cast<std::size_t>(c.failingCall - 1));
  EXPECT_EQ(result.out().paramCount, 0x7777);
  EXPECT_EQ(result.out().outFlags & 0x100u, 0u);
  EXPECT_EQ(result.out().returnMessage[0], '\0');
}

// Covers the first call, the second, the start of the Shadow band at 31 and the last call at 104.
// A negative code and the largest 32-bit one show that the value comes back unaltered.
INSTANTIATE_TEST_SUITE_P(Cases, ParamRegistrationFailure,
                         ::testing::Values(AddFailure{1, 4}, AddFailure{2, 7}, AddFailure{31, -1},
                                           AddFailure{104, 0x7fffffff}));

TEST(ParamRegistrationLocalized, CutsANameTooLongForTheRecordAtThirtyOneCharacters) {
  host::HostSimulator host;
  const std::string longName(60, 'x');
  // The replacement text is set before global setup, so it is in place when the effect first gets
  // its strings.
  host.Strings().SetLocalizedText(40, longName);  // the secondary group's name
  ASSERT_EQ(host.GlobalSetup().code, 0);
  ASSERT_EQ(host.ParamSetup().code, 0);
  const ParamEntry e = host.Registrations()[kParamSecondaryGroup - 1].entry;
  EXPECT_EQ(std::string(e.name), longName.substr(0, 31));
  // The fields around the name must keep their usual values, which shows that the long text did
  // not spill into them.
  EXPECT_EQ(e.flags, 0u);
  EXPECT_EQ(e.kind, 13);
  EXPECT_EQ(e.idOrChangeFlags, 85);
}

TEST(ParamRegistrationLocalized, UsesTheLocalizedTexts) {
  host::HostSimulator host;
  host.Strings().SetLocalizedText(3, "Ausgabe");
  host.Strings().SetLocalizedText(4, "A|B|C|D");
  ASSERT_EQ(host.GlobalSetup().code, 0);
  ASSERT_EQ(host.ParamSetup().code, 0);
  const ParamEntry e = host.Registrations()[kParamOutput - 1].entry;
  EXPECT_STREQ(e.name, "Ausgabe");
  EXPECT_STREQ(e.u.popup.items, "A|B|C|D");
}

TEST(ParamRegistrationStore, HostValuesStartAtTheRegisteredDefaults) {
  host::HostSimulator host;
  host.Start();
  struct Case {
    std::int32_t index;
    double slider;
  };
  // These defaults are all non-zero, so a store that merely started with cleared records would
  // fail.
  for (const Case& c : {Case{kParamSplitPercent, 50}, Case{kParamMasterInputGray, 1},
                        Case{kParamHighlightThreshold, 192}, Case{kParamKeyLumaEndSoftness, 100}}) {
    ParamEntry e;
    ASSERT_TRUE(host.Params().Evaluate(c.index, 0, 1, 1, &e));
    EXPECT_EQ(e.u.slider.value, c.slider) << c.index;
  }
  ParamEntry gray;
  ASSERT_TRUE(host.Params().Evaluate(kParamGrayBalance, 0, 1, 1, &gray));
  // Element 0 is alpha, so element 1 is the red component.
  EXPECT_EQ(gray.u.color.value[1], 128);
}

}  // namespace
}  // namespace kelvane

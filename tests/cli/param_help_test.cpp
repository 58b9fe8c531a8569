// The parameter descriptions: one for every parameter the effect registers, with the band
// filled in, and the points of the effect's design that surprise users stated where they apply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "params/param_table.h"
#include "tools/param_help.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Looks parameters up in HelpFor by identifier and checks the text that comes back. The first test
// takes its names from ParamTable(), so a parameter added there without a description fails here,
// while the other two use fixed lists of names that must be unknown or must mention a certain
// phrase.
TEST(ParamHelp, EveryParameterOfTheTableHasOne) {
  for (const ParamRow& row : ParamTable()) {
    const std::string identifier(row.Identifier());
    SCOPED_TRACE(identifier);
    const auto help = HelpFor(identifier);
    ASSERT_TRUE(help.has_value());
    EXPECT_FALSE(help->summary.empty());
    const bool holdsValue = row.kind != ParamKindGroupStart && row.kind != ParamKindGroupEnd;
    // Compares both ways: a group marker must have no unit, and a parameter that holds a value
    // must have one.
    EXPECT_EQ(help->unit.empty(), !holdsValue);
    EXPECT_THAT(help->summary + help->details, Not(HasSubstr("{band}")));
  }
}

// Lookup needs the exact identifier. Partial names, extra characters and even the kParam prefix,
// which ParamCatalog::Resolve accepts, find nothing.
TEST(ParamHelp, UnknownNamesHaveNone) {
  for (const char* name :
       {"", "Saturation", "*Saturation", "MasterSaturationX", "BandSaturation", "kParamOutput"})
    EXPECT_FALSE(HelpFor(name).has_value()) << name;
}

// The surprises are stated where they apply, and the notes several parameters share go
// nowhere else: the pick note on colours, the half-strength note on band controls that hold
// a value, the soft-edge note on the key's soft edges.
TEST(ParamHelp, StatesTheSurprisesWhereTheyApply) {
  struct Case {
    const char* identifier;
    const char* text;
    bool says;  // false: the help must not say it
  };
  const Case cases[] = {
      {"MasterSaturation", "half strength", true},
      {"HighlightSaturation", "half the chroma", true},
      {"MasterHueAngle", "grey", true},
      {"KeySatEndSoftness", "end of the core", true},
      {"KeyLumaEndThreshold", "width of the soft edge", true},
      {"KeyHueGroup", "greens about 72 to 92", true},
      {"KeyHueStartThreshold", "84 green", true},
      {"KeyLumaStartSoftness", "about 0.67", true},
      {"Soften", "changes nothing", true},
      {"EdgeThinning", "changes nothing", true},
      {"ShadowBalanceAngle", "0 blue, 90 green, 180 yellow, 270 red", true},
      {"MidtoneInputWhitePicker", "--pick", true},
      {"GrayBalance", "--pick", true},
      {"ShadowInputBlack", "shadows", true},
      {"MasterInputBlack", "whole image", true},
      {"MasterGroup", "half strength", false},
      {"ShadowWheelGroupEnd", "half strength", false},
      {"ShadowInputBlackPicker", "half strength", false},
      {"ShadowThreshold", "half strength", false},
      {"MasterInputBlack", "--pick", false},
      {"KeyHueStartThreshold", "about 0.67", false},
      {"KeySatEndSoftness", "about 0.67", false},
  };
  for (const Case& c : cases) {
    const auto help = HelpFor(c.identifier);
    ASSERT_TRUE(help.has_value()) << c.identifier;
    const std::string text = help->summary + " " + help->details;
    if (c.says)
      EXPECT_THAT(text, HasSubstr(c.text)) << c.identifier;
    else
      EXPECT_THAT(text, Not(HasSubstr(c.text))) << c.identifier;
  }
}

}  // namespace
}  // namespace kelvane::cli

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

TEST(ParamHelp, EveryParameterOfTheTableHasOne) {
  for (const ParamRow& row : ParamTable()) {
    const std::string identifier(row.Identifier());
    SCOPED_TRACE(identifier);
    const auto help = HelpFor(identifier);
    ASSERT_TRUE(help.has_value());
    EXPECT_FALSE(help->summary.empty());
    const bool holdsValue = row.kind != ParamKindGroupStart && row.kind != ParamKindGroupEnd;
    EXPECT_EQ(help->unit.empty(), !holdsValue);
    EXPECT_THAT(help->summary + help->details, Not(HasSubstr("{band}")));
  }
}

TEST(ParamHelp, UnknownNamesHaveNone) {
  for (const char* name :
       {"", "Saturation", "*Saturation", "MasterSaturationX", "BandSaturation", "kParamOutput"})
    EXPECT_FALSE(HelpFor(name).has_value()) << name;
}

TEST(ParamHelp, StatesTheSurprisesWhereTheyApply) {
  struct Case {
    const char* identifier;
    const char* says;
  };
  const Case cases[] = {
      {"MasterSaturation", "half strength"},
      {"HighlightSaturation", "half the chroma"},
      {"MasterHueAngle", "grey"},
      {"KeySatEndSoftness", "end of the core"},
      {"KeyLumaEndThreshold", "width of the soft edge"},
      {"KeyHueGroup", "greens about 72 to 92"},
      {"KeyHueStartThreshold", "84 green"},
      {"KeyLumaStartSoftness", "about 0.67"},
      {"Soften", "changes nothing"},
      {"EdgeThinning", "changes nothing"},
      {"ShadowBalanceAngle", "0 blue, 90 green, 180 yellow, 270 red"},
      {"MidtoneInputWhitePicker", "--pick"},
      {"GrayBalance", "--pick"},
      {"ShadowInputBlack", "shadows"},
      {"MasterInputBlack", "whole image"},
  };
  for (const Case& c : cases) {
    const auto help = HelpFor(c.identifier);
    ASSERT_TRUE(help.has_value()) << c.identifier;
    EXPECT_THAT(help->summary + " " + help->details, HasSubstr(c.says)) << c.identifier;
  }
}

// The shared notes go where they are true and nowhere else: the pick note on colours, the
// half-strength note on band controls that hold a value.
TEST(ParamHelp, SharedNotesOnlyWhereTheyApply) {
  struct Case {
    const char* identifier;
    const char* lacks;
  };
  const Case cases[] = {
      {"MasterGroup", "half strength"},
      {"ShadowWheelGroupEnd", "half strength"},
      {"ShadowInputBlackPicker", "half strength"},
      {"ShadowThreshold", "half strength"},
      {"MasterInputBlack", "--pick"},
      {"KeyHueStartThreshold", "about 0.67"},
      {"KeySatEndSoftness", "about 0.67"},
  };
  for (const Case& c : cases) {
    const auto help = HelpFor(c.identifier);
    ASSERT_TRUE(help.has_value()) << c.identifier;
    EXPECT_THAT(help->summary + " " + help->details, Not(HasSubstr(c.lacks))) << c.identifier;
  }
}

}  // namespace
}  // namespace kelvane::cli

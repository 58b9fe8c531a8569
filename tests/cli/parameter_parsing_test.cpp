// Parameter names and values as typed at the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/catalog_fixture.h"
#include "tools/cli_error.h"
#include "tools/param_value.h"

namespace kelvane::cli {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Checks how typed text becomes parameter values: Resolve finds a parameter in the catalog,
// ParseParamValue reads the text according to that parameter, and SplitAssignment separates
// NAME=VALUE. Bad input is reported as a CliError, and ErrorOf turns its message into a string
// that matchers can search. Other exception types pass through ErrorOf and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CliError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ParameterNames, ResolveByNameIgnoringCaseAndPrefixOrByIndex) {
  const ParamCatalog catalog = testing::FixtureCatalog();
  for (const char* typed : {"MasterSaturation", "mastersaturation", "kParamMasterSaturation", "21"})
    EXPECT_EQ(catalog.Resolve(typed).index, 21) << typed;
}

TEST(ParameterNames, UnknownNamesSuggestTheClosest) {
  const ParamCatalog catalog = testing::FixtureCatalog();
  EXPECT_THAT(ErrorOf([&] { catalog.Resolve("MasterSaturaton"); }),
              AllOf(HasSubstr("unknown parameter 'MasterSaturaton'"),
                    HasSubstr("did you mean MasterSaturation")));
  // The bare word is part of several names, so the message has to offer more than one of them.
  EXPECT_THAT(ErrorOf([&] { catalog.Resolve("Saturation"); }),
              AllOf(HasSubstr("MasterSaturation"), HasSubstr("ShadowSaturation")));
  EXPECT_THAT(ErrorOf([&] { catalog.Resolve("Zebra"); }), Not(HasSubstr("did you mean")));
  EXPECT_THAT(ErrorOf([&] { catalog.Resolve("999"); }), HasSubstr("unknown parameter index 999"));
  // The group is in the catalog but cannot be set, so it gets its own reason and not the one for
  // unknown names.
  EXPECT_THAT(ErrorOf([&] { catalog.Resolve("MasterGroup"); }), HasSubstr("holds no value"));
}

// A row fills either `number` or `rgb` and leaves the other at zero. Both are compared every time,
// so the parser must leave the unused one at zero too.
struct ValueCase {
  const char* name;
  const char* text;
  double number;
  Rgb rgb;
};

TEST(ParameterValues, AcceptedForms) {
  const ParamCatalog catalog = testing::FixtureCatalog();
  // Menu choices count from 1, so Mask, third of four, is 3, and case, spaces and hyphens in their
  // names do not matter. Range limits such as 200, 0.1 and 9.97 are themselves accepted, 720deg is
  // not wrapped to one turn, and #0a141E reads as hex pairs 10, 20, 30.
  const ValueCase cases[] = {
      {"Output", "Mask", 3, {}},
      {"Output", "tonal-range", 4, {}},
      {"Output", "TonalRange", 4, {}},
      {"Output", "2", 2, {}},
      {"ShowSplitView", "on", 1, {}},
      {"ShowSplitView", "TRUE", 1, {}},
      {"ShowSplitView", "yes", 1, {}},
      {"ShowSplitView", "1", 1, {}},
      {"ShowSplitView", "off", 0, {}},
      {"ShowSplitView", "false", 0, {}},
      {"ShowSplitView", "0", 0, {}},
      {"MasterSaturation", "150", 150, {}},
      {"MasterSaturation", " 0 ", 0, {}},
      {"MasterSaturation", "200", 200, {}},
      {"MasterInputGray", "0.1", 0.1, {}},
      {"MasterInputGray", "9.97", 9.97, {}},
      {"MasterHueAngle", "-45.5", -45.5, {}},
      {"MasterHueAngle", "720deg", 720, {}},
      {"BlackBalance", "10,20,30", 0, {10, 20, 30}},
      {"BlackBalance", "#0a141E", 0, {10, 20, 30}},
  };
  for (const ValueCase& c : cases) {
    const ParamValue value = ParseParamValue(catalog.Resolve(c.name), c.text);
    EXPECT_DOUBLE_EQ(value.number, c.number) << c.name << "=" << c.text;
    EXPECT_EQ(value.rgb, c.rgb) << c.name << "=" << c.text;
  }
}

struct RejectCase {
  const char* name;
  const char* text;
  const char* message;
};

TEST(ParameterValues, RejectedWithTheReason) {
  const ParamCatalog catalog = testing::FixtureCatalog();
  // A shortened choice such as Mas earns a suggestion but is not accepted. The nan row matters
  // because nan compares false with both limits, so a plain below-or-above test would let it
  // through.
  const RejectCase cases[] = {
      {"Output", "5", "Composite|Luma|Mask|Tonal Range"},
      {"Output", "Mas", "did you mean Mask"},
      {"ShowSplitView", "maybe", "on/off"},
      {"MasterSaturation", "250", "outside its range 0 to 200"},
      {"MasterSaturation", "-1", "outside its range 0 to 200"},
      {"MasterSaturation", "lots", "a number from 0 to 200"},
      {"MasterSaturation", "nan", "a number"},
      {"MasterInputGray", "0.09", "outside its range 0.1 to 9.97"},
      {"MasterHueAngle", "40000", "outside its range"},
      {"MasterHueAngle", "north", "degrees"},
      {"BlackBalance", "256,0,0", "0 to 255"},
      {"BlackBalance", "1,2", "R,G,B"},
      {"BlackBalance", "1,2,3,4", "R,G,B"},
      {"BlackBalance", "1.5,2,3", "whole numbers"},
      {"BlackBalance", "#12345", "#RRGGBB"},
  };
  for (const RejectCase& c : cases) {
    // Resolved outside ErrorOf, so an unknown name in the table fails the test and is not mistaken
    // for a rejected value.
    const ParamInfo& param = catalog.Resolve(c.name);
    EXPECT_THAT(ErrorOf([&] { ParseParamValue(param, c.text); }),
                AllOf(HasSubstr(c.name), HasSubstr(c.message)))
        << c.name << "=" << c.text;
  }
}

TEST(ParameterValues, AssignmentNeedsAnEqualsSign) {
  EXPECT_EQ(SplitAssignment("MasterSaturation=150", "--set"),
            (std::pair<std::string, std::string>("MasterSaturation", "150")));
  // Only the equals sign divides the text; commas stay in the value for ParseParamValue to read.
  EXPECT_EQ(SplitAssignment("BlackBalance=1,2,3", "--pick").second, "1,2,3");
  EXPECT_THAT(ErrorOf([] { SplitAssignment("MasterSaturation", "--set"); }),
              HasSubstr("NAME=VALUE"));
  // An empty name is refused just like a missing equals sign.
  EXPECT_THAT(ErrorOf([] { SplitAssignment("=5", "--set"); }), HasSubstr("NAME=VALUE"));
}

}  // namespace
}  // namespace kelvane::cli

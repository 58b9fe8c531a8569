// The engine's settings as a value: what Validate finds, and the neutral grade.
#include "engine/grade_settings.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/correct_image.h"
#include "pipeline_fixtures.h"
#include "platform/pixel_format.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

// Checks that Validate reports an unusable setting with a message starting with the field's name,
// and that the neutral grade returns its input. Each case spoils one thing in a fresh copy of a
// valid heavy grade, so the message can be traced to that change. The second test renders a small
// chart directly through CorrectImage and compares every float.
TEST(GradeSettings, ValidateNamesTheFirstFieldThatCannotRenderAsMeant) {
  struct Case {
    const char* what;
    void (*spoil)(GradeSettings&);
    const char* expected;  // what the message starts with
  } cases[] = {
      {"tonal", [](GradeSettings& s) { s.SetHighlightSoftness(INFINITY); },
       "highlightSoftness is not a finite number"},
      {"band balance", [](GradeSettings& s) { s.SetSaturation(ToneBand::Midtones, std::nanf("")); },
       "balance[Midtones].saturation is not a finite number"},
      {"wheel written directly", [](GradeSettings& s) { s.balance[1].balanceMagnitude = 0.3f; },
       "balance[Shadows].wheelX/wheelY do not match"},
      {"levels", [](GradeSettings& s) { s.SetOutputWhite(ToneBand::Highlights, -INFINITY); },
       "levels[Highlights].outputWhite is not a finite number"},
      {"zero gamma", [](GradeSettings& s) { s.SetGamma(ToneBand::Master, 0.0f); },
       "levels[Master].gamma is 0"},
      {"key", [](GradeSettings& s) { s.keySettings.lumaEnd = std::nanf(""); },
       "keySettings.lumaEnd is not a finite number"},
      {"output mode", [](GradeSettings& s) { s.SetOutputMode(5); }, "outputMode 5 is none of"},
  };
  EXPECT_EQ(NeutralGrade().Validate(), "");
  GradeSettings heavy = NeutralGrade();
  ApplyHeavySettings(heavy);
  EXPECT_EQ(heavy.Validate(), "");
  for (const Case& c : cases) {
    GradeSettings s = heavy;
    c.spoil(s);
    const std::string message = s.Validate();
    // Finding the text at position 0 tests for a prefix, which leaves the rest of the message free
    // to change.
    EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.what << ": " << message;
  }
}

TEST(GradeSettings, TheNeutralGradeGivesBackTheInputWithNoHostAround) {
  const WorkingImage source = ColourChart(11, 4);
  // The fill of -9 lies outside the chart's values, so a pixel left unwritten fails the
  // comparison.
  WorkingImage out(11, 4, -9.0f);
  std::int32_t reported = 0;
  // The comma expression counts the call and then returns 0, the answer that lets the pass run on.
  const auto count = [&reported](std::int32_t, std::int32_t) { return ++reported, 0; };
  ASSERT_TRUE(CorrectImage(NeutralGrade(), Describe(source), Describe(out), count).Finished());
  // One report for each of the four rows.
  EXPECT_EQ(reported, 4);
  for (std::size_t i = 0; i < source.pixels.size(); ++i)
    EXPECT_NEAR(out.pixels[i], source.pixels[i], 1e-6f) << i;
}

}  // namespace
}  // namespace kelvane

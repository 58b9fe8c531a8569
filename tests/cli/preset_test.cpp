// Grade presets: values, keyframes, and where a malformed preset goes wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/catalog_fixture.h"
#include "tools/cli_error.h"
#include "tools/preset.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns the text of the CliError that parsing raises, or a marker no case expects, so a preset
// that is accepted by mistake fails the substring match with a readable value. Exceptions of other
// types pass through.
std::string ErrorOf(std::string_view text) {
  try {
    ParsePreset(text, "grade.json", testing::FixtureCatalog());
  } catch (const CliError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Preset, ConstantsOfEveryKind) {
  const auto settings =
      ParsePreset(R"({"Output": "Mask", "ShowSplitView": true, "MasterSaturation": 150.5,
                                        "BlackBalance": [10, 20, 30], "masterhueangle": "-10"})",
                  "grade.json", testing::FixtureCatalog());
  // The checks go by position, so settings must come back in the order of the JSON keys, not of
  // the parameter indices. The lower-case name and the quoted "-10" must work like the plain
  // forms.
  ASSERT_EQ(settings.size(), 5u);
  // Pairs of parameter index and number: the choice Mask becomes 3 and true becomes 1. A colour
  // leaves number at 0 and carries its value in rgb, checked after the loop.
  const std::pair<int, double> expected[] = {{1, 3}, {2, 1}, {21, 150.5}, {5, 0}, {16, -10}};
  for (std::size_t i = 0; i < settings.size(); ++i) {
    EXPECT_EQ(settings[i].index, expected[i].first);
    EXPECT_FALSE(settings[i].animated);
    ASSERT_EQ(settings[i].keys.size(), 1u);
    EXPECT_DOUBLE_EQ(settings[i].keys[0].value.number, expected[i].second);
  }
  EXPECT_EQ(settings[3].keys[0].value.rgb, (Rgb{10, 20, 30}));
}

TEST(Preset, KeyframesComeInFrameOrder) {
  const auto settings = ParsePreset(R"({"MasterSaturation": [[10, 200], [0, 50], [5, 100]]})",
                                    "grade.json", testing::FixtureCatalog());
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_TRUE(settings[0].animated);
  ASSERT_EQ(settings[0].keys.size(), 3u);
  const int frames[] = {0, 5, 10};
  const double values[] = {50, 100, 200};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(settings[0].keys[i].frame, frames[i]);
    EXPECT_DOUBLE_EQ(settings[0].keys[i].value.number, values[i]);
  }
}

struct MalformedCase {
  const char* text;
  const char* message;
};

TEST(Preset, MalformedPresetsSayWhere) {
  const MalformedCase cases[] = {
      {"{\n  \"MasterSaturation\": 150,\n  \"Output\" \"Mask\"\n}",
       "grade.json:3:12: malformed preset"},
      {"{\n  \"MasterSaturation\": 150,\n", "grade.json:3:1: malformed preset"},
      {"[1, 2]", "expected a JSON object"},
      {"{\n\n  \"MasterSaturaton\": 1}",
       "grade.json:3:3: unknown parameter 'MasterSaturaton'; did you mean"},
      {"{\"MasterSaturation\": 300}",
       "grade.json:1:2: value 300 for MasterSaturation is outside its range 0 to 200"},
      {"{\"Output\": [[0, 1], [5, 2]]}", "Output cannot vary over time"},
      {"{\"MasterSaturation\": [[0, 1], [-5, 2]]}", "invalid keyframe [-5,2]"},
      {"{\"MasterSaturation\": [[0, 1], [0, 2]]}", "two keyframes at frame 0"},
      {"{\"MasterSaturation\": [[1.5, 1]]}", "invalid keyframe"},
      {"{\"MasterSaturation\": {\"a\": 1}}", "invalid value"},
      {"{\"BlackBalance\": [1, 2]}", "invalid value"},
  };
  for (const MalformedCase& c : cases) EXPECT_THAT(ErrorOf(c.text), HasSubstr(c.message)) << c.text;
}

TEST(Preset, LineAndColumnOfAnOffset) {
  // Lines and columns count from 1, and a newline belongs to the line it ends: offset 2 is 1:3,
  // offset 6 is the empty third line, offset 8 is the f at 4:2.
  const std::string_view text = "ab\ncd\n\nef";
  const std::pair<std::size_t, std::size_t> expected[] = {{1, 1}, {1, 3}, {2, 1},
                                                          {2, 2}, {3, 1}, {4, 2}};
  const std::size_t offsets[] = {0, 2, 3, 4, 6, 8};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(LineAndColumn(text, offsets[i]), expected[i]) << offsets[i];
}

TEST(Preset, MissingFileIsNamed) {
  try {
    LoadPreset("/nonexistent/grade.json", testing::FixtureCatalog());
    FAIL();
  } catch (const CliError& e) {
    EXPECT_THAT(e.what(), StartsWith("cannot read preset /nonexistent/grade.json"));
  }
}

}  // namespace
}  // namespace kelvane::cli

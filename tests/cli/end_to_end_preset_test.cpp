// Saved presets hold what the render used: picks resolved into values (also beyond a
// slider's range), each pick kept as a record that is made again only with --repick, and the
// order preset, --set, --pick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

class SavedPreset : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteImageFile(dir_ / "chart.png", testing::SmallChart());
    RgbaImage darker = testing::SmallChart();
    for (std::size_t i = 0; i < darker.samples.size(); ++i)
      if (i % 4 != 3)
        darker.samples[i] =
            std::byte{static_cast<unsigned char>(std::to_integer<int>(darker.samples[i]) * 3 / 4)};
    WriteImageFile(dir_ / "darker.png", darker);
  }
  // Renders INPUT to OUTPUT with ARGS; returns the output's bytes.
  std::string Render(const std::string& input, const std::string& output,
                     std::vector<std::string> args) {
    std::vector<std::string> all = {"render", dir_ / input, "-o", dir_ / output, "-q"};
    all.insert(all.end(), args.begin(), args.end());
    const testing::RunResult run = dir_.Kelvane(all);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testing::ReadText(dir_ / output);
  }
  // The saved preset with one value replaced, as a user edits it by hand.
  void Edit(const std::string& from, const std::string& to, const std::string& name,
            const std::string& value) {
    const std::string text = testing::ReadText(dir_ / from);
    const std::regex line("\"" + name + "\": [^,\n]+");
    ASSERT_TRUE(std::regex_search(text, line)) << name;
    dir_.Write(to, std::regex_replace(text, line, "\"" + name + "\": " + value,
                                      std::regex_constants::format_first_only));
  }
  ScratchFolder dir_{"preset"};
};

const std::vector<std::string> kGrade = {
    "--set", "MasterSaturation=130", "--set", "MasterInputBlack=6",
    // The effect derives a balance magnitude of about 117 here, beyond the slider's 100.
    "--pick", "GrayBalance=255,0,0", "--pick", "MasterInputGrayPicker=@96,60,5"};

TEST_F(SavedPreset, RoundTripsExactlyAndEditsAndSetsTakeEffect) {
  std::vector<std::string> save = kGrade;
  save.insert(save.end(), {"--save-preset", dir_ / "look.json"});
  const std::string picked = Render("chart.png", "picked.png", save);
  const std::string preset = testing::ReadText(dir_ / "look.json");
  EXPECT_THAT(preset, HasSubstr("\"MidtoneBalanceMagnitude\": 117.3"));
  EXPECT_THAT(preset, HasSubstr("\"MasterSaturation\": 130.0"));
  const std::string loaded = Render("chart.png", "loaded.png", {"--preset", dir_ / "look.json"});
  EXPECT_TRUE(loaded == picked) << "the saved preset renders what the picks rendered";

  // A hand edit of a stored value, and --set over the preset, each take effect and agree.
  const struct {
    const char* name;
    const char* value;
  } edits[] = {
      {"MidtoneBalanceMagnitude", "5"}, {"MasterSaturation", "60"}, {"MasterInputGray", "1.5"}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    Edit("look.json", "edited.json", e.name, e.value);
    const std::string edited =
        Render("chart.png", "edited.png", {"--preset", dir_ / "edited.json"});
    const std::string set =
        Render("chart.png", "set.png",
               {"--preset", dir_ / "look.json", "--set", std::string(e.name) + "=" + e.value});
    EXPECT_FALSE(edited == loaded);
    EXPECT_TRUE(edited == set);
  }
}

TEST_F(SavedPreset, RecordedPicksAreMadeAgainOnlyWithRepick) {
  std::vector<std::string> save = kGrade;
  save.insert(save.end(), {"--save-preset", dir_ / "look.json"});
  Render("chart.png", "picked.png", save);
  // Another shot: without --repick the stored values hold; with it the grey of this
  // shot is sampled where the first one was, as the original command does.
  const std::string kept = Render("darker.png", "kept.png", {"--preset", dir_ / "look.json"});
  const std::string again =
      Render("darker.png", "again.png", {"--preset", dir_ / "look.json", "--repick"});
  const std::string original = Render("darker.png", "original.png", kGrade);
  EXPECT_FALSE(kept == again);
  EXPECT_TRUE(again == original);
}

TEST_F(SavedPreset, AValueBeyondItsRangeIsRefusedUnlessAPickRecordSetIt) {
  dir_.Write("typed.json", R"({"MidtoneBalanceMagnitude": 117})");
  const testing::RunResult typed = dir_.Kelvane(
      {"render", dir_ / "chart.png", "-o", dir_ / "t.png", "--preset", dir_ / "typed.json"});
  EXPECT_EQ(typed.exitCode, 1);
  EXPECT_THAT(typed.err, HasSubstr("outside its range"));
  dir_.Write("recorded.json", R"({"MidtoneBalanceMagnitude": 117,
    "picks": [{"name": "GrayBalance", "colour": "255,0,0", "sets": {"MidtoneBalanceMagnitude": 117}}]})");
  const testing::RunResult recorded = dir_.Kelvane(
      {"render", dir_ / "chart.png", "-o", dir_ / "r.png", "--preset", dir_ / "recorded.json"});
  EXPECT_EQ(recorded.exitCode, 0) << recorded.err;
}

}  // namespace
}  // namespace kelvane::cli

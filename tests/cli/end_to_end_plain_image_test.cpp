// A grade that renders anything but the corrected image (a matte, a luma or tonal view, a
// split) is rendered as asked, with one line on stderr saying so; bake-lut refuses it. A
// preset's viewer section is such a view only when --with-viewer asks for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "params/param_ids.h"
#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class PlainImage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int f : {1, 2, 3})
      WriteImageFile(dir_ / ("c." + std::to_string(f) + ".png"), testing::SmallChart());
  }
  testing::RunResult Render(const std::string& input, const std::string& output,
                            std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "render", dir_ / input, "-o", dir_ / output, "-q", "--clock", testing::kPinnedClockArg};
    args.insert(args.end(), extra.begin(), extra.end());
    return dir_.Kelvane(args);
  }
  ScratchFolder dir_{"plain"};
};

TEST_F(PlainImage, ViewsRenderAsAskedWithOneLineSayingWhat) {
  const struct {
    std::vector<std::string> set;
    const char* says;  // nullptr: the plain corrected image, nothing said
  } cases[] = {
      {{"--set", "MasterSaturation=150"}, nullptr},
      {{"--set", "Output=Mask"}, "the key's matte (Output=Mask)"},
      {{"--set", "Output=Luma"}, "Output=Luma"},
      {{"--set", "Output=Tonal Range"}, "Output=Tonal Range"},
      {{"--set", "ShowSplitView=on"}, "ShowSplitView=on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set[1]);
    // Three frames, one line.
    const testing::RunResult run = Render("c.#.png", "o.#.png", c.set);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (c.says == nullptr) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(Lines(run.err), 1) << run.err;
      EXPECT_THAT(run.err, HasSubstr(c.says));
    }
  }
}

TEST_F(PlainImage, TheMatteIsTheEffectsMatte) {
  const testing::RunResult run =
      Render("c.1.png", "mask.png", {"--set", "Output=Mask", "--set", "KeyLumaStartThreshold=40"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const host::FrameImage reference = testing::ReferenceRender(
      testing::HostImage8(testing::SmallChart()), 0, [](host::ParamStore& p) {
        p.SetPopup(kParamOutput, 3);
        p.SetSlider(kParamKeyLumaStartThreshold, 40);
      });
  EXPECT_EQ(testing::DifferingBytes(testing::HostImageOfFile(dir_ / "mask.png"), reference), 0);
}

TEST_F(PlainImage, BakeLutRefusesAViewAndWritesNothing) {
  for (const char* set : {"Output=Mask", "ShowSplitView=on"}) {
    const testing::RunResult run =
        dir_.Kelvane({"bake-lut", "-o", dir_ / "x.cube", "--set", set, "--size", "17"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(set));
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.cube"));
  }
}

// As the panel saves it with "with view" ticked: the grade, and the view apart.
constexpr const char* kPresetWithView = R"({"MasterSaturation": 140, "KeyLumaStartThreshold": 40,
  "viewer": {"Output": "Mask", "ShowSplitView": true, "before": false, "actualSize": true,
             "display": "Monitor", "view": "Gamma 2.2"}})";

TEST_F(PlainImage, TheViewerSectionRendersOnlyWithWithViewer) {
  dir_.Write("view.json", kPresetWithView);
  dir_.Write("grade.json", R"({"MasterSaturation": 140, "KeyLumaStartThreshold": 40})");
  const std::vector<std::string> view = {"--preset", dir_ / "view.json"};
  const std::vector<std::string> grade = {"--preset", dir_ / "grade.json"};
  const std::vector<std::string> withView = {"--preset", dir_ / "view.json", "--with-viewer"};
  const std::vector<std::string> sets = {"--preset", dir_ / "grade.json", "--set", "Output=Mask",
                                         "--set",    "ShowSplitView=on"};
  const struct {
    const char* output;
    std::vector<std::string> args;
    bool says;  // the one line on a view
  } cases[] = {
      {"plain.png", grade, false},
      {"ignored.png", view, false},
      {"viewer.png", withView, true},
      {"sets.png", sets, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const testing::RunResult run = Render("c.1.png", c.output, c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.err), c.says ? 1 : 0) << run.err;
    if (c.says) {
      EXPECT_THAT(run.err, HasSubstr("(Output=Mask) and a split view"));
    }
  }
  const std::string plain = testing::ReadText(dir_ / "plain.png");
  EXPECT_EQ(testing::ReadText(dir_ / "ignored.png"), plain);
  EXPECT_EQ(testing::ReadText(dir_ / "viewer.png"), testing::ReadText(dir_ / "sets.png"));
  EXPECT_NE(testing::ReadText(dir_ / "viewer.png"), plain);

  // --set is over the viewer section; a preset saved from it keeps the view a view.
  std::vector<std::string> over = withView;
  over.insert(over.end(), {"--set", "Output=Composite", "--set", "ShowSplitView=off",
                           "--save-preset", dir_ / "saved.json"});
  ASSERT_EQ(Render("c.1.png", "over.png", over).err, "");
  EXPECT_EQ(testing::ReadText(dir_ / "over.png"), plain);
  std::vector<std::string> saveView = withView;
  saveView.insert(saveView.end(), {"--save-preset", dir_ / "saved.json"});
  ASSERT_EQ(Render("c.1.png", "saving.png", saveView).exitCode, 0);
  ASSERT_EQ(Render("c.1.png", "resaved.png", {"--preset", dir_ / "saved.json"}).err, "");
  EXPECT_EQ(testing::ReadText(dir_ / "resaved.png"), plain);
  const testing::RunResult again =
      Render("c.1.png", "again.png", {"--preset", dir_ / "saved.json", "--with-viewer"});
  EXPECT_EQ(Lines(again.err), 1) << again.err;
  EXPECT_EQ(testing::ReadText(dir_ / "again.png"), testing::ReadText(dir_ / "sets.png"));

  // bake-lut takes the view and refuses it, as it refuses any view.
  const testing::RunResult bake = dir_.Kelvane(
      {"bake-lut", "-o", dir_ / "x.cube", "--preset", dir_ / "view.json", "--with-viewer"});
  EXPECT_EQ(bake.exitCode, 1);
  EXPECT_THAT(bake.err, HasSubstr("Output=Mask"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.cube"));
}

// Table: --with-viewer without a preset, or with a section that holds grade, fails in one
// line naming why and writes nothing; a preset without the section renders with a note.
TEST_F(PlainImage, WithViewerRefusesWhatItCannotApply) {
  dir_.Write("grade.json", R"({"MasterSaturation": 140})");
  dir_.Write("grading-view.json", R"({"viewer": {"MasterSaturation": 10}})");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"--with-viewer"}, 1, "--with-viewer needs --preset"},
      {{"--with-viewer", "--preset", dir_ / "grading-view.json"},
       1,
       "\"viewer\": MasterSaturation is grade, not a view"},
      {{"--with-viewer", "--preset", dir_ / "grade.json"},
       0,
       "note: --with-viewer: " + (dir_ / "grade.json") + " has no \"viewer\" section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove(dir_ / "out.png");
    const testing::RunResult run = Render("c.1.png", "out.png", c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.says));
    EXPECT_EQ(std::filesystem::exists(dir_ / "out.png"), c.exitCode == 0);
  }
  const testing::RunResult bake =
      dir_.Kelvane({"bake-lut", "-o", dir_ / "x.cube", "--with-viewer"});
  EXPECT_EQ(bake.exitCode, 1);
  EXPECT_THAT(bake.err, HasSubstr("--with-viewer needs --preset"));
}

}  // namespace
}  // namespace kelvane::cli

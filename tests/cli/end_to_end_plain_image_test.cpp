// A grade that renders anything but the corrected image (a matte, a luma or tonal view, a
// split) is rendered as asked, with one line on stderr saying so; bake-lut refuses it.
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

}  // namespace
}  // namespace kelvane::cli

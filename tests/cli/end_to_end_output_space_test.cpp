// The output's colour space: a linear source written to an integer display file goes to sRGB
// unless --output-space says otherwise, and equals what oiiotool makes of the float render;
// a linear file graded with no working space is warned about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/photo_like.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::Quote;
using testing::ScratchFolder;

const std::vector<std::string> kGrade = {
    "--set", "MasterSaturation=130",       "--set", "MasterInputBlack=6",
    "--set", "MidtoneBalanceMagnitude=25", "--set", "MidtoneBalanceAngle=200"};

class OutputSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteImageFile(dir_ / "photo.png", testing::PhotoLikeImage());
    // A linear half-float plate, as a camera pipeline delivers it.
    Oiiotool(Quote(dir_ / "photo.png") + " --colorconvert sRGB linear -d half -o " +
             Quote(dir_ / "shot.exr"));
  }
  void Oiiotool(const std::string& args) {
    ASSERT_EQ(std::system(("oiiotool " + args).c_str()), 0) << args;
  }
  testing::RunResult Render(const std::string& output, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", dir_ / "shot.exr", "-o", dir_ / output};
    args.insert(args.end(), kGrade.begin(), kGrade.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return dir_.Kelvane(args);
  }
  ScratchFolder dir_{"output_space"};
};

int LargestDifference(const RgbaImage& a, const RgbaImage& b) {
  const std::uint8_t* pa = a.As<std::uint8_t>();
  const std::uint8_t* pb = b.As<std::uint8_t>();
  int largest = 0;
  for (std::size_t i = 0; i < a.SampleCount(); ++i)
    largest = std::max(largest, std::abs(int(pa[i]) - int(pb[i])));
  return largest;
}

TEST_F(OutputSpace, LinearToAnEightBitPngIsSrgbAsOiiotoolConvertsTheFloatRender) {
  const testing::RunResult png = Render("look.png", {"--working-space", "sRGB", "-d", "uint8"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  EXPECT_THAT(png.err, HasSubstr("writing sRGB, not the input's"));
  const testing::RunResult exr =
      Render("float.exr", {"--working-space", "sRGB", "-d", "float", "-q"});
  ASSERT_EQ(exr.exitCode, 0) << exr.err;
  Oiiotool(Quote(dir_ / "float.exr") + " --colorconvert linear sRGB -d uint8 -o " +
           Quote(dir_ / "reference.png"));
  const RgbaImage look = ReadImageFile(dir_ / "look.png");
  const RgbaImage reference = ReadImageFile(dir_ / "reference.png");
  ASSERT_EQ(look.width, reference.width);
  ASSERT_EQ(look.depth, SampleDepth::k8);
  EXPECT_LE(LargestDifference(look, reference), 1);
  auto in = OIIO::ImageInput::open(dir_ / "look.png");
  ASSERT_TRUE(in);
  EXPECT_EQ(in->spec().get_string_attribute("oiio:ColorSpace"), "sRGB");
}

TEST_F(OutputSpace, OutputSpaceChoosesAndFloatKeepsTheInputs) {
  // Asked for linear, the PNG holds linear values: what oiiotool's sRGB to linear makes of
  // the sRGB one.
  ASSERT_EQ(Render("srgb.png", {"--working-space", "sRGB", "-d", "uint16", "-q"}).exitCode, 0);
  ASSERT_EQ(Render("linear.png",
                   {"--working-space", "sRGB", "-d", "uint16", "--output-space", "linear", "-q"})
                .exitCode,
            0);
  const RgbaImage srgb = ReadImageFile(dir_ / "srgb.png");
  const RgbaImage linear = ReadImageFile(dir_ / "linear.png");
  double sumSrgb = 0, sumLinear = 0;
  for (std::size_t i = 0; i < srgb.SampleCount(); ++i) {
    sumSrgb += srgb.As<std::uint16_t>()[i];
    sumLinear += linear.As<std::uint16_t>()[i];
  }
  EXPECT_LT(sumLinear, sumSrgb * 0.8) << "linear values of a photograph are darker";
  // An EXR stays in the input's space, with no note.
  const testing::RunResult exr = Render("same.exr", {"--working-space", "sRGB"});
  ASSERT_EQ(exr.exitCode, 0) << exr.err;
  EXPECT_EQ(exr.err, "");
  const testing::RunResult unknown =
      Render("x.png", {"--working-space", "sRGB", "--output-space", "nowhere"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("--output-space nowhere: no such colour space"));
}

// Table: every command that grades a file warns the same, once; a display file is not warned
// about. serve is stopped by the timeout once it is serving.
TEST_F(OutputSpace, ALinearFileGradedWithNoWorkingSpaceIsWarnedOnce) {
  struct Case {
    std::vector<std::string> args;  // INPUT stands for the file
    const char* prefix;
  };
  const Case cases[] = {
      {{"render", "INPUT", "-o", dir_ / "plain.exr", "-q"}, ""},
      {{"preview", "INPUT", "-o", dir_ / "sheet.png", "-q"}, ""},
      {{"scopes", "INPUT", "-o", dir_ / "scopes.png", "-q"}, ""},
      {{"serve", "INPUT", "--port", "0"}, "timeout 10 "},
  };
  for (const Case& c : cases) {
    for (const bool linear : {true, false}) {
      std::vector<std::string> args = c.args;
      std::replace(args.begin(), args.end(), std::string("INPUT"),
                   dir_ / (linear ? "shot.exr" : "photo.png"));
      const testing::RunResult run = dir_.Kelvane(args, c.prefix);
      const std::string what = c.args.front() + (linear ? " of the EXR" : " of the PNG");
      if (*c.prefix == '\0') {
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
      }
      if (!linear) {
        EXPECT_EQ(run.err, "") << what;
        continue;
      }
      EXPECT_THAT(run.err, HasSubstr(dir_ / "shot.exr" + " says its colour space is Linear, and no "
                                                         "--working-space is given"))
          << what;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    }
  }
}

// The "sampled R,G,B" a pick reports, in 8-bit units.
std::array<double, 3> Sampled(const std::string& err) {
  std::array<double, 3> rgb{-1, -1, -1};
  const std::size_t at = err.find("sampled ");
  if (at != std::string::npos)
    std::sscanf(err.c_str() + at, "sampled %lf,%lf,%lf", &rgb[0], &rgb[1], &rgb[2]);
  return rgb;
}

// Table: with a working space, render and preview sample the pixels the effect grades (the
// EXR's linear values in sRGB), which are the sRGB photograph the EXR was made from.
TEST_F(OutputSpace, PicksSampleTheWorkingSpacePixels) {
  const std::vector<std::string> pick = {"--pick", "GrayBalance=@40,30,3"};
  const std::pair<std::string, std::string> commands[] = {{"render", "picked.exr"},
                                                          {"preview", "sheet.png"}};
  for (const auto& c : commands) {
    const std::string& command = c.first;
    const std::string& output = c.second;
    auto run = [&](const std::string& input, std::vector<std::string> extra) {
      std::vector<std::string> args = {command, dir_ / input, "-o", dir_ / output};
      args.insert(args.end(), pick.begin(), pick.end());
      args.insert(args.end(), extra.begin(), extra.end());
      const testing::RunResult result = dir_.Kelvane(args);
      EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
      return Sampled(result.err);
    };
    const std::array<double, 3> display = run("photo.png", {});
    const std::array<double, 3> working = run("shot.exr", {"--working-space", "sRGB"});
    for (int c = 0; c < 3; ++c) {
      ASSERT_GT(display[c], 20) << command << ": a sample the linear values would darken";
      // Half floats carry the linear values to about 0.1 of an 8-bit step.
      EXPECT_NEAR(working[c], display[c], 0.25) << command << " channel " << c;
    }
  }
}

}  // namespace
}  // namespace kelvane::cli

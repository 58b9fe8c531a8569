// The tool's solvers from the command line: --neutralise and its white and black forms, and
// --key-from, checked on the files written, through a saved preset, and for bad regions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/cli/cast_patch.h"
#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::kPinnedClockArg;
using testing::ScratchFolder;

using testing::kPatch;
using testing::MeanOf;
using testing::PhotoWithPatch;
using testing::Spread;

// Runs the tool on generated pictures and checks what its solvers leave in the written image, in a
// saved preset and on stderr. A test first writes in.png into the fixture's scratch folder, then
// calls Render with the options under test, and then reads out.png back. The folder lasts for one
// test, so cases looped inside a test share it and each replaces the in.png of the one before.
class KelvaneSolve : public ::testing::Test {
 protected:
  testing::RunResult Render(std::vector<std::string> args) {
    // The preset test compares this render with one it starts itself, and both must get the same
    // --clock value, so a change here has to be made there too.
    std::vector<std::string> all = {"render",         dir_ / "in.png", "-o",
                                    dir_ / "out.png", "--clock",       kPinnedClockArg};
    all.insert(all.end(), args.begin(), args.end());
    return dir_.Kelvane(all);
  }
  ScratchFolder dir_{"solve"};
};

TEST_F(KelvaneSolve, NeutraliseMakesTheSampleGreyWhiteOrBlackAndThePresetKeepsIt) {
  struct Case {
    const char* option;
    std::array<std::uint8_t, 3> patch;
    double goal;  // < 0: grey at its own luma
  };
  const Case cases[] = {{"--neutralise", {182, 167, 142}, -1},
                        {"--neutralise", {230, 217, 191}, -1},
                        {"--neutralise-white", {230, 217, 191}, 255},
                        {"--neutralise-black", {34, 26, 20}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    WriteImageFile(dir_ / "in.png", PhotoWithPatch(c.patch));
    const testing::RunResult run =
        Render({c.option, "@60,60,15", "--save-preset", dir_ / "solved.json"});
    // A failure here has to stop the test: out.png could still be the picture of the case before,
    // and the checks below would then measure that one.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(std::string(c.option) + " @60,60,15: the "));
    const RgbaImage out = ReadImageFile(dir_ / "out.png");
    // The arguments are x, y, width and height, so the patch is a square as wide as its distance
    // from the left and top edges.
    const std::array<double, 3> patch = MeanOf(out, kPatch, kPatch, kPatch, kPatch);
    // A plain neutralise may land on any grey, so the goal is the luma of the result itself. The
    // weights add up to 1, so equal channels meet it exactly, while an uncorrected 182,167,142 has
    // luma 168.6 and its blue lies 26.6 away.
    const double goal =
        c.goal >= 0 ? c.goal : 0.299 * patch[0] + 0.587 * patch[1] + 0.114 * patch[2];
    EXPECT_LE(Spread(patch, goal), 0.5) << patch[0] << "," << patch[1] << "," << patch[2];
    // The preset holds the values solved: it renders the same bytes without solving again.
    ASSERT_EQ(dir_.Kelvane({"render", dir_ / "in.png", "-o", dir_ / "again.png", "--clock",
                            kPinnedClockArg, "--preset", dir_ / "solved.json", "-q"})
                  .exitCode,
              0);
    EXPECT_EQ(ReadImageFile(dir_ / "again.png").samples, out.samples);
  }
}

TEST_F(KelvaneSolve, KeyFromTheSkyKeysTheSkyInTheMaskView) {
  WriteImageFile(dir_ / "in.png", testing::PhotoLikeImage());  // sky above 35 % of 200 rows
  const testing::RunResult run = Render({"--key-from", "@100,10,120,40", "--set", "Output=Mask"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("key from 100,10 120x40: KeyHueStartThreshold = "));
  const RgbaImage mask = ReadImageFile(dir_ / "out.png");
  // The mean is on a 0 to 255 scale, so the sky that was sampled must average at least 242.25 and
  // the foliage at most 12.75.
  EXPECT_GE(MeanOf(mask, 100, 10, 120, 40)[1] / 255, 0.95);
  // Rows 100 to 149 lie well below the sky, which ends at row 70 (35 % of 200).
  EXPECT_LE(MeanOf(mask, 20, 100, 280, 50)[1] / 255, 0.05);  // the foliage
}

TEST_F(KelvaneSolve, BadRegionsAndUnreachableSamplesAreOneLineThatNamesThem) {
  WriteImageFile(dir_ / "in.png", PhotoWithPatch({182, 167, 142}));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case refused[] = {
      {{"--neutralise", "@400,10"}, "--neutralise @400,10: pixel 400,10 is outside the 320x200"},
      {{"--neutralise", "@10,10,4,6"}, "--neutralise @10,10,4,6: expected @X,Y or @X,Y,N"},
      {{"--key-from", "@10,10,0,5"}, "--key-from @10,10,0,5: the rectangle is empty"},
      {{"--key-from", "@500,500,5,5"}, "--key-from: the region 500,500 5x5 is outside"},
      {{"--neutralise-white", "60,60"}, "--neutralise-white 60,60: expected @X,Y"},
  };
  for (const Case& c : refused) {
    const testing::RunResult run = Render(c.args);
    EXPECT_NE(run.exitCode, 0) << c.says;
    EXPECT_THAT(run.err, HasSubstr(c.says));
    // One newline means one message; a usage text or a second complaint after it would raise the
    // count.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // This holds only while no render in this folder has succeeded, so the render that goes
    // through comes after the loop.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png")) << c.says;
  }
  // A key around cyan leaves the fog uncorrected: the render goes on, saying how close it came.
  const testing::RunResult run =
      Render({"--set", "KeyHueEndSoftness=10", "--neutralise", "@60,60,9", "-q"});
  // A sample out of reach is a warning and not an error: the exit code stays 0, and the text must
  // appear even with -q.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("warning: --neutralise @60,60,9: the grade cannot make the "
                                 "sample neutral: it came within "));
}

TEST_F(KelvaneSolve, PickedAnglesAreReportedOnOneTurn) {
  // The effect stores 389.745 degrees for this grey; it renders as 29.745 does.
  WriteImageFile(dir_ / "in.png", PhotoWithPatch({182, 167, 142}));
  const testing::RunResult run = Render({"--pick", "GrayBalance=182,167,142"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 389.745 less one turn of 360 is 29.745, so an angle printed as it is stored would not match.
  EXPECT_THAT(run.err, HasSubstr("MidtoneBalanceAngle = 29.7449 degrees"));
}

}  // namespace
}  // namespace kelvane::cli

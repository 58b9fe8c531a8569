// A video render parses into the same checked plan as a render of files: each bad option fails
// in one line that names it before any picture is decoded. The clip's first picture is damaged,
// so a check made only while rendering shows up as that picture's error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/video/video_fixture.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::InFolderPaths;
using ::testing::Not;
using testing::ScratchFolder;

// One refused command line. The message also goes through InFolderPaths, so "@/" works in it as in
// the arguments; it need only be part of the printed error, and the raw text labels the case when
// a check fails.
struct PlanCase {
  std::vector<std::string> args;  // after "render @/clip.mov"; "@/" stands for the folder
  std::string message;
};

// Runs the command once per case on a clip whose container reads normally but whose first picture
// does not decode. Size, frame count and audio format can therefore still be checked, while a
// command that gets as far as decoding gives itself away by the word "damaged". Each case must
// exit with 1, print one line holding the message and leave the folder as it was.
void ExpectRefusedBeforeDecoding(const std::string& command, const std::vector<PlanCase>& cases) {
  ScratchFolder dir("video_plan");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  ASSERT_TRUE(testing::DamageFirstPicture(dir / "clip.mov"));
  // Shows that the trap works: a plain render of this clip has to report the damage. Without this,
  // the "damaged" checks below would pass even if the clip decoded normally.
  ASSERT_THAT(dir.Kelvane({"render", dir / "clip.mov", "-o", dir / "out.mov", "-q"}).err,
              HasSubstr("frame 0 is damaged"));
  // Listed after the control render, so that anything that render leaves behind is not blamed on a
  // case.
  const std::vector<std::string> before = dir.Files();
  for (const PlanCase& c : cases) {
    std::vector<std::string> args = {command};
    // "farm" is a group of commands, so its subcommand has to come before the clip.
    if (command == "farm") args.push_back("slurm");
    args.push_back(dir / "clip.mov");
    for (const std::string& arg : c.args) args.push_back(InFolderPaths(arg, dir));
    const testing::RunResult run = dir.Kelvane(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(InFolderPaths(c.message, dir)));
    // The right message alone is not enough: an error about the damage beside it would mean that
    // decoding had started.
    EXPECT_THAT(run.err, Not(HasSubstr("damaged")));
    // Counts line ends, so a warning printed next to the error fails the case too.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The listing is not renewed between cases: a file left by one case fails the later ones as
    // well, so look at the first failure.
    EXPECT_EQ(dir.Files(), before) << "files were written";
  }
}

// The clip is 160x96 with 24 frames, so the last valid pixel is 159,95 and the last frame is 23.
// Several cases use the first value past the end: 160,0 is one column too far, 0,96 one row too
// far and --pick-frame 24 one frame too far. The range 20-30 starts inside the clip and runs out
// of it, so checking only the first frame would miss it. Change the fixture's size or length and
// these numbers must change too.
TEST(VideoPlan, RenderRefusesBadOptionsBeforeDecodingAPicture) {
  ExpectRefusedBeforeDecoding(
      "render",
      {
          {{"-o", "@/out.mov", "--codec", "vp9"}, "unknown --codec 'vp9': use one of prores"},
          {{"-o", "@/out.####.png", "--codec", "ffv1"},
           "--codec does not apply to a video: the output is an image sequence"},
          {{"-o", "@/out.mov", "--codec", "dnxhr-hqx"}, "at least 256x120"},
          {{"-o", "@/out.mp4"}, "cannot hold the source's pcm_s16le audio"},
          {{"-o", "@/out.mov", "--compression", "zip"},
           "--compression does not apply to a video: the codec sets it (--codec)"},
          {{"-o", "@/out.####.png", "--compression", "bogus"},
           "--compression bogus: PNG takes --compression zip:0 to zip:9 or none"},
          {{"-o", "@/out.####.exr", "--compression", "lzw"}, "--compression lzw: EXR takes"},
          {{"-o", "@/out.####.bmp", "--compression", "zip"},
           "--compression zip: bmp files take no compression choice"},
          {{"-o", "@/out.mov", "-d", "uint16"}, "-d does not apply to a video"},
          {{"-o", "@/out.####.tif", "-d", "uint12"}, "-d uint12"},
          {{"-o", "@/out.mov", "--pick", "GrayBalance=@160,0"},
           "--pick GrayBalance=@160,0: pixel 160,0 is outside the 160x96 image"},
          {{"-o", "@/out.mov", "--pick", "GrayBalance=@0,96,3", "--pick-frame", "5"},
           "pixel 0,96 is outside the 160x96 image"},
          {{"-o", "@/out.mov", "--pick", "GrayBalance=@1,1", "--pick-frame", "24"},
           "--pick-frame 24: @/clip.mov has 24 frames (0-23)"},
          {{"-o", "@/out.mov", "--neutralise", "@160,10"},
           "--neutralise @160,10: pixel 160,10 is outside the 160x96 image"},
          {{"-o", "@/out.####.png", "--neutralise-white", "@10,96,3"},
           "--neutralise-white @10,96,3: pixel 10,96 is outside the 160x96 image"},
          {{"-o", "@/out.mov", "--key-from", "@170,0,8,8"},
           "--key-from: the region 170,0 8x8 is outside the 160x96 image"},
          {{"-o", "@/out.mov", "--frames", "20-30"},
           "--frames 20-30 names frames @/clip.mov lacks: it has 24 (0-23)"},
          {{"-o", "@/out.mov", "--frames", "5-2"}, "--frames"},
          {{"-o", "@/out.mov", "--set", "MasterSaturation=300"},
           "value 300 for MasterSaturation is outside its range 0 to 200"},
          {{"-o", "@/out.mov", "--depth", "12"}, "--depth: unsupported depth '12'"},
          {{"-o", "@/out.mov", "--via", "magic"}, "unknown --via 'magic'"},
          {{"-o", "@/out.mov", "--fail-host-call", "nothing=1"},
           "--fail-host-call nothing=1: unknown host callback"},
          {{"-o", "@/out.mov", "--working-space", "sRGB"}, "--working-space does not apply"},
          {{"-o", "@/out.mov", "--input-space", "sRGB"},
           "--input-space and --ocio need --working-space"},
          {{"-o", "@/out.mov", "--output-space", "sRGB"}, "--output-space needs --working-space"},
          {{"-o", "@/out.mov", "--skip-existing"}, "--skip-existing does not apply"},
          {{"-o", "@/out.png"}, "an image sequence such as out.####.png"},
          {{"-o", "@/missing/out.mov"}, "output folder does not exist: @/missing"},
          {{"-o", "@/clip.mov"}, "refusing to replace a source"},
          {{"-o", "@/out.mov", "--save-preset", "@/clip.mov"}, "refusing to replace a source"},
      });
}

// A container that lists no frame count (Matroska) still has --frames held to what one command
// renders.
TEST(VideoPlan, FramesAreLimitedWhenTheContainerDoesNotCountThem) {
  // This clip stays undamaged, since the test relies on the limit's own message and not on a
  // decoding error.
  ScratchFolder dir("video_plan_mkv");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  // Copies the streams without encoding them again, so that only the container differs from the
  // .mov.
  ASSERT_TRUE(testing::Ffmpeg("-i " + testing::Quote(dir / "clip.mov") + " -c copy " +
                              testing::Quote(dir / "clip.mkv")));
  // The premise of the test: if the container did list a count, the range could be refused for
  // naming frames the clip lacks, and the limit would go untested.
  ASSERT_EQ(testing::Probe(dir / "clip.mkv", "stream=nb_frames", "v"), "N/A\n");
  // Both ends of a range are included, so 0-199999999 is 200000000 frames, 200 times what one
  // command renders.
  const testing::RunResult run = dir.Kelvane(
      {"render", dir / "clip.mkv", "-o", dir / "out.mkv", "--frames", "0-199999999", "-q"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("--frames 0-199999999 asks for 200000000 frames; one command "
                                 "renders at most 1000000"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Both commands write a single picture, so the cases cover what they share: the frame, a pick, a
// parameter's range and the output's format. Frame 24 is again the first one past the end.
TEST(VideoPlan, PreviewAndScopesRefuseBadOptionsBeforeDecodingAPicture) {
  // Every call of the helper makes its own folder and damaged clip, so the commands do not see
  // each other's files. A failed ASSERT in the helper leaves only the helper, and the loop goes on
  // to the next command.
  for (const char* command : {"preview", "scopes"}) {
    SCOPED_TRACE(command);
    ExpectRefusedBeforeDecoding(
        command, {
                     {{"-o", "@/sheet.png", "--frame", "24"},
                      "--frame 24: frame 24 of @/clip.mov not found: it has 24 frames"},
                     {{"-o", "@/sheet.png", "--pick", "GrayBalance=@160,0"},
                      "--pick GrayBalance=@160,0: pixel 160,0 is outside the 160x96 image"},
                     {{"-o", "@/sheet.png", "--set", "MasterSaturation=300"},
                      "value 300 for MasterSaturation is outside its range 0 to 200"},
                     {{"-o", "@/sheet.nosuchformat"}, "no image format"},
                 });
  }
}

// The output is a proper frame pattern, which leaves the video input as the thing to refuse; the
// message has to name the command that does take it.
TEST(VideoPlan, TheFarmRefusesAVideoSayingWhatToDo) {
  ExpectRefusedBeforeDecoding(
      "farm", {
                  {{"-o", "@/out.####.exr"},
                   "farm slurm takes image sequences, and @/clip.mov is a video: render it on one "
                   "machine with kelvane render"},
              });
}

}  // namespace
}  // namespace kelvane::cli

// The other commands that take a video: preview and scopes show one of its frames, the panel
// its frames one by one, and a render into an image sequence names the files by the source's
// frame numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/video/video_fixture.h"
#include "tools/serve/frame_inputs.h"
#include "tools/video/video_render.h"

namespace kelvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ScratchFolder;

// Runs both commands through the same two calls. The clip has 24 frames, so frame 7 succeeds and
// leaves a sheet, while frame 40 must exit with 1 and an error giving both the requested number
// and the clip's length.
TEST(VideoCommands, PreviewAndScopesShowAFrameOfAVideo) {
  ScratchFolder dir("video_sheets");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  dir.Write("look.json", testing::kLook);
  for (const char* command : {"preview", "scopes"}) {
    SCOPED_TRACE(command);
    const std::string sheet = dir / (std::string(command) + ".png");
    testing::RunResult run = dir.Kelvane({command, dir / "clip.mov", "--frame", "7", "--preset",
                                          dir / "look.json", "-o", sheet, "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(sheet));
    run = dir.Kelvane({command, dir / "clip.mov", "--frame", "40", "-o", dir / "x.png", "-q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("frame 40 of"));
    EXPECT_THAT(run.err, HasSubstr("it has 24 frames"));
  }
}

// The range 3-5 is inclusive and the #### field pads to four digits, so source frame 3 lands in
// f.0003.tif; numbering from the start of the range would fail here.
TEST(VideoCommands, AVideoRendersIntoAnImageSequenceNumberedByItsFrames) {
  ScratchFolder dir("video_sequence");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "clip.mov", "-o", dir / "f.####.tif", "--frames", "3-5", "--set",
                   "MasterSaturation=150", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // ElementsAre compares the whole listing in order, so a stray or leftover file beside the clip
  // fails too.
  EXPECT_THAT(dir.Files(), ElementsAre("clip.mov", "f.0003.tif", "f.0004.tif", "f.0005.tif"));
  EXPECT_EQ(testing::Probe(dir / "f.0003.tif", "stream=pix_fmt", "v"), "rgb48le\n");
}

TEST(VideoCommands, AGradeThatRendersAMatteSaysSoOnce) {
  ScratchFolder dir("video_matte");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  struct Case {
    std::vector<std::string> extra;
    const char* warning;  // "" for none
  };
  const Case cases[] = {
      {{"--set", "MasterSaturation=150"}, ""},
      {{"--set", "Output=Mask"},
       "kelvane: warning: the grade renders the key's matte (Output=Mask)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{
        "render", dir / "clip.mov", "-o", dir / "out.mov", "--frames", "0-2", "-q"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const testing::RunResult run = dir.Kelvane(args);
    // The trace takes its label from the last extra argument, so a case with an empty extra list
    // would make back() undefined.
    SCOPED_TRACE(c.extra.back());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // An empty warning means that stderr must be completely empty.
    if (*c.warning) {
      EXPECT_THAT(run.err, HasSubstr(c.warning));
      // Three frames are rendered, so a warning repeated per frame would give three newlines
      // instead of one.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST(VideoCommands, ThePanelShowsTheVideosFramesAsFfmpegDecodesThem) {
  ScratchFolder dir("video_serve");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  // This test works in process instead of through dir.Kelvane, so it makes the registration call
  // itself before opening the clip.
  video::RegisterVideoStills();
  serve::FrameInputs inputs(dir / "clip.mov");
  ASSERT_EQ(inputs.Frames().size(), 24u);
  EXPECT_EQ(inputs.Frames().front(), 0);
  EXPECT_EQ(inputs.Frames().back(), 23);
  EXPECT_EQ(inputs.Width(), 160);
  EXPECT_EQ(inputs.Height(), 96);
  const std::vector<std::uint16_t> decoded = testing::Rgb48(dir / "clip.mov");
  // Stops the test before the pointer arithmetic below could run past a short decode.
  ASSERT_EQ(decoded.size(), 24u * 160 * 96 * 3);
  for (int frame : {0, 7, 23}) {
    SCOPED_TRACE(frame);
    const RgbaImage& file = inputs.At(frame)->file;
    ASSERT_EQ(file.depth, SampleDepth::k16);
    const std::uint16_t* rgba = file.As<std::uint16_t>();
    // Frames lie back to back at 160 * 96 * 3 = 46080 samples, so frame 7 starts at sample 322560.
    const std::uint16_t* rgb = decoded.data() + static_cast<std::size_t>(frame) * 160 * 96 * 3;
    bool same = true;
    // The panel's pixels have four samples and ffmpeg's three, hence the two strides; alpha must
    // be fully opaque at 65535. Folding into one flag gives one failure per frame, not one per
    // pixel.
    for (std::size_t p = 0; p < 160u * 96; ++p)
      same = same && rgba[p * 4] == rgb[p * 3] && rgba[p * 4 + 1] == rgb[p * 3 + 1] &&
             rgba[p * 4 + 2] == rgb[p * 3 + 2] && rgba[p * 4 + 3] == 65535;
    EXPECT_TRUE(same);
  }
}

}  // namespace
}  // namespace kelvane::cli

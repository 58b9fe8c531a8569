// The other commands that take a video: preview and scopes show one of its frames, and a
// render into an image sequence names the files by the source's frame numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/video/video_fixture.h"

namespace kelvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ScratchFolder;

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

TEST(VideoCommands, AVideoRendersIntoAnImageSequenceNumberedByItsFrames) {
  ScratchFolder dir("video_sequence");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "clip.mov", "-o", dir / "f.####.tif", "--frames", "3-5", "--set",
                   "MasterSaturation=150", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(dir.Files(), ElementsAre("clip.mov", "f.0003.tif", "f.0004.tif", "f.0005.tif"));
  EXPECT_EQ(testing::Probe(dir / "f.0003.tif", "stream=pix_fmt", "v"), "rgb48le\n");
}

}  // namespace
}  // namespace kelvane::cli

// Bad video inputs and outputs: each a one-line error (or a warning that says what is done),
// and nothing left under the output's name, not even a temporary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/video/video_fixture.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::Probe;
using testing::Quote;
using testing::ScratchFolder;

// Writes the first two thirds of a file under a new name: 100 bytes become 66. The copy throws if
// the target already exists, so give a fresh name for each call.
void Truncate(const std::string& from, const std::string& to) {
  const auto size = std::filesystem::file_size(from);
  std::filesystem::copy_file(from, to);
  std::filesystem::resize_file(to, size * 2 / 3);
}

TEST(VideoErrors, EachBadInputIsOneLineAndLeavesNothing) {
  ScratchFolder dir("video_errors");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  // The index at the end (as recorders write it) and at the start (for streaming).
  ASSERT_TRUE(testing::Ffmpeg("-i " + Quote(dir / "clip.mov") + " -c copy -movflags +faststart " +
                              Quote(dir / "fast.mov")));
  ASSERT_TRUE(
      testing::Ffmpeg("-f lavfi -i sine=duration=0.5 -c:a pcm_s16le " + Quote(dir / "audio.mov")));
  // The two cuts fail differently. This one loses the index at the end, so the video cannot be
  // read; the next keeps its index at the front and loses picture data, which is reported as
  // damage.
  Truncate(dir / "clip.mov", dir / "cut.mov");
  Truncate(dir / "fast.mov", dir / "cut_fast.mov");

  // A row with exit code 0 expects its message as a warning on a render that succeeds; the other
  // rows expect an error.
  struct Case {
    const char* name;
    const char* input;
    const char* output;
    std::vector<std::string> extra;
    int exitCode;
    const char* message;
  };
  // The frame range 20-30 starts inside the clip and ends past its last frame, 23, and must be
  // refused, not shortened.
  const Case cases[] = {
      {"index lost", "cut.mov", "out.mov", {}, 1, "cannot read video"},
      {"pictures cut short", "cut_fast.mov", "out.mov", {}, 1, "is damaged: its data is cut short"},
      {"no video stream", "audio.mov", "out.mov", {}, 1, "has no video stream"},
      {"unknown codec", "clip.mov", "out.mov", {"--codec", "vp9"}, 1, "unknown --codec 'vp9'"},
      {"audio the container cannot hold",
       "clip.mov",
       "out.mp4",
       {},
       1,
       "cannot hold the source's pcm_s16le audio"},
      {"codec too small for the picture",
       "clip.mov",
       "out.mov",
       {"--codec", "dnxhr-hqx"},
       1,
       "at least 256x120"},
      {"image output for many frames", "clip.mov", "out.png", {}, 1, "image sequence"},
      {"pick outside the picture",
       "clip.mov",
       "out.mov",
       {"--pick", "GrayBalance=@2000,20"},
       1,
       "pixel 2000,20 is outside the 160x96 image"},
      {"frames the video lacks",
       "clip.mov",
       "out.mov",
       {"--frames", "20-30"},
       1,
       "it has 24 (0-23)"},
      {"codec shallower than the source",
       "clip.mov",
       "out.mov",
       {"--codec", "h264"},
       0,
       "warning: H.264 holds 8 bits a sample: the 10-bit source is written at 8 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"render", dir / c.input, "-o", dir / c.output, "-q"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const testing::RunResult run = dir.Kelvane(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // Holds for the warning row as well: one newline means one message, with no second line of
    // detail or progress.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Looks through the whole folder, since a temporary has a name other than the output's; a name
    // containing "partial" counts as one.
    const std::vector<std::string> files = dir.Files();
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& f) {
      return f.find("partial") != std::string::npos;
    }));
    if (c.exitCode != 0) {
      EXPECT_FALSE(std::filesystem::exists(dir / c.output));
    } else {
      // yuv420p is an 8-bit format, so this confirms that the file matches what the warning said.
      EXPECT_EQ(Probe(dir / c.output, "stream=pix_fmt", "v"), "yuv420p\n");
      // Rows share out.mov, so a successful render has to be cleared away; otherwise a failing row
      // added after it would find this file and seem to have left it.
      std::filesystem::remove(dir / c.output);
    }
  }
}

// The table test starts without an output file, so it cannot show whether a failure destroys an
// existing one. Here a marker text stands at the output path and must read back unchanged after
// the damaged clip is refused.
TEST(VideoErrors, AFailedRenderKeepsWhatWasAtTheOutput) {
  ScratchFolder dir("video_keep");
  ASSERT_TRUE(testing::MakeProresClip(dir / "clip.mov"));
  Truncate(dir / "clip.mov", dir / "cut.mov");
  ASSERT_TRUE(testing::Ffmpeg("-i " + Quote(dir / "clip.mov") + " -c copy -movflags +faststart " +
                              Quote(dir / "fast.mov")));
  Truncate(dir / "fast.mov", dir / "cut_fast.mov");
  dir.Write("out.mov", "earlier");
  // Runs without -q, unlike the table's rows, so stderr may hold more than the error and its line
  // count is not checked.
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "cut_fast.mov", "-o", dir / "out.mov"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(testing::ReadText(dir / "out.mov"), "earlier");
}

}  // namespace
}  // namespace kelvane::cli

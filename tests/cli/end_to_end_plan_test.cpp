// Each command checks all it was asked for before it reads a frame: a bad option or value
// fails in one line that names it, and nothing is written. The sequence starts with a frame
// that cannot be read, so a check made only while rendering shows up as that frame's error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::InFolderPaths;
using ::testing::Not;
using testing::ScratchFolder;

// One refused command line. args starts with the command's name, and message is a piece of the
// expected error, not the whole line. "@/" is expanded in message as well, since some errors quote
// a path; picks such as @192,0 have no slash after the @ and pass through unchanged.
struct PlanCase {
  std::vector<std::string> args;  // "@/" is replaced by the scratch folder's path
  std::string message;
};

// Runs each case in a folder of its own, so a file written by one cannot hide or cause a failure
// in the next. in.1.png is text that no image reader can decode, while in.2.png and chart.png are
// real 192x120 charts for the cases that need an image's size.
void ExpectRefusedInOneLine(const std::vector<PlanCase>& cases) {
  for (const PlanCase& c : cases) {
    ScratchFolder dir("plan");
    dir.Write("in.1.png", "frame 1 is damaged");
    WriteImageFile(dir / "in.2.png", testing::SmallChart());
    WriteImageFile(dir / "chart.png", testing::SmallChart());
    // Taken after the inputs are written, so at the end any extra entry, even a partial output, is
    // the command's doing.
    const std::vector<std::string> before = dir.Files();
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InFolderPaths(arg, dir));
    const testing::RunResult run = dir.Kelvane(args);
    const std::string what = args[0] + " " + c.message;
    EXPECT_NE(run.exitCode, 0) << what;
    EXPECT_THAT(run.err, HasSubstr(InFolderPaths(c.message, dir))) << what;
    // This is what shows the order of work: a command that opened the damaged frame before
    // checking its options would report the frame instead.
    EXPECT_THAT(run.err, Not(HasSubstr("cannot read image"))) << what;
    // Exactly one newline means one line of error, with no usage text or second message after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ":\n" << run.err;
    EXPECT_EQ(dir.Files(), before) << what << ": files were written";
  }
}

// The range begins at the damaged frame 1 and runs as one job, so a check left until rendering
// would meet that frame first.
TEST(KelvanePlan, RenderRefusesBadOptionsBeforeReadingAFrame) {
  const std::vector<std::string> seq = {"render", "@/in.#.png", "--frames", "1-2", "-j", "1"};
  // Works on a copy of seq, so the options of one case do not leak into another.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = seq;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Many values sit just past a limit: zip:10 where PNG stops at 9, jpeg:0 where JPEG starts at 1,
  // and pixel 192 where the last column is 191. Others suit a different format, such as lzw, which
  // TIFF takes and EXR does not. Checking a pick's position needs the image's size, so that case
  // uses --pick-frame 2, the readable frame.
  ExpectRefusedInOneLine({
      {with({"-o", "@/out.#.png", "--compression", "bogus"}),
       "--compression bogus: PNG takes --compression zip:0 to zip:9 or none"},
      {with({"-o", "@/out.#.png", "--compression", "zip:10"}), "--compression zip:10: PNG takes"},
      {with({"-o", "@/out.#.exr", "--compression", "zip:12"}),
       "--compression zip:12: EXR takes --compression none, rle, zips, zip, piz"},
      {with({"-o", "@/out.#.exr", "--compression", "lzw"}), "--compression lzw: EXR takes"},
      {with({"-o", "@/out.#.tif", "--compression", "piz"}),
       "--compression piz: TIFF takes --compression none, lzw, packbits, zip or zip:1 to zip:9"},
      {with({"-o", "@/out.#.jpg", "--compression", "jpeg:0"}),
       "--compression jpeg:0: JPEG takes --compression jpeg:1 to jpeg:100"},
      {with({"-o", "@/out.#.bmp", "--compression", "zip"}),
       "--compression zip: bmp files take no compression choice"},
      {with({"-o", "@/out.#.png", "--set", "MasterSaturation=300"}),
       "value 300 for MasterSaturation is outside its range 0 to 200"},
      {with({"-o", "@/out.#.png", "--pick", "GrayBalance=@192,0", "--pick-frame", "2"}),
       "--pick GrayBalance=@192,0: pixel 192,0 is outside the 192x120 image"},
      {with({"-o", "@/out.#.png", "--working-space", "nowhere"}),
       "--working-space nowhere: no such colour space"},
      {with({"-o", "@/out.#.png", "--working-space", "sRGB", "--input-space", "nowhere"}),
       "--input-space nowhere: no such colour space"},
      {with({"-o", "@/out.#.png", "--depth", "12"}), "--depth: unsupported depth '12'"},
      {with({"-o", "@/out.#.png", "-d", "uint12"}), "-d uint12"},
      {with({"-o", "@/out.#.png", "--via", "magic"}), "unknown --via 'magic'"},
      {with({"-o", "@/out.#.png", "--fail-host-call", "nothing=1"}),
       "--fail-host-call nothing=1: unknown host callback"},
      {with({"-o", "@/out.#.nosuchformat"}), "no image format for that file name"},
      {{"render", "@/in.#.png", "-o", "@/out.#.png", "--jobs", "5000"},
       "kelvane: error: --jobs: Value 5000 not in range 0 to 1024"},
      {{"render", "@/in.#.png"}, "kelvane: error: --output is required"},
  });
}

// Option errors are tried on the damaged in.1.png, and picks on chart.png, since a pick is checked
// against the image or its parameter. Row 120 is one past the last row, 119. Frame 7 is refused
// because the folder holds only frames 1 and 2. bake-lut takes no image, so its cases cover the
// output's extension, including none at all, and the cube size.
TEST(KelvanePlan, PreviewScopesAndBakeLutRefuseBadOptionsBeforeReadingTheImage) {
  ExpectRefusedInOneLine({
      {{"preview", "@/in.1.png", "-o", "@/sheet.png", "--set", "MasterSaturation=300"},
       "value 300 for MasterSaturation is outside its range"},
      {{"scopes", "@/in.1.png", "-o", "@/sheet.png", "--working-space", "nowhere"},
       "--working-space nowhere: no such colour space"},
      {{"preview", "@/in.1.png", "-o", "@/sheet.nosuchformat"}, "no image format"},
      {{"scopes", "@/in.#.png", "-o", "@/sheet.png", "--frame", "7"},
       "--frame 7: frame 7 of @/in.#.png not found"},
      {{"preview", "@/chart.png", "-o", "@/sheet.png", "--pick", "GrayBalance=@0,120"},
       "--pick GrayBalance=@0,120: pixel 0,120 is outside the 192x120 image"},
      {{"scopes", "@/chart.png", "-o", "@/sheet.png", "--pick", "MasterSaturation=1,2,3"},
       "not a colour"},
      {{"scopes", "@/in.1.png", "-o", "@/sheet.png", "--scope-scale", "ire"},
       "--scope-scale ire: use code (0-255) or percent"},
      {{"preview", "@/in.1.png", "-o", "@/sheet.png", "--vectorscope-zoom", "3"},
       "--vectorscope-zoom 3: use 1, 2 or 4"},
      {{"bake-lut", "-o", "@/grade.lutx"}, "-o @/grade.lutx: unknown LUT format '.lutx'"},
      {{"bake-lut", "-o", "@/grade"}, "unknown LUT format ''; bake-lut writes .cube"},
      {{"bake-lut", "-o", "@/grade.cube", "--size", "20"}, "--size 20: use 17, 33 or 65"},
  });
}

// The counterpart to the refusals: a valid pick must be accepted, reported and visible in the
// result for both commands.
TEST(KelvanePlan, PreviewAndScopesMakePicksAsRenderDoes) {
  ScratchFolder dir("plan-picks");
  WriteImageFile(dir / "chart.png", testing::SmallChart());
  for (const char* command : {"preview", "scopes"}) {
    // Output names carry the command, so the two passes of the loop do not overwrite each other's
    // sheets in the shared folder.
    const std::string plain = dir / (std::string(command) + "-plain.png");
    const std::string picked = dir / (std::string(command) + "-picked.png");
    ASSERT_EQ(dir.Kelvane({command, dir / "chart.png", "-o", plain, "--set", "MasterSaturation=120",
                           "-q"})
                  .exitCode,
              0);
    // Same saturation as the plain run, so the pick is the only change to the grade. -q is left
    // out because the pick's report is read from stderr.
    const testing::RunResult run =
        dir.Kelvane({command, dir / "chart.png", "-o", picked, "--set", "MasterSaturation=120",
                     "--pick", "MasterInputWhitePicker=@20,20,5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("kelvane: pick MasterInputWhitePicker = ")) << command;
    // The report alone would not prove that the pick reached the grade; the sheet's pixels have to
    // change too.
    EXPECT_NE(ReadImageFile(plain).samples, ReadImageFile(picked).samples) << command;
  }
}

}  // namespace
}  // namespace kelvane::cli

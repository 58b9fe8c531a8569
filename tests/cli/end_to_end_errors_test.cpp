// Every failure the user can cause: a clear message naming the input, a non-zero exit, and
// no output file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::InFolder;
using testing::ScratchFolder;

// One row of the table: the arguments to run, and text that must occur somewhere in the error
// output, so a message may carry more around it.
struct ErrorCase {
  const char* what;
  std::vector<std::string> args;  // after "render"; "@" is replaced by the scratch folder
  std::string message;            // "@" likewise
};

// Runs each row in a folder of its own with the same input files, and compares the folder's
// listing from before and after the run.
TEST(KelvaneErrors, EachFailureIsNamedAndWritesNothing) {
  // Rows may rely on chart.png, in.1.png, in.2.png, junk.png, bad.json and typo.json, which the
  // loop below writes; other names, such as missing.png or none.json, must stay absent for their
  // rows to fail as expected.
  const ErrorCase cases[] = {
      {"missing input", {"@/missing.png", "-o", "@/out.png"}, "input not found: @/missing.png"},
      {"unreadable input", {"@/junk.png", "-o", "@/out.png"}, "cannot read image @/junk.png"},
      {"missing sequence",
       {"@/shot.####.png", "-o", "@/out.####.png"},
       "no files match @/shot.####.png"},
      {"missing frame",
       {"@/in.#.png", "-o", "@/out.#.png", "--frames", "1-3"},
       "names a frame the sequence @/in.#.png lacks: 3"},
      {"missing frames",
       {"@/in.#.png", "-o", "@/out.#.png", "--frames", "0-6"},
       "names frames the sequence @/in.#.png lacks: 0, 3-6"},
      {"unknown parameter",
       {"@/chart.png", "-o", "@/out.png", "--set", "MasterSaturaton=100"},
       "unknown parameter 'MasterSaturaton'; did you mean MasterSaturation"},
      {"unknown index",
       {"@/chart.png", "-o", "@/out.png", "--set", "105=1"},
       "unknown parameter index 105"},
      {"group", {"@/chart.png", "-o", "@/out.png", "--set", "MasterGroup=1"}, "holds no value"},
      {"out of range",
       {"@/chart.png", "-o", "@/out.png", "--set", "MasterSaturation=300"},
       "value 300 for MasterSaturation is outside its range 0 to 200"},
      {"below range",
       {"@/chart.png", "-o", "@/out.png", "--set", "HighlightThreshold=254"},
       "outside its range 0 to 253"},
      {"popup item",
       {"@/chart.png", "-o", "@/out.png", "--set", "Output=Masks"},
       "invalid value 'Masks' for Output: expected one of Composite|Luma|Mask|Tonal Range"},
      {"checkbox", {"@/chart.png", "-o", "@/out.png", "--set", "ShowSplitView=maybe"}, "on/off"},
      {"colour", {"@/chart.png", "-o", "@/out.png", "--pick", "GrayBalance=1,2"}, "R,G,B"},
      {"no equals", {"@/chart.png", "-o", "@/out.png", "--set", "MasterSaturation"}, "NAME=VALUE"},
      {"malformed preset",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/bad.json"},
       "@/bad.json:3:3: malformed preset"},
      {"preset name",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/typo.json"},
       "@/typo.json:1:2: unknown parameter"},
      {"missing preset",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/none.json"},
       "cannot read preset @/none.json"},
      {"pick a non-colour",
       {"@/chart.png", "-o", "@/out.png", "--pick", "MasterSaturation=1,2,3"},
       "MasterSaturation is a float, not a colour; pick one of BlackBalance"},
      {"pick a bad colour",
       {"@/chart.png", "-o", "@/out.png", "--pick", "GrayBalance=300,0,0"},
       "0 to 255"},
      {"unsupported depth",
       {"@/chart.png", "-o", "@/out.png", "--depth", "12"},
       "unsupported depth '12': the host renders at 8, 16 or 32 bits"},
      {"unknown path",
       {"@/chart.png", "-o", "@/out.png", "--via", "magic"},
       "unknown --via 'magic'"},
      {"frames into one file",
       {"@/chart.png", "-o", "@/out.png", "--frames", "1-2"},
       "2 frames cannot go into the one file"},
      {"bad frames",
       {"@/chart.png", "-o", "@/out.#.png", "--frames", "9-2"},
       "malformed --frames '9-2'"},
      {"missing output folder",
       {"@/chart.png", "-o", "@/no/out.png"},
       "output folder does not exist: @/no"},
      {"unknown output format", {"@/chart.png", "-o", "@/out.nosuchformat"}, "no image format"},
      {"effect failure",
       {"@/chart.png", "-o", "@/out.png", "--fail-host-call", "checkoutParam=7"},
       "the effect failed with code 7"},
      {"effect failure with its message",
       {"@/chart.png", "-o", "@/out.png", "--fail-host-call", "acquireSuite=9"},
       "the effect failed with code 516: Not able to acquire LMFX Suite."},
      {"effect failure in a sequence",
       {"@/chart.png", "-o", "@/out.#.png", "--frames", "1-3", "--fail-host-call",
        "checkoutParam=7"},
       "the effect failed with code 7"},
  };
  for (const ErrorCase& c : cases) {
    ScratchFolder dir("errors");
    WriteImageFile(dir / "chart.png", testing::SmallChart());
    // Frames 1 and 2 exist and 3 does not: asking for 1-3 lacks 3, and asking for 0-6 lacks 0 and
    // 3-6.
    WriteImageFile(dir / "in.1.png", testing::SmallChart());
    WriteImageFile(dir / "in.2.png", testing::SmallChart());
    dir.Write("junk.png", "this is not a PNG");
    // The stray bracket is the third character of the third line, which is the 3:3 in the expected
    // message.
    dir.Write("bad.json", "{\n  \"MasterSaturation\": 120,\n  ]\n}\n");
    dir.Write("typo.json", "{\"MasterSaturaton\": 120}");
    // Taken after the input files are written and before the run, so that any extra name later is
    // the run's doing.
    const std::vector<std::string> before = dir.Files();
    std::vector<std::string> args = {"render", "-q"};
    // Messages print real paths, so the same replacement is applied to the arguments here and to
    // the expected text below.
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    const testing::RunResult run = dir.Kelvane(args);
    // Non-fatal checks let the remaining rows run after a failure; the row's label tells which one
    // it was.
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_THAT(run.err, HasSubstr(InFolder(c.message, dir))) << c.what;
    // Comparing the whole listing also catches output under another name, such as a numbered frame
    // or a temporary file, and an input that was removed.
    EXPECT_EQ(dir.Files(), before) << c.what << ": files were left behind";
  }
}

TEST(KelvaneErrors, UsageErrorsShowHowToAsk) {
  ScratchFolder dir("usage");
  // chart.png is not in this folder, so the missing option has to be reported ahead of the missing
  // input.
  const testing::RunResult noOutput = dir.Kelvane({"render", dir / "chart.png"});
  EXPECT_NE(noOutput.exitCode, 0);
  EXPECT_THAT(noOutput.err, HasSubstr("--output is required"));
  const testing::RunResult unknown = dir.Kelvane({"paint"});
  EXPECT_NE(unknown.exitCode, 0);
  // Nothing was put into the folder, so it must still be empty after both runs.
  EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
}  // namespace kelvane::cli

// A farm task renders what `kelvane render` renders with the same options: the script written
// by `kelvane farm slurm` is run by hand, chunk by chunk, from another folder and with another
// environment than the farm command had, and its frames are compared byte for byte with one
// render of the whole range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/cli/half_ocio_config.h"
#include "tests/cli/kelvane_runner.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::Quote;
using testing::ReadText;

constexpr int kFrames = 6;  // three chunks of two

struct ShellOutcome {
  int exitCode = -1;
  std::string out;
};

// Runs a command line with bash; stdout and stderr together.
ShellOutcome Shell(const std::string& command) {
  // The process id keeps test programs running side by side apart. Within one process each call
  // reuses the name, so calls must not overlap.
  const std::string log =
      fs::temp_directory_path() / ("farm-render-test-" + std::to_string(::getpid()) + ".log");
  // The command is quoted as a whole for the outer shell, on top of the quoting its arguments
  // already have. The redirections stand outside bash, so its own error messages are logged too,
  // and the empty stdin keeps a command from waiting for input.
  const int status =
      std::system(("bash -c " + Quote(command) + " >" + Quote(log) + " 2>&1 </dev/null").c_str());
  // A command ended by a signal has no exit status and is reported as -1, which no check for 0
  // accepts.
  ShellOutcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(log)};
  fs::remove(log);
  return outcome;
}

std::string KelvaneCommand(const std::vector<std::string>& args) {
  std::string command = Quote(host::ExecutableDirectory() + "kelvane");
  // Quoting each argument by itself keeps spaces, quotes and the # of frame patterns from being
  // interpreted by the shell.
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
  return command;
}

// Frames that differ from each other, so a task that looks at the wrong frame shows.
void WriteSequence(const fs::path& folder) {
  fs::create_directories(folder);
  for (int f = 1; f <= kFrames; ++f) {
    RgbaImage image(40, 24, SampleDepth::k8);
    std::uint8_t* p = image.As<std::uint8_t>();
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x, p += 4) {
        // Sums may pass 255 and wrap: x = 39 in frame 6 gives 234 + 54 = 288, stored as 32. That
        // is fine here, as the frames only have to differ.
        p[0] = static_cast<std::uint8_t>(x * 6 + f * 9);
        p[1] = static_cast<std::uint8_t>(y * 10 + f * 5);
        p[2] = static_cast<std::uint8_t>(255 - x * 5);
        p[3] = 255;
      }
    WriteImageFile((folder / fmt::format("shot.{:04d}.png", f)).string(), image);
  }
}

struct FarmCase {
  const char* what;
  std::vector<std::string> options;  // relative files are found from the scratch folder
  bool ocioFromEnvironment = false;  // the farm command sees $OCIO; the tasks do not
};

class FarmRender : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSequence(dir_.Path() / "in");
    // Levels and saturation keyed over the frames: a pick at another frame derives another gamma.
    dir_.Write("it's a \"grade\".json",
               R"({ "MasterInputBlack": [[1, 0], [6, 90]], "MasterInputWhite": [[1, 255], [6, 190]],
                    "MasterSaturation": [[1, 80], [6, 160]] })");
    dir_.Write("test.ocio", testing::kHalfOcioConfig);
    dir_.Write("view.json",
               R"({"MasterSaturation": 150, "viewer": {"Output": "Luma", "ShowSplitView": true}})");
  }

  // kelvane ARGS run from the scratch folder.
  ShellOutcome Kelvane(const std::vector<std::string>& args, const std::string& environment = "") {
    // The environment text goes unquoted right before the program, so it must be empty or an
    // assignment with a trailing space, and it applies to that one command. If cd fails, the &&
    // skips the program and the exit code shows it.
    return Shell("cd " + Quote(dir_.Path().string()) + " && " + environment + KelvaneCommand(args));
  }

  std::string Frame(const std::string& folder, int f) {
    // Pads the number to four digits, as the #### of the patterns does: frame 3 is shot.0003.png.
    return dir_ / fmt::format("{}/shot.{:04d}.png", folder, f);
  }

  testing::ScratchFolder dir_{"farm_render"};
};

TEST_F(FarmRender, EveryTaskRendersWhatOneRenderOfTheRangeRenders) {
  // Each case holds something a task could get wrong when it sees just its own chunk. The keyed
  // levels differ between frames 1 and 3, for example, so a task that derived its gamma at its own
  // first frame would not match the full render. Where --clock is given it fixes the dither, which
  // a byte comparison needs.
  const FarmCase cases[] = {
      {"values, depth, host path and a pinned dither",
       {"--set", "MasterSaturation=140", "--set=MidtoneHueAngle=-20", "--depth", "16", "--via",
        "checkout", "--clock", "11", "--overwrite-input", "-q"}},
      {"a pick by value on keyframed levels, from a relative preset with quotes in its name",
       {"--preset", "it's a \"grade\".json", "--pick", "MasterInputGrayPicker=150,120,100",
        "--clock", "7"}},
      {"a pick of the job's first frame's pixels, 16-bit files, other compression",
       {"--preset", "it's a \"grade\".json", "--pick", "MasterInputGrayPicker=@10,8,3", "-d",
        "uint16", "--compression", "zip:9", "--clock", "7"}},
      {"a pick at a frame of its own",
       {"--preset", "it's a \"grade\".json", "--pick", "MasterInputGrayPicker=90,100,110",
        "--pick-frame", "5", "--clock", "7"}},
      {"a preset's viewer section, asked for", {"--preset", "view.json", "--with-viewer"}},
      {"colour-managed through a relative configuration",
       {"--ocio", "test.ocio", "--working-space", "half", "--input-space", "lin", "--set",
        "MasterInputGray=2", "--depth", "32"}},
      {"colour-managed through $OCIO",
       {"--working-space", "half", "--input-space", "lin", "--set", "MasterInputGray=2", "--depth",
        "32"},
       true},
  };
  for (const FarmCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Frames left by the previous case would satisfy the existence checks below, and could hide a
    // task that wrote nothing.
    fs::remove_all(dir_.Path() / "farm");
    fs::remove_all(dir_.Path() / "ref");
    fs::create_directories(dir_.Path() / "farm");
    fs::create_directories(dir_.Path() / "ref");
    // Both the farm command and the reference render get this relative name. The tasks run without
    // it, so the script must carry the configuration itself.
    const std::string environment = c.ocioFromEnvironment ? "OCIO=test.ocio " : "";

    std::vector<std::string> farm = {
        "farm", "slurm", "in/shot.####.png", "-o", "farm/shot.####.png", "--chunk", "2"};
    // Both commands get the same options from the case, so a difference in the frames comes from
    // the way they were run.
    farm.insert(farm.end(), c.options.begin(), c.options.end());
    ShellOutcome run = Kelvane(farm, environment);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    std::vector<std::string> render = {"render", "in/shot.####.png", "-o", "ref/shot.####.png",
                                       "-q"};
    render.insert(render.end(), c.options.begin(), c.options.end());
    run = Kelvane(render, environment);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    // Chunks 1 and 2 (frames 3-6), run where none of the relative names mean anything.
    const std::string script = Quote(dir_ / "farm/shot.sbatch");
    // With chunks of two, task t covers frames 2t + 1 and 2t + 2: task 1 renders 3 and 4, task 2
    // renders 5 and 6.
    for (const char* task : {"1", "2"}) {
      run =
          Shell(std::string("cd / && env -u OCIO SLURM_ARRAY_TASK_ID=") + task + " bash " + script);
      ASSERT_EQ(run.exitCode, 0) << run.out;
    }
    // Frame 2 is the one just before task 1's range, so this catches a chunk that starts too early
    // as well as a farm command that renders frames itself.
    EXPECT_FALSE(fs::exists(Frame("farm", 2))) << "chunk 0 was not run";
    for (int f = 3; f <= kFrames; ++f) {
      ASSERT_TRUE(fs::exists(Frame("farm", f))) << f;
      // Whole files are compared, so depth and compression must agree as well as pixels.
      // EXPECT_TRUE on the comparison keeps a failure from printing binary data.
      EXPECT_TRUE(ReadText(Frame("farm", f)) == ReadText(Frame("ref", f))) << "frame " << f;
    }
  }
}

TEST_F(FarmRender, MistakesInTheRenderOptionsAreRefusedBeforeAScriptIsWritten) {
  // Each entry pairs one bad option with a piece of text that must appear in the output, so the
  // refusal has to point at that option and not just fail. Frame 9 is refused because the input
  // sequence ends at 6.
  const struct {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--depth", "12"}, "unsupported depth '12'"},
      {{"--via", "fast"}, "unknown --via 'fast'"},
      {{"--set", "MasterSaturation=lots"}, "MasterSaturation"},
      {{"--set", "NoSuchThing=1"}, "NoSuchThing"},
      {{"--pick", "MasterSaturation=1,2,3"}, "not a colour"},
      {{"--preset", "missing.json"}, "missing.json"},
      {{"--working-space", "nowhere"}, "nowhere"},
      {{"--input-space", "sRGB"}, "need --working-space"},
      {{"--jobs", "5000"}, "--jobs"},
      {{"--pick-frame", "9"}, "--pick-frame 9: no input frame"},
      {{"--save-preset", "saved.json"}, "--save-preset: Refused on a farm"},
      {{"--with-viewer"}, "--with-viewer needs --preset"},
      {{"--pick", "MasterInputGrayPicker=@1"}, "MasterInputGrayPicker=@1"},
      {{"-d", "uint12"}, "uint12"},
      {{"--compression", "bogus"}, "--compression bogus: PNG takes --compression zip:0 to zip:9"},
      {{"--fail-host-call", "nothing=1"}, "unknown host callback"},
  };
  for (const auto& c : cases) {
    // The input frames exist and the rest of the command is the same each time, which leaves the
    // added option as the reason for the refusal.
    std::vector<std::string> args = {"farm", "slurm", "in/shot.####.png", "-o", "shot.####.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ShellOutcome run = Kelvane(args);
    EXPECT_NE(run.exitCode, 0) << c.message;
    EXPECT_THAT(run.out, HasSubstr(c.message));
    // The script would be named after the output pattern and land here. Nothing is removed between
    // cases, so a script written by one case also fails the cases after it.
    EXPECT_FALSE(fs::exists(dir_.Path() / "shot.sbatch")) << c.message;
  }
}

}  // namespace
}  // namespace kelvane::cli

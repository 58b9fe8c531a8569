// The farm script without Slurm: quoting that no value escapes, and the chunk each array task
// renders, checked by running the script with bash against a stand-in kelvane.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/cli_error.h"
#include "tools/farm_script.h"
#include "tools/script_quoting.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// status is the command's exit code, or -1 when there is none.
struct ShellRun {
  int status = 0;
  std::string out;
};

// Runs a shell command line and collects what it prints (stdout and stderr).
ShellRun RunShell(const std::string& command) {
  ShellRun run;
  // A pipe opened for reading carries stdout alone, so stderr is sent along with it. The
  // redirection stands at the end and so belongs to the last command of the line, here printf or
  // the bash that runs the script.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::array<char, 256> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.out += buffer.data();
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit code. It gives -1, which no test expects.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Values a shell would split, expand, execute or drop as a comment if they were not quoted. The
// two with touch leave a file named injected when they run, which is how the quoting test notices
// them.
const char* const kHostile[] = {
    "plain",
    "two words",
    "it's",
    "'",
    "''",
    "\"quoted\"",
    "$(touch injected)",
    "`touch injected`",
    "${HOME}",
    "a\\b\\",
    "*",
    "~",
    "; rm -rf x",
    "line\nbreak",
    "tab\there",
    "#comment",
    "--flag=-x",
    "caf\xc3\xa9",
    "",
};

TEST(ScriptQuoting, EveryShellWordReadsBackAsItselfAndRunsNothing) {
  const fs::path folder = fs::temp_directory_path() / ("farm-quoting-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* text : kHostile) {
    // The line first changes into the scratch folder, so that anything a badly quoted value runs
    // leaves its traces there. printf's %s prints its argument without interpreting backslashes,
    // and the bar after it marks where the value ended, also behind a line break.
    const ShellRun run = RunShell("cd " + ShellWord(folder.string(), "folder") +
                                  " && printf '%s|' " + ShellWord(text, "test"));
    EXPECT_EQ(run.out, std::string(text) + "|") << text;
  }
  EXPECT_FALSE(fs::exists(folder / "injected"));
  fs::remove_all(folder);
  // The explicit length keeps the bytes behind the NUL; built from the literal alone, the string
  // would stop at "nul". A command argument cannot hold a NUL, so the value is refused rather than
  // cut short.
  EXPECT_THROW(ShellWord(std::string("nul\0inside", 10), "test"), CliError);
}

TEST(ScriptQuoting, SbatchWordsEscapeQuotesAndRefuseLineBreaks) {
  // The whole word goes into double quotes, with a backslash before each inner double quote and
  // backslash. The apostrophe and the # stay as they are.
  EXPECT_EQ(SbatchWord("--comment=it's \"x\" #y \\z", "test"),
            "\"--comment=it's \\\"x\\\" #y \\\\z\"");
  // Tabs and line feeds are accepted by ShellWord but refused here, as are carriage returns and
  // escape characters: an #SBATCH directive has to stay on one line.
  for (const char* text : {"a\nb", "a\rb", "tab\there", "\x1b[2J"})
    EXPECT_THROW(SbatchWord(text, "test"), CliError) << text;
}

struct ChunkCase {
  FrameRange frames;
  int chunk;
  int tasks;
};

TEST(FarmScript, FramesSplitIntoChunksWithAShortLastOne) {
  // Both ends of a range count. Frames 1-49 are 49 frames: six chunks of 8 hold 48 and a seventh
  // holds the last one. A chunk longer than the range still gives one task.
  const ChunkCase cases[] = {
      {{1, 48}, 8, 6}, {{1, 49}, 8, 7}, {{5, 5}, 10, 1}, {{0, 9}, 1, 10}, {{10, 12}, 100, 1}};
  for (const ChunkCase& c : cases) {
    FarmJob job;
    job.frames = c.frames;
    job.chunk = c.chunk;
    EXPECT_EQ(ChunkCount(job), c.tasks)
        << c.frames.first << "-" << c.frames.last << " by " << c.chunk;
  }
}

// A script whose kelvane is a stand-in that prints the arguments it was given.
class FarmScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Spaces, apostrophes and, below, a command substitution in the folder names put every path in
    // the script to the quoting test. The pid keeps simultaneous runs apart.
    folder_ = fs::temp_directory_path() / ("farm script 'test' " + std::to_string(getpid()));
    fs::create_directories(folder_ / "in");
    fs::create_directories(folder_ / "out $(x)");
    job_.kelvane = (folder_ / "fake kelvane").string();
    // Each argument is printed in its own brackets, so one that was split at a space shows up as
    // two. The temporary stream closes at the end of the statement, so the file is complete before
    // it is made executable and run.
    std::ofstream(job_.kelvane) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n";
    fs::permissions(job_.kelvane, fs::perms::owner_all);
    job_.effect = job_.kelvane;
    job_.input = (folder_ / "in/shot.####.png").string();
    job_.output = (folder_ / "out $(x)/g.####.png").string();
    job_.renderArgs = {"--preset", "it's a \"preset\".json"};
    job_.nodeFiles = {(folder_ / "in").string()};
    // Twenty frames in chunks of eight make tasks 0-2: frames 1-8, 9-16 and 17-20.
    job_.frames = {1, 20};
    job_.chunk = 8;
    job_.jobName = "kelvane-g";
    job_.logPattern = "g.%A_%a.log";
    script_ = (folder_ / "g.sbatch").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the script anew from job_ on each call, so a test can change the job between runs. The
  // environment is a list of assignments in front of bash and holds for that run only.
  ShellRun RunScript(const std::string& environment) {
    std::ofstream(script_) << SbatchScript(job_);
    return RunShell(environment + " bash " + ShellWord(script_, "script"));
  }

  fs::path folder_;
  FarmJob job_;
  std::string script_;
};

TEST_F(FarmScriptRun, EachTaskRendersItsChunkAndByHandEveryFrame) {
  const std::string before = "[--effect][" + job_.effect + "][render][" + job_.input + "][-o][" +
                             job_.output +
                             "][--preset][it's a \"preset\".json][--skip-existing][--frames]";
  // Task n starts at the first frame plus n times the chunk and stops at the range's end: task 2
  // starts at 1 + 16 = 17 and would reach 24, but ends at 20. Without a task id the script renders
  // the whole range. A job count set on the farm wins over the task's CPUs.
  const struct {
    const char* environment;
    int jobs;  // the farm's -j; 0: the task's CPUs
    const char* frames;
  } cases[] = {
      {"SLURM_ARRAY_TASK_ID=0 SLURM_CPUS_PER_TASK=3", 0, "[1-8][-j][3]"},
      {"SLURM_ARRAY_TASK_ID=1 SLURM_CPUS_PER_TASK=3", 0, "[9-16][-j][3]"},
      {"SLURM_ARRAY_TASK_ID=2 SLURM_CPUS_PER_TASK=3", 0, "[17-20][-j][3]"},
      {"SLURM_CPUS_PER_TASK=2", 0, "[1-20][-j][2]"},
      {"SLURM_ARRAY_TASK_ID=1 SLURM_CPUS_PER_TASK=3", 5, "[9-16][-j][5]"},
  };
  for (const auto& c : cases) {
    job_.jobs = c.jobs;
    const ShellRun run = RunScript(c.environment);
    EXPECT_EQ(run.status, 0) << c.environment << ": " << run.out;
    EXPECT_EQ(run.out, before + c.frames) << c.environment;
  }
}

TEST_F(FarmScriptRun, FailsClearlyWhatTheNodeCannotSeeOrDo) {
  // The first id past the end; chunks count from 0.
  ShellRun run = RunScript("SLURM_ARRAY_TASK_ID=3");
  EXPECT_EQ(run.status, 64);
  EXPECT_THAT(run.out, ::testing::HasSubstr("no chunk 3; the chunks are 0-2"));

  job_.effect = (folder_ / "not here.so").string();
  run = RunScript("SLURM_ARRAY_TASK_ID=0");
  EXPECT_EQ(run.status, 66);
  EXPECT_THAT(run.out, ::testing::HasSubstr(job_.effect + " is not visible from "));

  // The effect is made valid again first, or the run could still stop at the missing effect
  // instead of the missing output folder.
  job_.effect = job_.kelvane;
  job_.output = (folder_ / "no folder/g.####.png").string();
  run = RunScript("SLURM_ARRAY_TASK_ID=0");
  EXPECT_EQ(run.status, 73);
  EXPECT_THAT(run.out, ::testing::HasSubstr("cannot write to " + (folder_ / "no folder").string()));
}

}  // namespace
}  // namespace kelvane::cli

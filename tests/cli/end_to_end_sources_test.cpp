// What a command reads is safe from what it writes, and what it reads is a file: every file a
// command writes (frames, a saved preset, a farm script, sheets, LUTs) is checked against
// every file it reads before anything is written, and every command refuses FIFOs, devices,
// folders and files it may not read, in one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tests/cli/refusal_checks.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::ExpectOneLineError;
using ::testing::HasSubstr;
using testing::InFolder;
using testing::ScratchFolder;
using testing::Snapshot;

// Sets up files so that a command would write over something it reads, or would read something
// that is not a readable file, and checks that it refuses in one line. Arguments are written with
// "@" for the scratch folder and expanded by InFolder just before each run. The first test also
// compares the folder before and after, and the second shows that --overwrite-input permits the
// save that the first sees refused.
struct WrittenCase {
  const char* what;
  std::vector<std::string> args;  // "@" is the scratch folder
};

TEST(KelvaneSources, NoFileTheCommandWritesReplacesOneItReads) {
  const WrittenCase cases[] = {
      {"a saved preset onto the input",
       {"render", "@/in.png", "-o", "@/out.png", "--save-preset", "@/in.png"}},
      {"a saved preset onto a hard link of the input",
       {"render", "@/in.png", "-o", "@/out.png", "--save-preset", "@/hard.png"}},
      {"a saved preset onto a frame of the sequence",
       {"render", "@/seq.#.png", "-o", "@/out.#.png", "--save-preset", "@/seq.2.png"}},
      {"a saved preset onto the preset read",
       {"render", "@/in.png", "-o", "@/out.png", "--preset", "@/grade.json", "--save-preset",
        "@/grade.json"}},
      {"a farm script onto an input frame",
       {"farm", "slurm", "@/seq.#.png", "-o", "@/farm/a.#.png", "--script", "@/seq.3.png"}},
      {"a farm script onto the preset",
       {"farm", "slurm", "@/seq.#.png", "-o", "@/farm/a.#.png", "--preset", "@/grade.json",
        "--script", "@/grade.json"}},
      {"a farm script through a symlink to a frame",
       {"farm", "slurm", "@/seq.#.png", "-o", "@/farm/a.#.png", "--script", "@/link.png"}},
  };
  for (const WrittenCase& c : cases) {
    // A new folder for each case keeps a file damaged in one from affecting the next.
    ScratchFolder dir("written");
    WriteImageFile(dir / "in.png", testing::SmallChart());
    for (const char* name : {"seq.1.png", "seq.2.png", "seq.3.png"})
      WriteImageFile(dir / name, testing::SmallChart());
    // A hard link shares the file but not the path, so only a check of file identity finds it; the
    // symlink below can also be found by resolving its path.
    fs::create_hard_link(dir / "in.png", dir / "hard.png");
    fs::create_symlink(dir / "seq.1.png", dir / "link.png");
    fs::create_directories(dir.Path() / "farm");
    dir.Write("grade.json", "{\"MasterSaturation\": 150}");
    // Taken once all the files and links are in place, so a difference later can only come from
    // the command.
    const auto before = Snapshot(dir.Path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    args.push_back("-q");
    const testing::RunResult refused = dir.Kelvane(args);
    ExpectOneLineError(refused, c.what);
    // Ties the refusal to the overlap; a mistyped option would also fail with an error, but for
    // another reason.
    EXPECT_THAT(refused.err, HasSubstr("is the input")) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what << ": a file changed before the refusal";
  }
}

TEST(KelvaneSources, OverwriteInputAllowsThePresetToBeSavedOverItself) {
  ScratchFolder dir("resave");
  WriteImageFile(dir / "in.png", testing::SmallChart());
  dir.Write("grade.json", "{\"MasterSaturation\": 150}");
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "in.png", "-o", dir / "out.png", "--preset", dir / "grade.json",
                   "--save-preset", dir / "grade.json", "--overwrite-input", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(testing::ReadText(dir.Path() / "grade.json"), HasSubstr("\"MasterSaturation\": 150"));
  // The preset written above has no "Output" key, so this shows that the file was really saved
  // again; the saturation check alone would pass on an untouched file.
  EXPECT_THAT(testing::ReadText(dir.Path() / "grade.json"), HasSubstr("\"Output\""));
}

struct InputCase {
  const char* what;
  std::string input;    // "@" is the scratch folder
  std::string message;  // likewise
};

// Run as another user when root (whom no permission stops).
std::string AsAnotherUser() {
  // The result goes straight in front of the command line, hence the space at its end. Without the
  // switch of user, root could read locked.png and its case would not be refused.
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

TEST(KelvaneSources, EveryCommandRefusesWhatIsNotAReadableFile) {
  const InputCase inputs[] = {
      {"a FIFO", "@/fifo.png", "input is not a file: @/fifo.png (a FIFO)"},
      {"a device", "/dev/zero", "input is not a file: /dev/zero (a character device)"},
      {"a folder", "@/folder.png", "input is not a file: @/folder.png (a directory)"},
      {"a file it may not read", "@/locked.png",
       "cannot read input @/locked.png: permission denied"},
  };
  // INPUT stands for the bad input. The code below takes a command that ends in INPUT to be
  // testing its preset, so a new command must not end with its main input.
  const std::vector<std::vector<std::string>> commands = {
      {"render", "INPUT", "-o", "@/out.png"},
      {"preview", "INPUT", "-o", "@/sheet.png"},
      {"scopes", "INPUT", "-o", "@/sheet.png"},
      {"serve", "INPUT", "--port", "0"},
      {"render", "@/in.png", "-o", "@/out.png", "--preset", "INPUT"},
  };
  // One folder serves all the runs, which works because a refused command writes nothing. It is
  // opened to everyone because the command may run as a user who does not own it.
  ScratchFolder dir("inputs");
  ::chmod(dir.Path().c_str(), 0777);
  // A good input for the preset command, so that only its preset can be the cause of the refusal.
  WriteImageFile(dir / "in.png", testing::SmallChart());
  WriteImageFile(dir / "locked.png", testing::SmallChart());
  ::chmod((dir / "locked.png").c_str(), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // command that tried would hang until the timeout.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0666), 0);
  fs::create_directories(dir.Path() / "folder.png");
  for (const auto& command : commands) {
    for (const InputCase& c : inputs) {
      const bool preset = command.back() == "INPUT";
      std::vector<std::string> args;
      // Only a whole argument equal to INPUT is replaced. The bad input is then expanded as well,
      // and /dev/zero passes through as it has no "@".
      for (const std::string& arg : command)
        args.push_back(arg == "INPUT" ? InFolder(c.input, dir) : InFolder(arg, dir));
      if (command.front() != "serve") args.push_back("-q");
      // A command that took the input would read or serve for ever: the timeout ends it.
      const testing::RunResult run = dir.Kelvane(args, "timeout 60 " + AsAnotherUser());
      const std::string what = command.front() + (preset ? " --preset" : "") + ": " + c.what;
      ExpectOneLineError(run, what);
      std::string message = InFolder(c.message, dir);
      // Only the first "input" is changed, and that must be the word in the message, since the
      // scratch folder is itself named after "inputs". So "cannot read input" becomes "cannot read
      // preset", and the path after it stays as it is.
      if (preset) message.replace(message.find("input"), 5, "preset");
      EXPECT_THAT(run.err, HasSubstr(message)) << what;
    }
  }
}

}  // namespace
}  // namespace kelvane::cli

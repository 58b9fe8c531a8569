// Long runs: Ctrl-C in the middle of a sequence, and the demo on a fresh folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

TEST(KelvaneSession, CtrlCStopsCleanlyAndLeavesOnlyWholeFrames) {
  ScratchFolder dir("interrupt");
  WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
  // The strings are built before the fork, so the child just reads finished buffers when it starts
  // the program.
  const std::string binary = host::ExecutableDirectory() + "kelvane";
  const std::string input = dir / "chart.png";
  const std::string output = dir / "out.#####.png";
  const std::string errPath = dir / "stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Open descriptors survive exec, so what kelvane writes to stderr lands in this file for the
    // parent to read later.
    freopen(errPath.c_str(), "w", stderr);
    execl(binary.c_str(), binary.c_str(), "render", input.c_str(), "-o", output.c_str(), "--frames",
          "0-99999", "-j", "3", "--set", "MasterSaturation=150", static_cast<char*>(nullptr));
    // Reached just when execl fails. _exit leaves without running the exit handlers copied from
    // the test process, and 127 then fails the check for 130.
    _exit(127);
  }
  // Let some frames finish, then interrupt as a terminal does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Eight entries are chart.png, stderr.txt and six more from the render. The deadline keeps a
  // render that writes nothing from hanging the test.
  while (dir.Files().size() < 8 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(kill(child, SIGINT), 0);
  int status = 0;
  // Waiting for the child to end before listing the folder ensures that no file is still being
  // written during the checks.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The program has to catch the signal and exit by itself; being killed by it fails here. 130 is
  // the shell's convention of 128 plus signal number 2.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_THAT(testing::ReadText(errPath), HasSubstr("interrupted"));

  int frames = 0;
  for (const std::string& name : dir.Files()) {
    if (name == "chart.png" || name == "stderr.txt") continue;
    EXPECT_THAT(name, ::testing::MatchesRegex("out\\.[0-9]{5}\\.png")) << "a partial file was left";
    const RgbaImage frame = ReadImageFile(dir / name);  // whole and readable
    EXPECT_EQ(frame.width, 640);
    ++frames;
  }
  EXPECT_GE(frames, 5);
  // All 100,000 frames would mean that the interrupt did not stop the run.
  EXPECT_LT(frames, 100000);
}

TEST(KelvaneSession, DemoWritesTheContactSheetAndEachView) {
  ScratchFolder dir("demo");
  const testing::RunResult run = dir.Kelvane({"demo", "-o", dir / "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("contact-sheet.png"));
  for (const char* name : {"before.png", "after.png", "split.png", "luma.png", "mask.png",
                           "tonal-range.png", "contact-sheet.png", "grade.json"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / name)) << name;
  const RgbaImage before = ReadImageFile(dir / "out/before.png");
  const RgbaImage after = ReadImageFile(dir / "out/after.png");
  // The grade must change the picture; otherwise the comparison at the end would hold even if the
  // preset were ignored.
  EXPECT_NE(before.samples, after.samples);
  EXPECT_NE(ReadImageFile(dir / "out/mask.png").samples,
            ReadImageFile(dir / "out/luma.png").samples);
  const RgbaImage sheet = ReadImageFile(dir / "out/contact-sheet.png");
  EXPECT_GT(sheet.width, 3 * 400);
  EXPECT_GT(sheet.height, 2 * 250);

  // The grade it wrote renders the same picture through kelvane render, with the demo's clock.
  const testing::RunResult again =
      dir.Kelvane({"render", dir / "out/before.png", "-o", dir / "again.png", "-q", "--preset",
                   dir / "out/grade.json", "--clock", "1"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // Exact equality shows that grade.json carries the whole grade: nothing the demo applied is
  // missing from the file.
  EXPECT_EQ(ReadImageFile(dir / "again.png").samples, after.samples);
}

}  // namespace
}  // namespace kelvane::cli

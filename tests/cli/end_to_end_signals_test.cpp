// Every signal that ends a run leaves only whole frames, and a run cleans up the temporary
// files that killed runs left beside its outputs.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"

namespace kelvane::cli {
namespace {

using testing::ScratchFolder;

// `ignoringHangUp`: started as nohup starts it, with SIGHUP ignored.
pid_t StartSequence(const ScratchFolder& dir, const char* frames = "0-99999",
                    bool ignoringHangUp = false) {
  const std::string binary = host::ExecutableDirectory() + "kelvane";
  const std::string input = dir / "chart.png";
  const std::string output = dir / "out.#####.png";
  const std::string errPath = dir / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    freopen(errPath.c_str(), "w", stderr);
    if (ignoringHangUp) signal(SIGHUP, SIG_IGN);
    execl(binary.c_str(), binary.c_str(), "render", input.c_str(), "-o", output.c_str(), "--frames",
          frames, "-j", "4", "-q", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Returns quietly at the deadline, so callers cannot assume the count was reached. The count
// covers every entry: of the 6 asked for below, chart.png and stderr.txt already make two.
void WaitForFiles(const ScratchFolder& dir, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dir.Files().size() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Only the input, the captured errors and whole, readable frames.
void ExpectOnlyWholeFrames(const ScratchFolder& dir, const std::string& what) {
  for (const std::string& name : dir.Files()) {
    if (name == "chart.png" || name == "stderr.txt") continue;
    // MatchesRegex has to match the whole name, so a leading dot or an extra suffix fails too.
    EXPECT_THAT(name, ::testing::MatchesRegex("out\\.[0-9]{5}\\.png"))
        << what << ": a partial file was left";
    // Reads the file back, because a good name alone does not prove that the contents are
    // complete; 640 is the width of the input chart.
    EXPECT_EQ(ReadImageFile(dir / name).width, 640) << what << ": " << name;
  }
}

struct SignalCase {
  const char* what;
  int signal;
  // Sends SIGINT first and then `signal`, with no wait between them.
  bool twice;
  // 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143. Not
  // compared when `twice` is set.
  int exitCode;  // of a clean stop
};

TEST(KelvaneSignals, EachStopSignalLeavesOnlyWholeFrames) {
  const SignalCase cases[] = {
      {"Ctrl-C", SIGINT, false, 130},
      {"SIGTERM", SIGTERM, false, 143},
      {"SIGHUP", SIGHUP, false, 129},
      {"a second Ctrl-C", SIGINT, true, 130},
      {"SIGTERM after Ctrl-C", SIGTERM, true, 130},
  };
  for (const SignalCase& c : cases) {
    ScratchFolder dir("signals");
    WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
    const pid_t child = StartSequence(dir);
    ASSERT_GT(child, 0);
    WaitForFiles(dir, 6);
    if (c.twice) {
      ASSERT_EQ(kill(child, SIGINT), 0);
    }
    // The child has not been waited for yet, so its pid stays valid and this succeeds even if the
    // first signal has already ended it.
    ASSERT_EQ(kill(child, c.signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.twice) {
      // Asked twice, the process ends at once by the signal that came second, unless the
      // clean stop won; the two may arrive in either order.
      EXPECT_TRUE(
          (WIFSIGNALED(status) && (WTERMSIG(status) == c.signal || WTERMSIG(status) == SIGINT)) ||
          (WIFEXITED(status) && WEXITSTATUS(status) > 128))
          << c.what << ": status " << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << c.what;
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.what;
      EXPECT_THAT(testing::ReadText(dir / "stderr.txt"), ::testing::HasSubstr("interrupted"))
          << c.what;
    }
    ExpectOnlyWholeFrames(dir, c.what);
  }
}

TEST(KelvaneSignals, ARenderStartedWithHangUpIgnoredOutlivesItsTerminal) {
  ScratchFolder dir("nohup");
  WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
  const pid_t child = StartSequence(dir, "0-199", true);
  ASSERT_GT(child, 0);
  WaitForFiles(dir, 6);
  ASSERT_EQ(kill(child, SIGHUP), 0);  // the terminal closes
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << testing::ReadText(dir / "stderr.txt");
  EXPECT_EQ(dir.Files().size(), 200u + 2) << "every frame written";
  ExpectOnlyWholeFrames(dir, "nohup");
}

// Yields a pid that no longer names a process. Without the waitpid the child would remain a
// zombie, which still counts as existing when its pid is probed.
pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A temporary is a left-over when no writer holds its lock, whatever its name's pid: process
// ids repeat across containers that share a host name.
TEST(KelvaneSignals, TemporariesOfDeadRunsBesideTheOutputsAreRemoved) {
  ScratchFolder dir("leftovers");
  WriteImageFile(dir / "chart.png", testing::SmallChart());
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getpid());
  std::filesystem::create_directories(dir.Path() / "elsewhere");
  for (const std::string& name :
       {".out.partial-" + dead + "-0.png", ".shot.0001.partial-" + dead + "-17.exr",
        ".out.partial-" + alive + "-0.png", ".out.partial-" + alive + "-1.png",
        "out.partial-" + dead + "-0.png", ".out.partial-x" + dead + "-0.png",
        ".notes.partial-" + dead + ".txt", "elsewhere/.out.partial-" + dead + "-0.png"})
    dir.Write(name, "partial");
  // A live writer (in another PID namespace, say) holds its temporary locked.
  const int held = ::open((dir / (".out.partial-" + alive + "-0.png")).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "chart.png", "-o", dir / "out.png", "-q"});
  ::close(held);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{
                             ".notes.partial-" + dead + ".txt", ".out.partial-" + alive + "-0.png",
                             ".out.partial-x" + dead + "-0.png", "chart.png", "elsewhere",
                             "out.partial-" + dead + "-0.png", "out.png"}));
  EXPECT_TRUE(
      std::filesystem::exists(dir.Path() / "elsewhere" / (".out.partial-" + dead + "-0.png")));

  // The demo cleans the folder it writes into.
  const testing::RunResult demo = dir.Kelvane({"demo", "-q", "-o", dir / "elsewhere"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "elsewhere"))
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path();
}

}  // namespace
}  // namespace kelvane::cli

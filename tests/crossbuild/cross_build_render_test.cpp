// Kelvane.dll under Wine and Kelvane.so natively, each on every processor path this machine
// runs, render the same frames with the same parameters and dither seed: the same bytes at 8,
// 16 and 32 bits, floats included, whole or in strips on several threads, for chosen and for
// random grades; and the engines of both builds render the benchmark frames alike.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cpu_path.h"
#include "tests/crossbuild/cross_render.h"
#include "tests/crossbuild/random_cases.h"

namespace kelvane::crossbuild {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

struct Side {
  std::string name;     // for messages and the directory
  std::string command;  // runs the dump program, given the directory as the last argument
  std::string drive;    // put before the directory's path
};

// Runs one side's dump into a fresh directory; the directory's name, or "" after a failure.
std::string Dump(const Side& side, const std::string& base) {
  const std::string directory = base + "/" + side.name;
  EXPECT_EQ(mkdir(directory.c_str(), 0755), 0) << directory;
  const std::string command = side.command + " '" + side.drive + directory + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return status == 0 ? directory : "";
}

const std::string kWindowsDump = std::string(KELVANE_WINDOWS_BUILD_DIR) + "/cross_render_dump.exe";

bool HaveWindows() {
  return Exists(kWindowsDump) && std::system("command -v wine >/dev/null 2>&1") == 0;
}

// The dump program of each build on each processor path here, given `args`; named
// so_PATH<suffix> and dll_PATH<suffix>.
std::vector<Side> SidesFor(const std::string& args, const std::string& suffix) {
  std::vector<Side> sides;
  for (cpu::Path path : cpu::kAllPaths) {
    if (!cpu::Supported(path)) continue;
    const std::string env = std::string(cpu::kPathVariable) + "=" + cpu::Name(path) + " ";
    const std::string name = cpu::Name(path) + suffix;
    sides.push_back({"so_" + name, env + "'" + std::string(KELVANE_NATIVE_DUMP) + "'" + args, ""});
    // Wine sees the Linux file system as drive Z:.
    if (HaveWindows())
      sides.push_back(
          {"dll_" + name, env + "WINEDEBUG=-all wine '" + kWindowsDump + "'" + args, "Z:"});
  }
  return sides;
}

TEST(CrossBuildRender, EveryBuildAndProcessorPathGivesTheSameBytes) {
  const bool haveWindows = HaveWindows();
  const std::string base =
      ::testing::TempDir() + "kelvane_cross_render_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(base.c_str(), 0755), 0) << base;
  const std::vector<Side> sides = SidesFor("", "");
  std::vector<std::string> directories;
  for (const Side& side : sides) directories.push_back(Dump(side, base));
  ASSERT_FALSE(HasFailure());

  for (const CrossCase& c : CrossCases()) {
    for (int depth : kDepths) {
      SCOPED_TRACE(c.name + " at " + std::to_string(depth) + " bits");
      host::FrameImage first;
      const std::string firstFile = CrossRenderFile(directories[0], c, depth);
      ASSERT_TRUE(ReadFrame(firstFile, &first)) << "cannot read " << firstFile;
      ASSERT_NE(first, CrossInput(c, depth)) << "the frame must come out corrected";
      for (std::size_t s = 1; s < sides.size(); ++s) {
        host::FrameImage other;
        const std::string file = CrossRenderFile(directories[s], c, depth);
        ASSERT_TRUE(ReadFrame(file, &other)) << "cannot read " << file;
        EXPECT_TRUE(other.pixels == first.pixels && other.width == first.width &&
                    other.height == first.height)
            << sides[s].name << " differs from " << sides[0].name;
        std::remove(file.c_str());
      }
      std::remove(firstFile.c_str());
    }
  }
  for (const std::string& directory : directories) rmdir(directory.c_str());
  rmdir(base.c_str());
  if (!haveWindows) GTEST_SKIP() << "no Windows build or no wine: compared the native paths only";
}

constexpr int kRandomCases = 600;
constexpr int kManyThreads = 8;

// Random grades (every parameter, within and beyond its range) on random frames at 8, 16 and
// 32 bits, every output mode and split layout among them: each build on each processor path,
// whole and in strips on several threads, gives the same bytes.
TEST(CrossBuildRender, RandomGradesGiveTheSameBytesOnEveryBuildPathAndThreadCount) {
  const bool haveWindows = HaveWindows();
  const std::string base =
      ::testing::TempDir() + "kelvane_random_render_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(base.c_str(), 0755), 0) << base;
  std::vector<Side> sides;
  for (int threads : {1, kManyThreads}) {
    const std::string count = std::to_string(threads);
    const std::vector<Side> more =
        SidesFor(" --random " + std::to_string(kRandomCases) + " " + count, '_' + count);
    sides.insert(sides.end(), more.begin(), more.end());
  }
  std::vector<std::string> directories;
  for (const Side& side : sides) directories.push_back(Dump(side, base));
  ASSERT_FALSE(HasFailure());

  host::HostSimulator drawn;
  drawn.Start();
  int corrected = 0;
  for (int number = 0; number < kRandomCases; ++number) {
    const RandomCase c = RandomCaseAt(number);
    SCOPED_TRACE("random case " + std::to_string(number) + " at " + std::to_string(c.depth) +
                 " bits");
    std::vector<host::FrameImage> frames(sides.size());
    for (std::size_t s = 0; s < sides.size(); ++s) {
      const std::string file = RandomCaseFile(directories[s], c);
      ASSERT_TRUE(ReadFrame(file, &frames[s])) << "cannot read " << file;
      std::remove(file.c_str());
      EXPECT_EQ(frames[s], frames[0]) << sides[s].name << " differs from " << sides[0].name;
    }
    CaseRandom random(RandomCaseSeed(c));
    DrawGrade(random, drawn.Params());  // drawn before the frame, as the dump draws it
    if (frames[0] != DrawFrame(random, c.width, c.height, c.depth)) ++corrected;
  }
  EXPECT_GT(corrected, kRandomCases / 2) << "most random grades must change their frames";
  for (const std::string& directory : directories) rmdir(directory.c_str());
  rmdir(base.c_str());
  if (!haveWindows) GTEST_SKIP() << "no Windows build or no wine: compared the native builds only";
}

// The output of a command, or "" with a failure.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return text;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    for (char* c = buffer; *c != 0; ++c)
      if (*c != '\r') text += *c;
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

// The 1920 x 1080 frames of the engine benchmark, by the engine code of each build on each path
// (frame_timer prints a hash of each frame).
TEST(CrossBuildRender, EveryBuildAndProcessorPathRendersTheBenchmarkFramesAlike) {
  const std::string windowsTimer = std::string(KELVANE_WINDOWS_BUILD_DIR) + "/frame_timer.exe";
  const bool haveWindows =
      Exists(windowsTimer) && std::system("command -v wine >/dev/null 2>&1") == 0;
  std::string first;
  for (cpu::Path path : cpu::kAllPaths) {
    if (!cpu::Supported(path)) continue;
    const std::string env = std::string(cpu::kPathVariable) + "=" + cpu::Name(path) + " ";
    std::vector<std::string> commands = {env + "'" + std::string(KELVANE_NATIVE_FRAME_TIMER) +
                                         "' --frames"};
    if (haveWindows) {
      commands.push_back(env + "WINEDEBUG=-all wine '" + windowsTimer + "' --frames");
    }
    for (const std::string& command : commands) {
      std::string hashes = Output(command);
      // Lines "NAME on path PATH: frame HASH": the same but for the path.
      const std::string onPath = std::string(" on path ") + cpu::Name(path);
      for (std::size_t at = hashes.find(onPath); at != std::string::npos; at = hashes.find(onPath))
        hashes.erase(at, onPath.size());
      EXPECT_NE(hashes, "") << command;
      if (first.empty()) first = hashes;
      EXPECT_EQ(hashes, first) << command;
    }
  }
  if (!haveWindows) GTEST_SKIP() << "no Windows build or no wine: compared the native paths only";
}

}  // namespace
}  // namespace kelvane::crossbuild

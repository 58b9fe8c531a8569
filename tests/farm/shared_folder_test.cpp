// Farm tasks on several machines write into one shared folder: a run clears the temporaries
// of this machine's dead runs and never another machine's, whose pids it cannot judge.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/partial_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// A pid that was just in use and whose process has ended.
pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Dead: no writer holds the temporary's lock (its pid may belong to a live process of another
// PID namespace on a machine of the same name).
TEST(SharedFolder, OnlyThisMachinesDeadWritersTemporariesAreRemoved) {
  const fs::path folder = fs::temp_directory_path() / ("farm-shared-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The name this machine gives, with the writer's pid in place of ours.
  const std::string ours =
      fs::path(TemporaryNameFor((folder / "g.0001.png").string())).filename().string();
  const std::string mine = std::to_string(getpid());
  const std::string dead = std::to_string(DeadPid());
  const std::size_t at = ours.find("-" + mine + "-");
  ASSERT_NE(at, std::string::npos) << ours;
  const std::string ourDead = ours.substr(0, at) + "-" + dead + ours.substr(at + mine.size() + 1);

  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {ourDead, true},
      {".g.0002.partial-" + dead + "-0.png", true},             // an older run's name, here
      {".g.0003.partial-othernode-" + dead + "-0.png", false},  // another machine's writer
      {".g.0004.partial-other-node-7-" + dead + "-3.png", false},
      {".g.0005.partial-" + mine + "-0.png", false},  // a live writer, holding its lock
      {".g.0007.partial-" + mine + "-1.png", true},   // a live pid without the lock
      {"g.0006.png", false},
  };
  for (const auto& c : cases) std::ofstream(folder / c.name) << "x";
  const int held = ::open((folder / (".g.0005.partial-" + mine + "-0.png")).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  RemoveDeadPartials(folder.string());
  ::close(held);
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.name;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kelvane::cli

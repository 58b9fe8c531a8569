/*
 * Sorts output paths by whether each file can be read in full, then thins a task list to the work
 * still to do. DropCompleteFrames collects the outputs, CheckFrameFiles shares them out among
 * threads, and the states come back in path order, so an index means the same task throughout.
 */
#include "tools/frame_check.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "tools/frame_pattern.h"

#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

FrameFileState CheckFrameFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, because a missing path may set ec as well and would then count as
  // Unreadable.
  if (status.type() == fs::file_type::not_found) return FrameFileState::Missing;
  if (ec || status.type() != fs::file_type::regular) return FrameFileState::Unreadable;
  try {
    ReadImageFile(path);
  } catch (const std::exception&) {  // a damaged file may fail anywhere in the reader
    return FrameFileState::Unreadable;
  }
  return FrameFileState::Complete;
}

}  // namespace

std::vector<FrameFileState> CheckFrameFiles(const std::vector<std::string>& paths, int threads) {
  std::vector<FrameFileState> states(paths.size(), FrameFileState::Missing);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each index to one thread, so no two threads write the same element
    // and states needs no lock.
    for (std::size_t i = next++; i < paths.size(); i = next++) states[i] = CheckFrameFile(paths[i]);
  };
  // With 5 paths, 8 threads become 5 and 0 becomes 1; no paths still give 1, whose loop ends at
  // once.
  const int count =
      std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(paths.size(), 1)));
  std::vector<std::thread> workers;
  for (int t = 1; t < count; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  return states;
}

std::size_t DropCompleteFrames(std::vector<FrameTask>& tasks, int threads) {
  std::vector<std::string> outputs;
  for (const FrameTask& task : tasks) outputs.push_back(task.output);
  const std::vector<FrameFileState> states = CheckFrameFiles(outputs, threads);
  std::vector<FrameTask> remaining;
  for (std::size_t i = 0; i < tasks.size(); ++i)
    if (states[i] != FrameFileState::Complete) remaining.push_back(tasks[i]);
  const std::size_t dropped = tasks.size() - remaining.size();
  tasks = std::move(remaining);
  return dropped;
}

std::string FrameList(const std::vector<int>& frames) {
  return FrameListText(frames, std::numeric_limits<int>::max());
}

}  // namespace kelvane::cli

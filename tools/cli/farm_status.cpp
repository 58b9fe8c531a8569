// kelvane farm status: the frames of a sequence that are done and those a re-run would
// render, as `kelvane render --skip-existing` sees them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/command.h"
#include "tools/frame_check.h"
#include "tools/frame_pattern.h"

namespace kelvane::cli {
namespace {

// Expands the pattern to one path per frame, has CheckFrameFiles classify them, and prints a row
// for each state that occurs. Frames 1-10 with 4 missing and 7 unreadable give rows of 8, 1 and 1
// and return kExitIncomplete, since 8 is not 10.
int RunFarmStatus(const FarmStatusOptions& options) {
  const auto pattern = ParseFramePattern(options.output);
  if (!pattern)
    throw CliError("the output " + options.output +
                   " is not a sequence: give its frame pattern, e.g. shot.####.exr");
  const FrameRange range = ParseFrameRange(options.frames);
  // Widened before subtracting, because last - first + 1 can overflow an int. The check stands
  // before the loop so that a huge range is refused before the vectors grow.
  if (static_cast<long long>(range.last) - range.first + 1 > kMaxFramesPerCommand)
    throw CliError(fmt::format("--frames {}: at most {} frames at a time", options.frames,
                               kMaxFramesPerCommand));
  std::vector<int> frames;
  std::vector<std::string> paths;
  for (int f = range.first; f <= range.last; ++f) {
    frames.push_back(f);
    paths.push_back(pattern->PathFor(f));
  }
  // 0 asks for one thread per core; hardware_concurrency may itself return 0 when the count is
  // unknown, hence the floor of 1.
  const int threads = options.threads > 0
                          ? options.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<FrameFileState> states = CheckFrameFiles(paths, threads);

  struct Row {
    FrameFileState state;
    const char* label;
    std::vector<int> frames;
  };
  // The Complete row must stay first, since the exit code is taken from rows[0].
  Row rows[] = {{FrameFileState::Complete, "complete", {}},
                {FrameFileState::Missing, "missing", {}},
                {FrameFileState::Unreadable, "unreadable (rendered again)", {}}};
  // states[i] is the state of paths[i] and so of frames[i]; frames are visited in ascending order,
  // which keeps each row's list ascending too.
  for (std::size_t i = 0; i < states.size(); ++i)
    for (Row& row : rows)
      if (row.state == states[i]) row.frames.push_back(frames[i]);
  std::printf("%s, frames %d-%d:\n", options.output.c_str(), range.first, range.last);
  for (const Row& row : rows)
    if (!row.frames.empty())
      std::printf("  %-28s %6zu  %s\n", row.label, row.frames.size(),
                  FrameList(row.frames).c_str());
  return rows[0].frames.size() == frames.size() ? kExitOk : kExitIncomplete;
}

// CLI11 writes into the fields after this function has returned, so the options live on the heap
// and the returned callable shares ownership of them.
CommandRun DeclareFarmStatus(CLI::App& cmd, CommonOptions&) {
  auto options = std::make_shared<FarmStatusOptions>();
  cmd.add_option("OUTPUT", options->output, "Output sequence pattern")->required();
  cmd.add_option("--frames", options->frames, "Frames of the sequence: A-B")->required();
  cmd.add_option("-j,--jobs", options->threads, "Files checked in parallel (default: all cores)")
      ->check(CLI::Range(0, kMaxJobs));
  return [options] { return RunFarmStatus(*options); };
}

}  // namespace

const Command kFarmStatusCommand{"farm", "status",
                                 "Show which frames are complete and which a re-run renders",
                                 DeclareFarmStatus};

}  // namespace kelvane::cli

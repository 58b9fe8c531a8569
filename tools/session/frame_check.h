// Which frames of a sequence are already done. Frames are renamed into place only when
// written whole, so a file under its final name is complete unless something else broke it;
// reading it through is the check that it really is.
#pragma once

#include <string>
#include <vector>

#include "tools/render_frames.h"

namespace kelvane::cli {

enum class FrameFileState { Complete, Missing, Unreadable };

// The state of each path, checked on up to `threads` threads.
std::vector<FrameFileState> CheckFrameFiles(const std::vector<std::string>& paths, int threads);

// Removes the tasks whose output is complete; returns how many it removed.
std::size_t DropCompleteFrames(std::vector<FrameTask>& tasks, int threads);

// Ascending frame numbers as ranges for people: "1-16, 20, 25-48".
std::string FrameList(const std::vector<int>& frames);

}  // namespace kelvane::cli

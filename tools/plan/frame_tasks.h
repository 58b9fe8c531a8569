// Which frames a render writes, each with its input and output file: from the input (a file,
// or a sequence pattern), the output and --frames, checked before any frame is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/frame_pattern.h"
#include "tools/frame_plan.h"

namespace kelvane::cli {

// A name is a frame pattern only where it names frames: an input file that exists under its
// own name is that file.
std::optional<FramePattern> InputPattern(const std::string& input);

// The output is a pattern only for numbered frames (a sequence input or --frames). Throws
// CliError naming what is wrong; warns of gaps in a sequence it renders whole.
std::vector<FrameTask> PlanFrameTasks(const std::string& input, const std::string& output,
                                      const std::string& frames);

}  // namespace kelvane::cli

/*
 * Expands an input name, an output name and an optional range into one task per frame. The frame
 * numbers come from the range if there is one, else from the files the input pattern matches, else
 * they are a single frame 0. The count and the missing frames are checked on that list, and the
 * paths are made from it last.
 */
#include "tools/frame_tasks.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/command_args.h"
#include "tools/report.h"

namespace kelvane::cli {

std::optional<FramePattern> InputPattern(const std::string& input) {
  std::error_code ec;
  // This overload reports a file system error through ec instead of throwing; the name then counts
  // as no regular file and is tried as a pattern.
  return std::filesystem::is_regular_file(input, ec) ? std::nullopt : ParseFramePattern(input);
}

std::vector<FrameTask> PlanFrameTasks(const std::string& inputText, const std::string& outputText,
                                      const std::string& framesText) {
  const auto input = InputPattern(inputText);
  const std::optional<FrameRange> range =
      framesText.empty() ? std::nullopt : std::optional(ParseFrameRange(framesText));
  // With neither a range nor an input pattern, the output name is used literally, even if it could
  // be read as a pattern.
  const auto output = input || range ? ParseFramePattern(outputText) : std::nullopt;
  std::vector<int> frames;
  if (range) {
    // Counted in long long because last - first + 1 can overflow an int. The limit is tested
    // before the list is filled.
    const long long count = static_cast<long long>(range->last) - range->first + 1;
    if (count > kMaxFramesPerCommand)
      throw CliError(fmt::format(
          "--frames {} asks for {} frames; one command renders at most {}: split the range",
          framesText, count, kMaxFramesPerCommand));
    for (int f = range->first; f <= range->last; ++f) frames.push_back(f);
    if (input) {
      const std::vector<int> found = FindFrames(*input);
      std::vector<int> missing;
      // set_difference needs both lists in ascending order. With frames 1 to 5 asked for and 1, 2
      // and 4 found, missing becomes 3 and 5.
      std::set_difference(frames.begin(), frames.end(), found.begin(), found.end(),
                          std::back_inserter(missing));
      if (!missing.empty())
        throw CliError(fmt::format("--frames {} names {} the sequence {} lacks: {}", framesText,
                                   missing.size() == 1 ? "a frame" : "frames", inputText,
                                   FrameListText(missing)));
    }
  } else if (input) {
    frames = FindFrames(*input);
    if (frames.empty()) throw CliError("input not found: no files match " + inputText);
    if (frames.size() > static_cast<std::size_t>(kMaxFramesPerCommand))
      throw CliError(
          fmt::format("{} matches {} frames; one command renders at most {}: give --frames A-B",
                      inputText, frames.size(), kMaxFramesPerCommand));
    if (const std::vector<int> gaps = GapsIn(frames); !gaps.empty())
      Report(ReportKind::Warning,
             fmt::format("the sequence {} lacks {} {} between its first frame {} and its last "
                         "{}; rendering the {} frames it has",
                         inputText, gaps.size() == 1 ? "frame" : "frames", FrameListText(gaps),
                         frames.front(), frames.back(), frames.size()));
  } else {
    frames.push_back(0);
  }
  // A list of one frame may still go to a plain file name.
  if (frames.size() > 1 && !output)
    throw CliError(
        fmt::format("{} frames cannot go into the one file {}: name the output with a frame "
                    "pattern such as out.####.png",
                    frames.size(), outputText));
  std::vector<FrameTask> tasks;
  tasks.reserve(frames.size());
  // A range over a plain input file repeats that file as the input of every frame.
  for (int frame : frames)
    tasks.push_back({frame, input ? input->PathFor(frame) : inputText,
                     output ? output->PathFor(frame) : outputText});
  return tasks;
}

}  // namespace kelvane::cli

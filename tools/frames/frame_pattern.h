// Image sequences named with a frame-number pattern: "shot.####.exr" (four digits, zero
// padded) or printf style "shot.%04d.exr"; a name without a pattern is one still image.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane::cli {

struct FramePattern {
  std::string prefix;
  std::string suffix;
  int padding = 0;  // minimum digits, zero padded

  std::string PathFor(int frame) const;
};

// The pattern in a path's file name, if it has one. Throws CliError on a malformed "%" pattern.
std::optional<FramePattern> ParseFramePattern(const std::string& path);

struct FrameRange {
  int first = 0;
  int last = 0;
};

// "A-B" (A <= B) or a single frame "A"; frames are non-negative. Throws CliError.
FrameRange ParseFrameRange(const std::string& text);

// Frame numbers of the existing files that match the pattern, ascending.
std::vector<int> FindFrames(const FramePattern& pattern);

// The frames between the first and the last of `found` (ascending) that it lacks.
std::vector<int> GapsIn(const std::vector<int>& found);

// Ascending frames as runs, "3, 7-9, 12"; after the first `maxRuns` runs "and N more frames".
std::string FrameListText(const std::vector<int>& frames, int maxRuns = 12);

}  // namespace kelvane::cli

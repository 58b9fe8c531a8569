/*
 * Turns a path with a frame-number field into a prefix, a suffix and a minimum digit count, and
 * uses these three both to build the path of one frame and to recognise existing files by name.
 * FindFrames accepts just the spelling that PathFor would produce, so a number it returns leads
 * back to the file it came from. Its ascending list is what GapsIn and FrameListText expect as
 * input.
 */
#include "tools/frame_pattern.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

bool ParseFrameNumber(std::string_view text, int& value) {
  // Nine digits at most, so the value fits an int (999999999 is below 2147483647) and the
  // conversion below cannot overflow.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

}  // namespace

std::string FramePattern::PathFor(int frame) const {
  std::string digits = std::to_string(frame);
  // Padding is a minimum: with 4, frame 7 becomes "0007" and frame 12345 keeps its five digits.
  if (static_cast<int>(digits.size()) < padding)
    digits.insert(0, static_cast<std::size_t>(padding) - digits.size(), '0');
  return prefix + digits + suffix;
}

std::optional<FramePattern> ParseFramePattern(const std::string& path) {
  // The search starts at the file name, so a '#' or '%' in a folder name is left alone.
  const std::size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
  const std::size_t hash = path.find('#', nameStart);
  if (hash != std::string::npos) {
    // Just the first run of '#' is the number; later ones stay in the suffix. "a.##.b#.exr" gives
    // "a.", padding 2 and ".b#.exr".
    std::size_t end = hash;
    while (end < path.size() && path[end] == '#') ++end;
    return FramePattern{path.substr(0, hash), path.substr(end), static_cast<int>(end - hash)};
  }
  const std::size_t percent = path.find('%', nameStart);
  if (percent == std::string::npos) return std::nullopt;
  std::size_t i = percent + 1;
  int padding = 0;
  // The zero flag is optional and changes nothing: "%4d" and "%04d" both pad to 4 with zeros, and
  // "%d" leaves the padding at 0.
  if (i < path.size() && path[i] == '0') ++i;
  const std::size_t widthStart = i;
  while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) ++i;
  if (i > widthStart) std::from_chars(path.data() + widthStart, path.data() + i, padding);
  // A '%' that does not start a frame field is an error, not a still image: "50%.png" is refused.
  if (i >= path.size() || path[i] != 'd' || padding > 9)
    throw CliError("malformed frame pattern in " + path + " (use %04d or ####)");
  return FramePattern{path.substr(0, percent), path.substr(i + 1), padding};
}

FrameRange ParseFrameRange(const std::string& text) {
  FrameRange range;
  const std::size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  // Without a dash the single number is both ends, so "5" is 5 to 5. "-5" fails on its empty first
  // part, and "1-2-3" on the dash left in its last part.
  const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  if (!ParseFrameNumber(first, range.first) || !ParseFrameNumber(last, range.last))
    throw CliError("malformed --frames '" + text +
                   "': expected A-B with frame numbers, e.g. 1-100");
  if (range.last < range.first)
    throw CliError("malformed --frames '" + text + "': the last frame comes before the first");
  return range;
}

std::vector<int> FindFrames(const FramePattern& pattern) {
  const fs::path prefixPath(pattern.prefix);
  // A prefix ending in '/' is all folder: "shots/" looks in shots for names that start with the
  // digits, while "shots/a." looks there for names starting with "a.".
  fs::path folder = pattern.prefix.empty() || pattern.prefix.back() == '/'
                        ? fs::path(pattern.prefix)
                        : prefixPath.parent_path();
  const std::string namePrefix =
      pattern.prefix.empty() || pattern.prefix.back() == '/' ? "" : prefixPath.filename().string();
  if (folder.empty()) folder = ".";
  std::vector<int> frames;
  // With the error code, a folder that cannot be opened gives an empty list and no exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Leaves at least one character for the number and keeps the unsigned subtractions below from
    // wrapping.
    if (name.size() <= namePrefix.size() + pattern.suffix.size()) continue;
    if (name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
    if (name.compare(name.size() - pattern.suffix.size(), pattern.suffix.size(), pattern.suffix) !=
        0)
      continue;
    const std::string_view digits(name.data() + namePrefix.size(),
                                  name.size() - namePrefix.size() - pattern.suffix.size());
    int frame = 0;
    if (static_cast<int>(digits.size()) < pattern.padding || !ParseFrameNumber(digits, frame))
      continue;
    // Extra leading zeros are not what PathFor writes: with padding 4, "0012" and "12345" match
    // but "00012" does not. This also keeps two files from giving the same frame number.
    if (digits.size() > 1 && digits[0] == '0' && static_cast<int>(digits.size()) > pattern.padding)
      continue;
    frames.push_back(frame);
  }
  // A directory is listed in no particular order.
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::vector<int> GapsIn(const std::vector<int>& found) {
  std::vector<int> gaps;
  // Needs ascending input: 3, 5, 8 gives 4, 6, 7.
  for (std::size_t i = 1; i < found.size(); ++i)
    for (int f = found[i - 1] + 1; f < found[i]; ++f) gaps.push_back(f);
  return gaps;
}

std::string FrameListText(const std::vector<int>& frames, int maxRuns) {
  std::string text;
  int runs = 0;
  for (std::size_t i = 0; i < frames.size();) {
    std::size_t end = i;
    while (end + 1 < frames.size() && frames[end + 1] == frames[end] + 1) ++end;
    // Checked before a run is added, so the closing words appear just when frames are left over.
    // They count frames, not runs: 3, 7, 8, 9, 12 with maxRuns 2 gives "3, 7-9 and 1 more frames".
    if (runs == maxRuns) {
      text += fmt::format(" and {} more frames", frames.size() - i);
      break;
    }
    if (runs > 0) text += ", ";
    text += end == i ? fmt::format("{}", frames[i]) : fmt::format("{}-{}", frames[i], frames[end]);
    ++runs;
    i = end + 1;
  }
  return text;
}

}  // namespace kelvane::cli

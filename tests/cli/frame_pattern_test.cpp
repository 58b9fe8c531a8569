// Frame-number patterns and ranges of image sequences.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/cli_error.h"
#include "tools/frame_pattern.h"

namespace kelvane::cli {
namespace {

// Follows image sequences from a typed name to frame numbers: a pattern is parsed from a path,
// expanded for a frame, and matched against a folder to find the frames present, whose gaps are
// then listed as short text. A plain file name gives no pattern, while a malformed pattern or
// range throws CliError.
struct PatternCase {
  const char* path;
  int frame;
  const char* expected;  // nullptr: not a sequence
};

TEST(FramePattern, HashesAndPrintfStyle) {
  const PatternCase cases[] = {
      {"shot.####.exr", 7, "shot.0007.exr"},
      {"out/shot.#.png", 123, "out/shot.123.png"},
      {"shot.%04d.exr", 42, "shot.0042.exr"},
      {"shot.%d.exr", 42, "shot.42.exr"},
      {"shot_%06d.tif", 12345678, "shot_12345678.tif"},
      {"v1.2#/still.png", 0, nullptr},  // patterns live in the file name only
      {"still.png", 0, nullptr},
  };
  for (const PatternCase& c : cases) {
    const auto pattern = ParseFramePattern(c.path);
    if (c.expected == nullptr) {
      EXPECT_FALSE(pattern.has_value()) << c.path;
    } else {
      ASSERT_TRUE(pattern.has_value()) << c.path;
      // The padding is a minimum width: 12345678 under %06d keeps its eight digits, and 123 fits a
      // single #.
      EXPECT_EQ(pattern->PathFor(c.frame), c.expected);
    }
  }
  EXPECT_THROW(ParseFramePattern("shot.%4x.exr"), CliError);
  EXPECT_THROW(ParseFramePattern("100%.png"), CliError);
}

TEST(FramePattern, Ranges) {
  EXPECT_EQ(ParseFrameRange("1-100").first, 1);
  EXPECT_EQ(ParseFrameRange("1-100").last, 100);
  EXPECT_EQ(ParseFrameRange("7").first, 7);
  EXPECT_EQ(ParseFrameRange("7").last, 7);
  // Reversed, open-ended, negative and fractional ranges are all refused.
  for (const char* bad : {"", "-", "10-2", "a-b", "1-", "-3", "1-2-3", "1.5-2"})
    EXPECT_THROW(ParseFrameRange(bad), CliError) << bad;
}

TEST(FramePattern, FindsTheFramesOnDisk) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kelvane_frames_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Created out of order, so the sorted result is not an accident of creation. Among the decoys,
  // shot.01.png has too few digits for ####, and the others differ in extension, stem or digits.
  for (const char* name : {"shot.0003.png", "shot.0001.png", "shot.0010.png", "shot.01.png",
                           "shot.0002.exr", "other.0004.png", "shot.abcd.png"})
    std::ofstream(dir / name) << "x";
  const auto pattern = ParseFramePattern((dir / "shot.####.png").string());
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(FindFrames(*pattern), (std::vector<int>{1, 3, 10}));
  fs::remove_all(dir);
}

TEST(FramePattern, GapsAndTheirText) {
  struct Case {
    std::vector<int> found;
    std::vector<int> gaps;
    std::string text;  // of the gaps
  };
  std::vector<int> every3;
  // Holds 0, 3 up to 57: 20 frames with 19 gaps of two, so 38 are missing. The text shows 12
  // ranges, or 24 frames, and counts the remaining 14.
  for (int f = 0; f < 60; f += 3) every3.push_back(f);
  const Case cases[] = {
      {{}, {}, ""},
      {{5}, {}, ""},
      {{1, 2, 3}, {}, ""},
      {{1, 3}, {2}, "2"},
      {{1, 2, 4, 5, 6, 9}, {3, 7, 8}, "3, 7-8"},
      {{0, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "1-9"},
      {every3,
       {},
       "1-2, 4-5, 7-8, 10-11, 13-14, 16-17, 19-20, 22-23, 25-26, 28-29, 31-32, 34-35 and 14 more "
       "frames"},
  };
  for (const Case& c : cases) {
    const std::vector<int> gaps = GapsIn(c.found);
    // The row for every3 leaves its gaps empty rather than spelling out 38 numbers, so only its
    // text is compared.
    if (c.found != every3) {
      EXPECT_EQ(gaps, c.gaps);
    }
    EXPECT_EQ(FrameListText(gaps), c.text);
  }
}

}  // namespace
}  // namespace kelvane::cli

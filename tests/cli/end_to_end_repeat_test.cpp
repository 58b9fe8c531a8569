// Renders repeat: the dither is seeded from each frame's number (and --seed), so one command
// run twice writes the same bytes, and frames of a sequence do not share one noise pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tools/image_buffer.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using testing::ScratchFolder;

// Flat grey with input levels active: everything that varies in the output is dither.
RgbaImage FlatGrey() {
  RgbaImage image(64, 48, SampleDepth::k8);
  std::memset(image.samples.data(), 118, image.samples.size());
  for (std::size_t p = 3; p < image.samples.size(); p += 4) image.samples[p] = std::byte{255};
  return image;
}

const std::vector<std::string> kLevels = {"--set", "MasterInputBlack=20", "--set",
                                          "MasterInputWhite=200", "-q"};

class Repeatable : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int f : {1, 2}) WriteImageFile(dir_ / ("grey." + std::to_string(f) + ".png"), FlatGrey());
  }
  // Renders the two-frame sequence into out PREFIX.#.png; expects success.
  void RenderSequence(const std::string& prefix, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", dir_ / "grey.#.png", "-o",
                                     dir_ / (prefix + ".#.png")};
    args.insert(args.end(), kLevels.begin(), kLevels.end());
    args.insert(args.end(), extra.begin(), extra.end());
    const testing::RunResult run = dir_.Kelvane(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  std::string Bytes(const std::string& name) const { return testing::ReadText(dir_ / name); }

  ScratchFolder dir_{"repeat"};
};

TEST_F(Repeatable, SameCommandTwiceWritesIdenticalBytesAndFramesDiffer) {
  RenderSequence("a");
  RenderSequence("b");
  EXPECT_EQ(Bytes("a.1.png"), Bytes("b.1.png"));
  EXPECT_EQ(Bytes("a.2.png"), Bytes("b.2.png"));
  const RgbaImage one = ReadImageFile(dir_ / "a.1.png");
  const RgbaImage two = ReadImageFile(dir_ / "a.2.png");
  std::size_t differing = 0;
  for (std::size_t i = 0; i < one.samples.size(); ++i)
    differing += one.samples[i] != two.samples[i] ? 1 : 0;
  // The dither moves most pixels of a flat grey; two frames sharing one pattern would match.
  EXPECT_GT(differing, one.samples.size() / 10);
}

// Table: what each option does to the pattern of frame 1 and of frame 2.
TEST_F(Repeatable, SeedChangesThePatternAndClockGivesEveryFrameTheSame) {
  RenderSequence("plain");
  RenderSequence("seeded", {"--seed", "5"});
  RenderSequence("clock", {"--clock", "77"});
  EXPECT_NE(Bytes("plain.1.png"), Bytes("seeded.1.png"));
  EXPECT_NE(Bytes("plain.2.png"), Bytes("seeded.2.png"));
  EXPECT_EQ(Bytes("clock.1.png"), Bytes("clock.2.png"));
}

// A frame renders the same alone as inside its sequence, on any number of threads.
TEST_F(Repeatable, AFrameRendersTheSameAloneAndInItsSequence) {
  RenderSequence("seq", {"-j", "2"});
  std::vector<std::string> args = {
      "render", dir_ / "grey.#.png", "-o", dir_ / "alone.#.png", "--frames", "2-2", "-j", "1"};
  args.insert(args.end(), kLevels.begin(), kLevels.end());
  const testing::RunResult run = dir_.Kelvane(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Bytes("seq.2.png"), Bytes("alone.2.png"));
}

// More frames than threads: threads whose frames are done render strips of the last ones.
TEST_F(Repeatable, FramesHelpedByIdleThreadsRenderAsOnOneThread) {
  for (int f : {3, 4, 5}) WriteImageFile(dir_ / ("grey." + std::to_string(f) + ".png"), FlatGrey());
  RenderSequence("many", {"-j", "3"});
  RenderSequence("one", {"-j", "1"});
  for (int f = 1; f <= 5; ++f) {
    const std::string name = std::to_string(f) + ".png";
    EXPECT_EQ(Bytes("many." + name), Bytes("one." + name)) << "frame " << f;
  }
}

}  // namespace
}  // namespace kelvane::cli

// How much of a frame is in flight: strips for large frames, the footprint that decides how
// many frames render at once, and the budget that holds back the frames that do not fit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tools/memory_budget.h"
#include "tools/render_frames.h"

namespace kelvane::cli {
namespace {

TEST(FrameMemory, LargeFramesRenderInStripsOfBoundedWorlds) {
  struct Case {
    int width, height;
    SampleDepth depth;
    int rows;
  };
  const Case cases[] = {
      {1920, 1080, SampleDepth::k8, 1080},   // 8 MB worlds: whole
      {1920, 1080, SampleDepth::k32, 1080},  // 33 MB: whole
      {3840, 2160, SampleDepth::k32, 682},   // 133 MB: strips of 40 MB
      {7680, 4320, SampleDepth::k32, 341},  {1 << 20, 4, SampleDepth::k32, 2},
      {1 << 22, 4, SampleDepth::k32, 1},  // a row alone is larger than a strip
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripRows(c.width, c.height, c.depth), c.rows) << c.width << "x" << c.height;
}

TEST(FrameMemory, FootprintCountsASeparateOutputOnlyWhenTheDepthChanges) {
  FileFrame header;
  header.type = SampleType::Float;
  header.imageSpec = OIIO::ImageSpec(7680, 4320, 3, OIIO::TypeDesc::FLOAT);
  const std::uint64_t same = FrameFootprint(header, std::nullopt, std::nullopt);
  const std::uint64_t file = 7680ull * 4320 * 3 * 4;
  EXPECT_GT(same, 2 * file);                   // pixels and the encoded file
  EXPECT_LT(same, 2 * file + (300ull << 20));  // and strip worlds, not full-size ones
  // 8-bit in, float out: the float pixels beside the 8-bit ones, and a float-sized file.
  header.type = SampleType::UInt8;
  header.imageSpec.set_format(OIIO::TypeDesc::UINT8);
  const std::uint64_t eight = FrameFootprint(header, std::nullopt, SampleDepth::k32);
  const std::uint64_t widened = FrameFootprint(header, SampleType::Float, SampleDepth::k32);
  EXPECT_EQ(widened - eight, 7 * (file / 4));
}

TEST(MemoryBudget, AFrameThatDoesNotFitWaitsForOthersToEnd) {
  MemoryBudget budget(100);
  ASSERT_TRUE(budget.Acquire(70, [] { return false; }));
  std::atomic<bool> second{false};
  std::thread waiter([&] {
    ASSERT_TRUE(budget.Acquire(50, [] { return false; }));
    second = true;
    budget.Release(50);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(second.load());
  budget.Release(70);
  waiter.join();
  EXPECT_TRUE(second.load());
  // Alone, a frame larger than the whole budget still runs.
  EXPECT_TRUE(budget.Acquire(500, [] { return false; }));
  // A waiting frame gives up when the run stops.
  EXPECT_FALSE(budget.Acquire(1, [] { return true; }));
  budget.Release(500);
}

}  // namespace
}  // namespace kelvane::cli

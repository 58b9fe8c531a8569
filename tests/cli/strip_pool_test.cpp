// The strip pool: every strip of a frame runs exactly once, on its owner or on a worker that
// has run out of frames, and a frame's Run returns only after its helpers' strips are done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/strip_pool.h"

namespace kelvane::cli {
namespace {

TEST(StripPool, AnIdleWorkerRendersStripsOfAFrameStillRendering) {
  StripPool pool(2);
  constexpr int kStrips = 24;
  std::vector<std::atomic<int>> runs(kStrips);
  std::vector<std::thread::id> by(kStrips);
  std::mutex mutex;
  std::condition_variable helped;
  bool helperRan = false;
  const std::thread::id owner = std::this_thread::get_id();
  const std::function<void(int)> strip = [&](int s) {
    ++runs[static_cast<std::size_t>(s)];
    by[static_cast<std::size_t>(s)] = std::this_thread::get_id();
    std::unique_lock lock(mutex);
    if (std::this_thread::get_id() != owner) {
      helperRan = true;
      helped.notify_all();
    } else if (s == 0) {
      // The owner holds its first strip until the idle worker has taken another.
      EXPECT_TRUE(helped.wait_for(lock, std::chrono::seconds(20), [&] { return helperRan; }));
    }
  };
  std::thread idle([&] { pool.HelpUntilAllDone(); });
  pool.Run(kStrips, strip);
  // Run has returned: no strip of the frame is still running on the helper.
  for (int s = 0; s < kStrips; ++s) EXPECT_EQ(runs[static_cast<std::size_t>(s)].load(), 1) << s;
  pool.HelpUntilAllDone();
  idle.join();
  EXPECT_GT(pool.HelpedStrips(), 0u);
  EXPECT_EQ(by[0], owner);
}

TEST(StripPool, WorkersThatNeverCameDoNotKeepTheOthersWaiting) {
  StripPool pool(3);
  pool.Lose();
  std::thread other([&] { pool.HelpUntilAllDone(); });
  std::atomic<int> ran{0};
  pool.Run(5, [&](int) { ++ran; });
  pool.HelpUntilAllDone();
  other.join();
  EXPECT_EQ(ran.load(), 5);
}

}  // namespace
}  // namespace kelvane::cli

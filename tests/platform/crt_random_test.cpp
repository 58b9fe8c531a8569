/*
 * Checks a seeded integer generator against a recurrence written out in the first test, then
 * checks that bulk fills, the C run-time and separate threads all give that same sequence. Draw
 * supplies the expected values for the later tests, so those rest on the first one. The
 * generator's state belongs to the calling thread and outlives each call, so a test seeds again
 * before it compares.
 */
#include "platform/crt_random.h"

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/cpu_paths.h"

namespace platform {
namespace {

// Leaves the calling thread's generator count draws past the seed, not at its start.
std::vector<int> Draw(std::uint32_t seed, int count) {
  CrtSeed(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(CrtRand());
  return values;
}

TEST(CrtRandom, FollowsTheRunTimeGenerator) {
  // seed x 214013 + 2531011, bits 16 to 30.
  std::uint32_t state = 12345;
  std::vector<int> expected;
  for (int i = 0; i < 1000; ++i) {
    // The state steps before it is read, and the product wraps modulo 2^32. Seed 1 gives 2745024,
    // whose upper half is 41, the first value pinned below.
    state = state * 214013u + 2531011u;
    expected.push_back(static_cast<int>((state >> 16) & 0x7fff));
  }
  EXPECT_EQ(Draw(12345, 1000), expected);
  EXPECT_EQ(Draw(1, 3), (std::vector<int>{41, 18467, 6334}));
  for (int value : Draw(0xdeadbeef, 5000)) {
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kCrtRandMax);
  }
}

// After a sync the run-time's own rand continues the sequence (on Windows, where the dither
// draws from the run-time's generator; elsewhere there is no run-time generator to follow).
TEST(CrtRandom, TheRunTimeContinuesWhereTheSequenceStands) {
#if defined(_WIN32)
  const std::vector<int> expected = Draw(4242, 70);
  CrtSeed(4242);
  // No sync comes before this draw, so it shows that CrtSeed seeds the run-time as well. The draw
  // moves the run-time on, hence the second seeding.
  EXPECT_EQ(std::rand(), expected[0]);  // seeded alike
  CrtSeed(4242);
  std::vector<int> values(64);
  CrtRandFill(values.data(), 64);
  CrtSyncRuntime();
  for (int i = 64; i < 70; ++i) EXPECT_EQ(std::rand(), expected[i]) << i;
#else
  GTEST_SKIP() << "the run-time's generator is followed only on Windows";
#endif
}

TEST(CrtRandom, FillContinuesTheSameSequence) {
  const std::vector<int> expected = Draw(31337, 300);
  CrtSeed(31337);
  std::vector<int> values(300);
  values[0] = CrtRand();
  CrtRandFill(values.data() + 1, 200);
  // An empty fill must not move the sequence; the pieces add up as 1 + 200 + 0 + 98 + 1 = 300.
  CrtRandFill(values.data() + 201, 0);
  CrtRandFill(values.data() + 201, 98);
  values[299] = CrtRand();
  EXPECT_EQ(values, expected);
}

TEST(CrtRandom, FillOfAnyLengthContinuesTheSequenceOnEveryPath) {
  // Lengths around the fill's strides (registers of sixteen, steps of thirty-two), in a row,
  // then single draws.
  const int lengths[] = {1,  7,  8,  9,  15, 16, 17, 64, 3,  0,
                         24, 63, 33, 31, 32, 65, 95, 96, 97, 1024};
  int total = 0;
  for (int n : lengths) total += n;
  const std::vector<int> expected = Draw(4242, total + 5);
  for (kelvane::cpu::Path path : kelvane::testing_paths::SupportedPaths()) {
    const kelvane::testing_paths::ScopedPath scope(path);
    CrtSeed(4242);
    std::vector<int> values(total + 5);
    int at = 0;
    for (int n : lengths) {
      CrtRandFill(values.data() + at, n);
      at += n;
    }
    // The lengths sum to 1700, so five single draws remain to show that the fills left the state
    // in the right place.
    for (; at < total + 5; ++at) values[at] = CrtRand();
    EXPECT_EQ(values, expected) << kelvane::cpu::Name(path);
  }
}

TEST(CrtRandom, EachThreadHasItsOwnSequence) {
  const std::vector<int> expected = Draw(77, 200);
  // Sized before the threads start, so the outer vector never reallocates under them and each
  // thread appends only to its own element.
  std::vector<std::vector<int>> results(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&results, t] {
      CrtSeed(77);
      for (int i = 0; i < 200; ++i) {
        results[t].push_back(CrtRand());
        // Invites the threads to interleave; a state shared between them would then mix their
        // draws.
        std::this_thread::yield();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace platform

// Renders on eight threads at once give the images of the same renders one after another.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/correct_image.h"
#include "frames.h"
#include "pipeline_fixtures.h"
#include "platform/crt_random.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

constexpr int kThreads = 8;

Frame RenderJob(int job, const Frame& source) {
  ProgressLog log;
  GradeSettings settings = DefaultGrade();
  // Seeding inside the job, on the thread that renders, makes the result independent of what that
  // thread drew before.
  platform::CrtSeed(1000u + static_cast<std::uint32_t>(job));
  ApplyHeavySettings(settings);
  // Gamma runs from 0.6 for job 0 to 1.3 for job 7, and jobs 2 and 5 use mode 2, so renders
  // running at once carry different settings.
  settings.SetGamma(ToneBand::Midtones, 0.6f + 0.1f * static_cast<float>(job));
  settings.SetOutputMode(job % 3 == 2 ? 2 : 1);
  Frame out = source;
  EXPECT_EQ(StatusOf(CorrectImage(settings, source.Desc(), out.Desc(), log)), 0);
  EXPECT_EQ(log.rows.size(), static_cast<std::size_t>(source.height));
  return out;
}

TEST(ConcurrentRenders, MatchTheSameRendersInSequence) {
  const Frame sources[] = {MakeFrame(format::kArgb8, 96, 40), MakeFrame(format::kArgb32, 50, 31)};
  for (const Frame& source : sources) {
    std::vector<Frame> sequential;
    for (int job = 0; job < kThreads; ++job) sequential.push_back(RenderJob(job, source));

    std::vector<Frame> concurrent(kThreads);
    std::vector<std::thread> threads;
    for (int job = 0; job < kThreads; ++job) {
      // Each thread assigns only its own element and the vector is never resized meanwhile, so no
      // lock is needed.
      threads.emplace_back([&, job] { concurrent[job] = RenderJob(job, source); });
    }
    for (std::thread& thread : threads) thread.join();
    for (int job = 0; job < kThreads; ++job) {
      EXPECT_TRUE(concurrent[job].bytes == sequential[job].bytes) << "job " << job;
    }
    // Jobs 0 and 1 must differ, or the matches above would also hold for renders that ignore their
    // settings.
    EXPECT_FALSE(sequential[0].bytes == sequential[1].bytes);
  }
}

}  // namespace
}  // namespace kelvane

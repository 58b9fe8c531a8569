// The heavy "argb" frame of bench_engine (1920 x 1080, heavy grade, fast kernel) timed with the
// standard clock only, so that the same program builds for Linux and for Windows (where Google
// Benchmark is not available) and the two builds' engines can be compared under one load.
//   frame_timer [ROUNDS [SECONDS_PER_ROUND]]
// Prints one line: the best and the median rate of the rounds, in megapixels per second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/correct_image_paths.h"
#include "tests/engine/frames.h"
#include "tests/engine/pipeline_fixtures.h"

namespace {

using namespace kelvane;
using namespace kelvane::testing;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

HostErrorCode Continue(void*, std::int32_t, std::int32_t) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double secondsPerRound = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 0.5;
  const Frame source = MakeFrame(format::kArgb8, kWidth, kHeight, FramePattern::Smooth);
  Frame destination = source;
  HostInput host{};
  host.progress = Continue;
  KelvaneFilterRenderer renderer(&host);
  ApplyHeavySettings(renderer);
  renderer.SetOutputMode(1);
  std::vector<double> rates;
  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < rounds; ++round) {
    int frames = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      const HostErrorCode status = CorrectImageOn(
          PipelinePath::Fast, renderer, source.format, source.format, source.bytes.data(),
          source.rowBytes, destination.bytes.data(), destination.rowBytes, kWidth, kHeight);
      if (status != 0) {
        std::fprintf(stderr, "frame_timer: render failed with status %d\n", status);
        return 1;
      }
      ++frames;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < secondsPerRound);
    rates.push_back(frames * double(kWidth) * kHeight / elapsed / 1e6);
  }
  std::sort(rates.begin(), rates.end());
  const std::size_t mid = rates.size() / 2;
  const double median = rates.size() % 2 ? rates[mid] : (rates[mid - 1] + rates[mid]) / 2;
  std::printf("heavy argb on path %s: best %.2f median %.2f MP/s over %d rounds\n",
              cpu::Name(cpu::Active()), rates.back(), median, rounds);
  return 0;
}

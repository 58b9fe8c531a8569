// The heavy "argb" frame of bench_engine (1920 x 1080, heavy grade, fast kernel) timed with the
// standard clock only, so that the same program builds for Linux and for Windows (where Google
// Benchmark is not available) and the two builds' engines can be compared under one load.
//   frame_timer [ROUNDS [SECONDS_PER_ROUND]]
//     one line: a hash of the rendered frame (the builds must agree on it), then the best and
//     the median rate of the rounds, in megapixels per second
//   frame_timer --frames
//     one line per frame of bench_engine: its name and the hash of its rendered bytes
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/correct_image_paths.h"
#include "platform/crt_random.h"
#include "tests/engine/frames.h"
#include "tests/engine/pipeline_fixtures.h"

namespace {

using namespace kelvane;
using namespace kelvane::testing;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// As a host's progress callback, called once a row.
constexpr auto kContinue = [](std::int32_t, std::int32_t) { return 0; };

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// The cases of bench_engine.
struct Case {
  const char* name;
  PixelFormatCode format;
  bool heavy;
  std::int32_t mode;
};
constexpr Case kCases[] = {
    {"argb_composite_heavy", format::kArgb8, true, 1},
    {"argb_composite_defaults", format::kArgb8, false, 1},
    {"argb_mask", format::kArgb8, true, 3},
    {"argb_tonal_range", format::kArgb8, true, 4},
    {"ARgb_float_heavy", format::kArgb32, true, 1},
    {"VUya_heavy", format::kVuya32, true, 1},
};

struct Render {
  Frame source;
  Frame destination;
  GradeSettings renderer = DefaultGrade();

  explicit Render(const Case& c)
      : source(MakeFrame(c.format, kWidth, kHeight, FramePattern::Smooth)), destination(source) {
    if (c.heavy) {
      ApplyHeavySettings(renderer);
    } else {
      ApplyDefaultKey(renderer);
    }
    renderer.SetOutputMode(c.mode);
  }

  // One frame, dithered alike every time, so that the builds can compare.
  bool Once() {
    platform::CrtSeed(2024);
    const CorrectResult result =
        CorrectImageOn(PipelinePath::Fast, renderer, source.Desc(), destination.Desc(), kContinue);
    if (!result.Finished()) {
      std::fprintf(stderr, "frame_timer: render ended early (outcome %d)\n",
                   static_cast<int>(result.end));
    }
    return result.Finished();
  }
};

int PrintFrames() {
  for (const Case& c : kCases) {
    Render render(c);
    if (!render.Once()) return 1;
    std::printf("%s on path %s: frame %016llx\n", c.name, cpu::Name(cpu::Active()),
                static_cast<unsigned long long>(Fnv1a(render.destination.bytes)));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--frames") == 0) return PrintFrames();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double secondsPerRound = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 0.5;
  Render render(kCases[0]);
  std::vector<double> rates;
  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < rounds; ++round) {
    int frames = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      if (!render.Once()) return 1;
      ++frames;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < secondsPerRound);
    rates.push_back(frames * double(kWidth) * kHeight / elapsed / 1e6);
  }
  std::sort(rates.begin(), rates.end());
  const std::size_t mid = rates.size() / 2;
  const double median = rates.size() % 2 ? rates[mid] : (rates[mid - 1] + rates[mid]) / 2;
  std::printf("%s on path %s: frame %016llx, best %.2f median %.2f MP/s over %d rounds\n",
              kCases[0].name, cpu::Name(cpu::Active()),
              static_cast<unsigned long long>(Fnv1a(render.destination.bytes)), rates.back(),
              median, rounds);
  return 0;
}

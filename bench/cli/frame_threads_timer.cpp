// One 1920x1080 8-bit frame of the demo grade (its levels dither) through the effect, the way
// `kelvane render` renders a still: on `threads` threads, in strips. Prints the frame's hash
// and the best and median time of `rounds` renders.
//   frame_threads_timer THREADS [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/effect_path.h"
#include "tools/demo_grade.h"
#include "tools/effect_session.h"
#include "tools/host_layout.h"
#include "tools/preset.h"
#include "tools/test_chart.h"

namespace {

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvane::cli;
  if (argc < 2) {
    std::fprintf(stderr, "usage: frame_threads_timer THREADS [ROUNDS]\n");
    return 2;
  }
  const int threads = std::atoi(argv[1]);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  EffectSession session(kelvane::host::DefaultEffectPath());
  for (const ParamSetting& setting : ParsePreset(kDemoGradeJson, "demo grade", session.Catalog()))
    session.Apply(setting);
  session.PinClock(kDemoClock);
  session.SetFrameThreads(threads);
  const HostPixels input = ToHostLayout(MakeTestChart(1920, 1080), SampleDepth::k8);
  std::vector<double> ms;
  std::uint64_t hash = 0;
  for (int r = 0; r < rounds; ++r) {
    HostPixels output;
    const auto start = std::chrono::steady_clock::now();
    session.Render(input, 1, RenderVia::Render, output);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    hash = Fnv1a(output.pixels);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("threads %d frame %016llx, best %.2f ms, median %.2f ms\n", threads,
              static_cast<unsigned long long>(hash), ms.front(), ms[ms.size() / 2]);
  return 0;
}

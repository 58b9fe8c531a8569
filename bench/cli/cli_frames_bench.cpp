// 100 frames of 1920x1080 through the effect on N threads, one render command per frame, as
// `kelvane render -j N` makes them, but with every frame already in memory and nothing
// written: what is left is the host simulator's and the effect's time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/effect_path.h"
#include "tools/demo_grade.h"
#include "tools/effect_session.h"
#include "tools/host_layout.h"
#include "tools/preset.h"
#include "tools/test_chart.h"

namespace kelvane::cli {
namespace {

constexpr int kFrames = 100;

void BM_FramesInMemory(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const auto depth = static_cast<SampleDepth>(state.range(1));
  EffectSession session(host::DefaultEffectPath());
  for (const ParamSetting& setting : ParsePreset(kDemoGradeJson, "demo grade", session.Catalog()))
    session.Apply(setting);
  const HostPixels input = ToHostLayout(MakeTestChart(1920, 1080), depth);
  for (auto _ : state) {
    std::atomic<int> next{0};
    auto work = [&] {
      for (int frame = next++; frame < kFrames; frame = next++) {
        HostPixels output;
        session.Render(input, frame, RenderVia::Render, output);
        benchmark::DoNotOptimize(output.pixels.data());
      }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
  }
  state.counters["fps"] = benchmark::Counter(kFrames * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

int AllCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

BENCHMARK(BM_FramesInMemory)
    ->ArgNames({"threads", "depth"})
    ->Args({1, 8})
    ->Args({AllCores(), 8})
    ->Args({AllCores(), 16})
    ->Args({AllCores(), 32})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelvane::cli

BENCHMARK_MAIN();

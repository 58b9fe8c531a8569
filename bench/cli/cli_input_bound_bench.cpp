// What a hostile input costs: a preset of N keyframes parsed and applied (the host's
// per-frame lookup included), and the "did you mean" suggester on a name of N bytes. Both
// should grow as N log N or better.
#include <benchmark/benchmark.h>

#include <string>

#include "host/effect_path.h"
#include "tools/effect_session.h"
#include "tools/name_suggest.h"
#include "tools/preset.h"

namespace kelvane::cli {
namespace {

std::string KeyframePreset(int keys) {
  std::string text = "{\"MasterHueAngle\": [";
  for (int k = 0; k < keys; ++k)
    text += (k ? ",[" : "[") + std::to_string(k) + "," + std::to_string(k % 360) + "]";
  return text + "]}";
}

void BM_KeyframePreset(benchmark::State& state) {
  EffectSession session(host::DefaultEffectPath());
  const std::string text = KeyframePreset(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const ParamSetting& setting : ParsePreset(text, "bench", session.Catalog()))
      session.Apply(setting);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeyframePreset)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SuggestForALongName(benchmark::State& state) {
  const std::string typed(static_cast<std::size_t>(state.range(0)), 'x');
  const std::vector<std::string> names = {"MasterSaturation", "ShadowBalanceAngle",
                                          "HighlightThreshold", "Output"};
  for (auto _ : state) benchmark::DoNotOptimize(DidYouMean(typed, names));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SuggestForALongName)->RangeMultiplier(16)->Range(16, 1 << 20)->Complexity();

}  // namespace
}  // namespace kelvane::cli

BENCHMARK_MAIN();

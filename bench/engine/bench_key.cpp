// Megapixels per second of the block key alone on the working pixels of the heavy benchmark
// frame (1920 x 1080), on the processor path KELVANE_CPU_PATH names.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/row_conversion.h"
#include "tests/engine/frames.h"
#include "tests/engine/key_block_table.h"
#include "tests/engine/pipeline_fixtures.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// The frame's luma and chroma planes, one row after another.
struct Planes {
  std::vector<float> y, u, v;
};

Planes WorkingPlanes(const Frame& frame) {
  Planes p;
  std::vector<float> row(static_cast<std::size_t>(kWidth) * 4);
  for (std::int32_t r = 0; r < kHeight; ++r) {
    const float* w =
        ConvertRowToWorking(frame.bytes.data() + static_cast<std::size_t>(r) * frame.rowBytes,
                            frame.rowBytes, row.data(), kWidth * 16, frame.format, kWidth);
    for (std::int32_t x = 0; x < kWidth; ++x) {
      p.v.push_back(w[4 * x]);
      p.u.push_back(w[4 * x + 1]);
      p.y.push_back(w[4 * x + 2]);
    }
  }
  return p;
}

// hueAll: without the hue window, the saturation and luma windows alone.
void KeyFrame(benchmark::State& state, bool hueAll) {
  const Planes planes =
      WorkingPlanes(MakeFrame(format::kArgb8, kWidth, kHeight, FramePattern::Smooth));
  GradeSettings settings = DefaultGrade();
  ApplyHeavySettings(settings);
  KeySettings key = settings.keySettings;
  key.hueAll = hueAll ? 1 : 0;
  const KeyBlockFn keyBlock = kKeyBlock[static_cast<int>(cpu::Active())];
  std::vector<float> y(kWidth), u(kWidth), v(kWidth), k(kWidth);
  for (auto _ : state) {
    // Row by row from copies in the cache, as the row kernel's blocks are.
    for (std::int32_t r = 0; r < kHeight; ++r) {
      const std::size_t at = static_cast<std::size_t>(r) * kWidth;
      std::memcpy(y.data(), &planes.y[at], kWidth * sizeof(float));
      std::memcpy(u.data(), &planes.u[at], kWidth * sizeof(float));
      std::memcpy(v.data(), &planes.v[at], kWidth * sizeof(float));
      keyBlock(key, y.data(), u.data(), v.data(), k.data(), kWidth);
      benchmark::DoNotOptimize(k.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(cpu::Name(cpu::Active()));
}
BENCHMARK_CAPTURE(KeyFrame, heavy, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeyFrame, heavy_hue_all, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane

BENCHMARK_MAIN();

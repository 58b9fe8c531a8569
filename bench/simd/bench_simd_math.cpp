// Time per element of the correctly rounded atan2f / powf, scalar and as rows for each
// instruction set, on a 1920-element row of the values the correction gives them (items per
// second = elements; for the blocks, the wanted elements).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/crmath/crmath.h"
#include "tests/simd/chroma_pairs.h"
#include "tests/simd/math_rows_table.h"

namespace {

using kelvane::simd::testing::ChromaHuePair;
using kelvane::simd::testing::SplitMix64;

constexpr int kWidth = 1920;

struct HueRow {
  std::vector<float> y, x, out;
  HueRow() : y(kWidth), x(kWidth), out(kWidth) {
    SplitMix64 rng{1};
    for (int i = 0; i < kWidth; ++i) {
      const auto pair =
          ChromaHuePair(static_cast<int>(rng.Next() % 256), static_cast<int>(rng.Next() % 256),
                        static_cast<int>(rng.Next() % 256));
      y[i] = pair.y;
      x[i] = pair.x;
    }
  }
};

struct LevelRow {
  std::vector<float> base, out;
  LevelRow() : base(kWidth), out(kWidth) {
    SplitMix64 rng{2};
    for (float& b : base) b = rng.Uniform(0.0f, 1.0f);
  }
};

constexpr float kExponent = 1.0f / 1.8f;

using CpuPath = kelvane::cpu::Path;

// The scalar correctly rounded function, one call per element.
void Atan2fScalar(benchmark::State& state) {
  HueRow row;
  for (auto _ : state) {
    for (int i = 0; i < kWidth; ++i) row.out[i] = kelvane::crmath::Atan2f(row.y[i], row.x[i]);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void Atan2fRow(benchmark::State& state, CpuPath isa) {
  if (!kelvane::cpu::Supported(isa)) {
    state.SkipWithError("processor lacks this instruction set");
    return;
  }
  HueRow row;
  const auto& rows = kelvane::testing::MathRowsFor(isa);
  for (auto _ : state) {
    rows.atan2f(row.y.data(), row.x.data(), row.out.data(), kWidth);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void PowfScalar(benchmark::State& state) {
  LevelRow row;
  for (auto _ : state) {
    for (int i = 0; i < kWidth; ++i) row.out[i] = kelvane::crmath::Powf(row.base[i], kExponent);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void PowfRow(benchmark::State& state, CpuPath isa) {
  if (!kelvane::cpu::Supported(isa)) {
    state.SkipWithError("processor lacks this instruction set");
    return;
  }
  LevelRow row;
  const auto& rows = kelvane::testing::MathRowsFor(isa);
  for (auto _ : state) {
    rows.powf(row.base.data(), kExponent, row.out.data(), kWidth);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

// The engine's use: 64-element blocks, one call per band group with the lanes its blend reads
// (every lane for the master group, the zones' lanes for the others) on a smooth row of levels,
// so that most 16-lane chunks are wholly wanted or wholly not.
constexpr int kBlock = 64;

// prepared: the exponent prepared once (as the engine does per row) instead of per call.
void PowfBlocksOf(benchmark::State& state, CpuPath isa, bool prepared) {
  if (!kelvane::cpu::Supported(isa)) {
    state.SkipWithError("processor lacks this instruction set");
    return;
  }
  LevelRow row;
  SplitMix64 rng{3};
  for (int i = 0; i < kWidth; ++i) {
    const float ramp = static_cast<float>(i % 480) / 480.0f;
    row.base[i] = ramp * 0.9f + rng.Uniform(0.0f, 0.1f);
  }
  constexpr int kGroups = 4;
  auto wanted = std::make_unique<bool[]>(kGroups * kWidth);
  int count = 0;
  for (int i = 0; i < kWidth; ++i) {
    const float b = row.base[i];
    const bool shadow = (b < 0.3f);
    const bool midtone = (b > 0.25f) && (b < 0.75f);
    const bool highlight = (b > 0.7f);
    const bool in[kGroups] = {true, shadow, midtone, highlight};
    for (int g = 0; g < kGroups; ++g) {
      wanted[g * kWidth + i] = in[g];
      count += in[g];
    }
  }
  const auto& rows = kelvane::testing::MathRowsFor(isa);
  kelvane::simd::PowfPrepared power;
  rows.preparePowf(kExponent, power);
  for (auto _ : state) {
    for (int i = 0; i < kWidth; i += kBlock)
      for (int g = 0; g < kGroups; ++g) {
        const bool* w = wanted.get() + g * kWidth + i;
        if (prepared) {
          rows.powfPrepared(power, row.base.data() + i, w, row.out.data() + i, kBlock);
        } else {
          rows.powfWhere(row.base.data() + i, kExponent, w, row.out.data() + i, kBlock);
        }
      }
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void PowfBlocks(benchmark::State& state, CpuPath isa) { PowfBlocksOf(state, isa, false); }
void PowfPreparedBlocks(benchmark::State& state, CpuPath isa) { PowfBlocksOf(state, isa, true); }

BENCHMARK(Atan2fScalar);
BENCHMARK_CAPTURE(Atan2fRow, baseline, CpuPath::Baseline);
BENCHMARK_CAPTURE(Atan2fRow, avx2, CpuPath::Avx2);
BENCHMARK_CAPTURE(Atan2fRow, avx512, CpuPath::Avx512);
BENCHMARK(PowfScalar);
BENCHMARK_CAPTURE(PowfRow, baseline, CpuPath::Baseline);
BENCHMARK_CAPTURE(PowfRow, avx2, CpuPath::Avx2);
BENCHMARK_CAPTURE(PowfRow, avx512, CpuPath::Avx512);
BENCHMARK_CAPTURE(PowfBlocks, baseline, CpuPath::Baseline);
BENCHMARK_CAPTURE(PowfBlocks, avx2, CpuPath::Avx2);
BENCHMARK_CAPTURE(PowfBlocks, avx512, CpuPath::Avx512);
BENCHMARK_CAPTURE(PowfPreparedBlocks, baseline, CpuPath::Baseline);
BENCHMARK_CAPTURE(PowfPreparedBlocks, avx2, CpuPath::Avx2);
BENCHMARK_CAPTURE(PowfPreparedBlocks, avx512, CpuPath::Avx512);

}  // namespace

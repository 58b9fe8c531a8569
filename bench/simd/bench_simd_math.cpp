// Time per element of the correctly rounded atan2f / powf, scalar and as rows for each
// instruction set, on a 1920-element row of the values the correction gives them (items per
// second = elements).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/crmath/crmath.h"
#include "engine/simd/simd_math.h"
#include "tests/simd/chroma_pairs.h"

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

using kelvane::simd::MathIsa;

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

void Atan2fRow(benchmark::State& state, MathIsa isa) {
  if (!kelvane::simd::MathIsaSupported(isa)) {
    state.SkipWithError("processor lacks this instruction set");
    return;
  }
  HueRow row;
  const auto& rows = kelvane::simd::MathRowsFor(isa);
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

void PowfRow(benchmark::State& state, MathIsa isa) {
  if (!kelvane::simd::MathIsaSupported(isa)) {
    state.SkipWithError("processor lacks this instruction set");
    return;
  }
  LevelRow row;
  const auto& rows = kelvane::simd::MathRowsFor(isa);
  for (auto _ : state) {
    rows.powf(row.base.data(), kExponent, row.out.data(), kWidth);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

BENCHMARK(Atan2fScalar);
BENCHMARK_CAPTURE(Atan2fRow, baseline, MathIsa::Baseline);
BENCHMARK_CAPTURE(Atan2fRow, avx2, MathIsa::Avx2Fma);
BENCHMARK_CAPTURE(Atan2fRow, avx512, MathIsa::Avx512);
BENCHMARK(PowfScalar);
BENCHMARK_CAPTURE(PowfRow, baseline, MathIsa::Baseline);
BENCHMARK_CAPTURE(PowfRow, avx2, MathIsa::Avx2Fma);
BENCHMARK_CAPTURE(PowfRow, avx512, MathIsa::Avx512);

}  // namespace

// Time per element of the C run-time's atan2f / powf against the row functions, on a
// 1920-element row of the values the correction gives them (items per second = elements).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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
      const auto pair = ChromaHuePair(static_cast<int>(rng.Next() % 256),
                                      static_cast<int>(rng.Next() % 256),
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

void Atan2fScalar(benchmark::State& state) {
  HueRow row;
  for (auto _ : state) {
    for (int i = 0; i < kWidth; ++i) row.out[i] = atan2f(row.y[i], row.x[i]);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void Atan2fRow(benchmark::State& state) {
  HueRow row;
  for (auto _ : state) {
    kelvane::simd::Atan2fRow(row.y.data(), row.x.data(), row.out.data(), kWidth);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
  state.SetLabel(kelvane::simd::SimdMathAvailable() ? "vector" : "scalar");
}

void PowfScalar(benchmark::State& state) {
  LevelRow row;
  for (auto _ : state) {
    for (int i = 0; i < kWidth; ++i) row.out[i] = powf(row.base[i], kExponent);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void PowfRow(benchmark::State& state) {
  LevelRow row;
  for (auto _ : state) {
    kelvane::simd::PowfRow(row.base.data(), kExponent, row.out.data(), kWidth);
    benchmark::DoNotOptimize(row.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
  state.SetLabel(kelvane::simd::SimdMathAvailable() ? "vector" : "scalar");
}

BENCHMARK(Atan2fScalar);
BENCHMARK(Atan2fRow);
BENCHMARK(PowfScalar);
BENCHMARK(PowfRow);

}  // namespace

// Megapixels per second (items per second = pixels) of CorrectImage on a 1920 x 1080 frame, on
// the processor path the environment variable KELVANE_CPU_PATH names (default: the widest).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/correct_image_paths.h"
#include "tests/engine/frames.h"
#include "tests/engine/pipeline_fixtures.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

enum class Settings { Heavy, Defaults, NarrowKey };

void RenderSource(benchmark::State& state, PipelinePath path, const Frame& source,
                  Settings settings, std::int32_t mode) {
  Frame destination = source;
  GradeSettings grade = DefaultGrade();
  if (settings == Settings::Heavy) {
    ApplyHeavySettings(grade);
  } else if (settings == Settings::NarrowKey) {
    ApplyNarrowKey(grade);
  } else {
    ApplyDefaultKey(grade);
  }
  grade.SetOutputMode(mode);
  // As a host's progress callback, called once a row.
  const auto progress = [](std::int32_t, std::int32_t) { return 0; };
  for (auto _ : state) {
    const CorrectResult result =
        CorrectImageOn(path, grade, source.Desc(), destination.Desc(), progress);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(cpu::Name(cpu::Active()));  // KELVANE_CPU_PATH picks a narrower path
}

void RenderFrame(benchmark::State& state, PipelinePath path, PixelFormatCode code,
                 Settings settings, std::int32_t mode) {
  RenderSource(state, path, MakeFrame(code, kWidth, kHeight, FramePattern::Smooth), settings, mode);
}

// Every pixel another colour: no colour repeats, the worst case of the key cache.
void RenderNoise(benchmark::State& state) {
  RenderSource(state, PipelinePath::Fast,
               MakeFrame(format::kArgb8, kWidth, kHeight, FramePattern::Hashed), Settings::Heavy,
               1);
}

// A narrow key, as a secondary correction is used: most blocks are keyed 0 throughout.
void RenderNarrowKey(benchmark::State& state) {
  RenderSource(state, PipelinePath::Fast,
               MakeFrame(format::kArgb8, kWidth, kHeight, FramePattern::Smooth),
               Settings::NarrowKey, 1);
}

// The 1920 x 1080 "argb" frame in the raw file KELVANE_BENCH_FRAME names (a photograph, say:
// ffmpeg -i photo.jpg -vf scale=1920:1080 -pix_fmt argb -f rawvideo photo.argb).
void RenderFile(benchmark::State& state) {
  Frame source{format::kArgb8, kWidth, kHeight, kWidth * 4, {}};
  source.bytes.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::FILE* file = std::fopen(std::getenv("KELVANE_BENCH_FRAME"), "rb");
  const bool read =
      file != nullptr && std::fread(source.bytes.data(), source.bytes.size(), 1, file) == 1;
  if (file != nullptr) std::fclose(file);
  if (!read) {
    state.SkipWithError("KELVANE_BENCH_FRAME is no raw 1920x1080 argb frame");
    return;
  }
  RenderSource(state, PipelinePath::Fast, source, Settings::Heavy, 1);
}

constexpr PipelinePath kFast = PipelinePath::Fast;
constexpr PipelinePath kReference = PipelinePath::Reference;

BENCHMARK_CAPTURE(RenderFrame, argb_composite_heavy, kFast, format::kArgb8, Settings::Heavy, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderFrame, argb_composite_defaults, kFast, format::kArgb8, Settings::Defaults,
                  1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderFrame, argb_mask, kFast, format::kArgb8, Settings::Heavy, 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderFrame, argb_tonal_range, kFast, format::kArgb8, Settings::Heavy, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderFrame, ARgb_float_heavy, kFast, format::kArgb32, Settings::Heavy, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderFrame, VUya_heavy, kFast, format::kVuya32, Settings::Heavy, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RenderNarrowKey)
    ->Name("RenderFrame/argb_composite_narrow_key")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RenderNoise)
    ->Name("RenderFrame/argb_composite_heavy_noise")
    ->Unit(benchmark::kMillisecond);
const auto* const kFileCase =
    std::getenv("KELVANE_BENCH_FRAME") == nullptr
        ? nullptr
        : benchmark::RegisterBenchmark("RenderFrame/argb_composite_heavy_file", RenderFile)
              -> Unit(benchmark::kMillisecond);
// One renderer and frame per thread, as concurrent renders of the host are.
BENCHMARK_CAPTURE(RenderFrame, argb_composite_heavy_threads, kFast, format::kArgb8, Settings::Heavy,
                  1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(7)
    ->Threads(8);
BENCHMARK_CAPTURE(RenderFrame, reference_argb_composite_heavy, kReference, format::kArgb8,
                  Settings::Heavy, 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane

BENCHMARK_MAIN();

// Whole 1920 x 1080 frames through the host simulator at each depth, all bands and levels
// active, against the engine's CorrectImage alone on the same frame and settings. The
// driver's own cost (parameter reads, copies, rescales) is the difference of the two.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/image_desc.h"
#include "host/render_api.h"
#include "platform/pixel_format.h"
#include "render/configure_renderer.h"
#include "render/depth_rescale.h"
#include "render/kelvane_renderer.h"
#include "tests/e2e/render_frames.h"

namespace kelvane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A started simulator with every band active, shared by all benchmarks.
struct Host {
  Host() {
    simulator.Start();
    testing::SetBandsActive(simulator.Params(), true);
  }
  host::HostSimulator simulator;
  host::RenderServices services{simulator};
};

Host& TheHost() {
  static Host host;
  return host;
}

// Commands only: the simulator's own filling and reading of the worlds is not timed.
void WholeFrame(benchmark::State& state, int depth, host::RenderPath path) {
  Host& h = TheHost();
  const host::FrameImage input = testing::Chart(kWidth, kHeight, depth);
  host::RenderOptions options;
  options.path = path;
  for (auto _ : state) {
    const host::RenderOutcome outcome = h.services.Render(input, options);
    if (outcome.status != 0) state.SkipWithError("render failed");
    state.SetIterationTime(outcome.commandSeconds);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

PixelFormatCode RendererFormat(int depth) {
  return depth == 8 ? format::kArgb8 : depth == 16 ? format::kArgb16 : format::kArgb32;
}

// The renderer on the frame as the driver hands it over: 16-bit channels already in the
// renderer's 0..65535, every setting read from the same simulator.
void EngineOnly(benchmark::State& state, int depth) {
  Host& h = TheHost();
  host::FrameImage source = testing::Chart(kWidth, kHeight, depth);
  if (depth == 16) {
    RescaleHostToRenderer16(source.pixels.data(), static_cast<std::int32_t>(source.RowBytes()),
                            kWidth, kHeight);
  }
  host::FrameImage destination = host::FrameImage::Blank(kWidth, kHeight, depth);
  const auto call = h.simulator.NewCall();
  const auto rowBytes = static_cast<std::int32_t>(source.RowBytes());
  const PixelFormatCode code = RendererFormat(depth);
  const ImageDesc from{rowBytes, kWidth, kHeight, source.pixels.data(), code};
  const ImageDesc to{rowBytes, kWidth, kHeight, destination.pixels.data(), code};
  for (auto _ : state) {
    KelvaneFilterRenderer renderer(&call->in);
    ConfigureRenderer(&call->in, renderer);
    renderer.Render(from, to);
    call->progressLog.clear();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The driver's work apart from the renderer, phase by phase, so that it can be told from the
// engine's time on a loaded machine too.

// A one-pixel frame: the depth query, the 65 parameter reads, the renderer's construction
// and configuration, the temporary images' bookkeeping; no pixel work to speak of.
void PerFrameFixedCost(benchmark::State& state, int depth) {
  Host& h = TheHost();
  const host::FrameImage input = testing::Chart(1, 1, depth);
  for (auto _ : state) {
    const host::RenderOutcome outcome = h.services.Render(input);
    state.SetIterationTime(outcome.commandSeconds);
  }
}

// What scales with the frame, on the driver's side: at 16 bits the input's copy and both
// rescales, at 32 bits the copies in and out of the temporary images.
void PerPixelDriverCost(benchmark::State& state, int depth) {
  host::WorldRegistry worlds;
  host::HostWorld input(kWidth, kHeight, depth);
  host::HostWorld output(kWidth, kHeight, depth);
  worlds.Register(*input.Record(), depth);
  worlds.Register(*output.Record(), depth);
  const PixelFormatCode worldFormat = host::WorldFormatForDepth(depth);
  EffectWorld inputCopy{}, outputCopy{};
  worlds.Create(kWidth, kHeight, worldFormat, &inputCopy);
  worlds.Create(kWidth, kHeight, worldFormat, &outputCopy);
  const HostRect whole{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    host::CopyWorld(worlds, input.Record(), &inputCopy, &whole, nullptr);
    if (depth == 16) {
      RescaleHostToRenderer16(inputCopy.data, inputCopy.rowBytes, kWidth, kHeight);
      RescaleRendererToHost16(output.Record()->data, output.RowBytes(), kWidth, kHeight);
    } else {
      host::CopyWorld(worlds, &outputCopy, output.Record(), nullptr, &whole);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The host's side: making (cleared, as the driver asks) and disposing the temporary images,
// one at 16 bits and two at 32.
void TemporaryWorlds(benchmark::State& state, int depth) {
  host::WorldRegistry worlds;
  const PixelFormatCode worldFormat = host::WorldFormatForDepth(depth);
  for (auto _ : state) {
    EffectWorld inputCopy{}, outputCopy{};
    worlds.Create(kWidth, kHeight, worldFormat, &inputCopy);
    if (depth == 32) worlds.Create(kWidth, kHeight, worldFormat, &outputCopy);
    worlds.Dispose(&inputCopy);
    if (depth == 32) worlds.Dispose(&outputCopy);
    benchmark::ClobberMemory();
  }
}

using host::RenderPath;

constexpr auto kMs = benchmark::kMillisecond;
constexpr auto kUs = benchmark::kMicrosecond;

BENCHMARK_CAPTURE(PerFrameFixedCost, fixed_8bit, 8)->UseManualTime()->Unit(kUs);
BENCHMARK_CAPTURE(PerFrameFixedCost, fixed_16bit, 16)->UseManualTime()->Unit(kUs);
BENCHMARK_CAPTURE(PerFrameFixedCost, fixed_32bit, 32)->UseManualTime()->Unit(kUs);
BENCHMARK_CAPTURE(PerPixelDriverCost, pixels_16bit, 16)->Unit(kMs);
BENCHMARK_CAPTURE(PerPixelDriverCost, pixels_32bit, 32)->Unit(kMs);
BENCHMARK_CAPTURE(TemporaryWorlds, host_worlds_16bit, 16)->Unit(kMs);
BENCHMARK_CAPTURE(TemporaryWorlds, host_worlds_32bit, 32)->Unit(kMs);
BENCHMARK_CAPTURE(WholeFrame, render_8bit, 8, RenderPath::Render)->UseManualTime()->Unit(kMs);
BENCHMARK_CAPTURE(EngineOnly, engine_8bit, 8)->Unit(kMs);
BENCHMARK_CAPTURE(WholeFrame, render_16bit, 16, RenderPath::Render)->UseManualTime()->Unit(kMs);
BENCHMARK_CAPTURE(EngineOnly, engine_16bit, 16)->Unit(kMs);
BENCHMARK_CAPTURE(WholeFrame, render_32bit, 32, RenderPath::Render)->UseManualTime()->Unit(kMs);
BENCHMARK_CAPTURE(EngineOnly, engine_32bit, 32)->Unit(kMs);
BENCHMARK_CAPTURE(WholeFrame, checkout_32bit, 32, RenderPath::PreRenderThenCheckout)
    ->UseManualTime()
    ->Unit(kMs);

}  // namespace
}  // namespace kelvane

BENCHMARK_MAIN();

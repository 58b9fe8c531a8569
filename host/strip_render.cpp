#include "host/strip_render.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "host/effect_clock.h"
#include "platform/lcg_jump.h"

namespace kelvane::host {

std::uint32_t FrameDitherSeed() { return static_cast<std::uint32_t>(EffectClockNow()); }

std::uint32_t RowDitherSeed(std::uint32_t frameSeed, int frameWidth, int row) {
  return platform::LcgJump(frameSeed, static_cast<std::uint64_t>(std::max(frameWidth, 0)) *
                                          static_cast<std::uint64_t>(std::max(row, 0)));
}

RenderOutcome RenderInStrips(RenderServices& services, const FrameRowsIo& io,
                             const RenderOptions& options, const StripLayout& layout) {
  const int rows = std::max(layout.rowsPerStrip, 1);
  const int strips = io.height <= 0 ? 1 : (io.height + rows - 1) / rows;
  std::vector<RenderOutcome> outcomes(static_cast<std::size_t>(strips));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  if (const EffectLibrary* library = services.Simulator().Library()) RouteEffectClock(*library);

  auto work = [&] {
    for (int s = next++; s < strips && !failed.load(); s = next++) {
      const int y0 = s * rows;
      WorldIo strip;
      strip.width = io.width;
      strip.height = std::min(rows, std::max(io.height - y0, 0));
      strip.depth = io.depth;
      if (io.fill) strip.fill = [&io, y0](HostWorld& world) { io.fill(world, y0); };
      if (io.take) strip.take = [&io, y0](const HostWorld& world) { io.take(world, y0); };
      const ThreadEffectClock clock(
          RowDitherSeed(layout.frameSeed, layout.frameWidth, layout.firstRow + y0));
      RenderOutcome& outcome = outcomes[static_cast<std::size_t>(s)];
      outcome = services.Render(strip, options);
      if (outcome.status != 0) failed = true;
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < std::min(layout.threads, strips); ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer share the strips
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();

  RenderOutcome all;
  for (RenderOutcome& o : outcomes) {
    all.paramCheckouts.insert(all.paramCheckouts.end(), o.paramCheckouts.begin(),
                              o.paramCheckouts.end());
    all.progress.insert(all.progress.end(), o.progress.begin(), o.progress.end());
    all.layerCheckouts.insert(all.layerCheckouts.end(), o.layerCheckouts.begin(),
                              o.layerCheckouts.end());
    all.openParamCheckouts += o.openParamCheckouts;
    all.commandSeconds += o.commandSeconds;
    if (all.status == 0 && o.status != 0) {
      all.status = o.status;
      all.message = o.message;
      all.messageShown = o.messageShown;
    }
  }
  return all;
}

RenderOutcome RenderInStrips(RenderServices& services, const FrameImage& input,
                             const RenderOptions& options, StripLayout layout) {
  FrameImage rendered = FrameImage::Blank(input.width, input.height, input.depth);
  FrameRowsIo io;
  io.width = input.width;
  io.height = input.height;
  io.depth = input.depth;
  io.fill = [&input](HostWorld& world, int y0) {
    for (int y = 0; y < world.Height(); ++y)
      std::memcpy(world.Row(y), input.Row(y0 + y), input.RowBytes());
  };
  io.take = [&rendered](const HostWorld& world, int y0) {
    for (int y = 0; y < world.Height(); ++y)
      std::memcpy(rendered.Row(y0 + y), world.Row(y), rendered.RowBytes());
  };
  if (layout.frameWidth == 0) layout.frameWidth = input.width;
  RenderOutcome outcome = RenderInStrips(services, io, options, layout);
  outcome.output = std::move(rendered);
  return outcome;
}

}  // namespace kelvane::host

// A preview render and the pictures the page and the scopes are sent.
#include <chrono>
#include <cstring>

#include "tools/serve/panel_session.h"
#include "tools/serve/preview_image.h"
#include "tools/serve/shown_frame.h"

namespace kelvane::cli::serve {

Preview FittedPreview(Preview preview, const PreviewRequest& request) {
  const int factor = FitFactor(preview.width, preview.height, request.fitWidth, request.fitHeight);
  if (factor <= 1 || preview.width < factor || preview.height < factor) return preview;
  preview.rgba = std::make_shared<const std::vector<std::uint8_t>>(
      ShrunkRgba(*preview.rgba, preview.width, preview.height, factor));
  preview.width /= factor;
  preview.height /= factor;
  return preview;
}

std::optional<PanelSession::ShownRender> PanelSession::RenderShown(const FrameInput& input,
                                                                   const PreviewRequest& request,
                                                                   std::uint64_t version) {
  const HostPixels& source = request.proxy ? input.proxy : input.full;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsedMs = [&start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  if (source.depth != 8 || !inputs_.ShowsValuesAsTheyAre()) {
    HostPixels output;
    if (!effect_.Render(source, request.frame, RenderVia::Render, output)) return std::nullopt;
    const double ms = elapsedMs();
    Preview whole{request.frame,
                  request.proxy,
                  output.width,
                  output.height,
                  std::make_shared<const std::vector<std::uint8_t>>(inputs_.Shown(output, input)),
                  version,
                  ms};
    Preview fitted = FittedPreview(whole, request);
    return ShownRender{std::move(whole), std::move(fitted)};
  }
  // The host's bytes are what the page shows: each strip turns into the page's pictures on
  // the thread that rendered it, while it is still in the cache.
  ShownFrame shown(
      source.width, source.height,
      FitFactor(source.width, source.height, request.fitWidth, request.fitHeight), pictures_);
  host::FrameRowsIo io;
  io.width = source.width;
  io.height = source.height;
  io.depth = source.depth;
  io.fill = [&source](host::HostWorld& world, int y0) {
    for (int y = 0; y < world.Height(); ++y)
      std::memcpy(world.Row(y), source.Row(y0 + y), source.RowBytes());
  };
  io.take = [&shown](const host::HostWorld& world, int y0) { shown.Take(world, y0); };
  if (!effect_.Render(io, request.frame, RenderVia::Render, source.height)) return std::nullopt;
  shown.Finish();
  const double ms = elapsedMs();
  return ShownRender{
      Preview{request.frame, request.proxy, shown.Width(), shown.Height(), shown.Frame(), version,
              ms},
      Preview{request.frame, request.proxy, shown.FitWidth(), shown.FitHeight(), shown.Fitted(),
              version, ms}};
}

}  // namespace kelvane::cli::serve

// A preview render and the pictures the page and the scopes are sent.
#include <chrono>
#include <cstring>
#include <system_error>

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
                  std::make_shared<const std::vector<std::uint8_t>>(
                      inputs_.Shown(output, input, request.through)),
                  version,
                  ms};
    Preview fitted = FittedPreview(whole, request);
    return ShownRender{std::move(whole), std::move(fitted)};
  }
  // The host's bytes are what the page shows: each strip turns into the page's pictures on
  // the thread that rendered it, while it is still in the cache.
  ShownFrame shown(source.width, source.height,
                   FitFactor(source.width, source.height, request.fitWidth, request.fitHeight),
                   pictures_);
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
  return ShownRender{Preview{request.frame, request.proxy, shown.Width(), shown.Height(),
                             shown.Frame(), version, ms},
                     Preview{request.frame, request.proxy, shown.FitWidth(), shown.FitHeight(),
                             shown.Fitted(), version, ms}};
}

PanelSession::~PanelSession() {
  {
    std::lock_guard lock(aheadMutex_);
    aheadStopping_ = true;
  }
  aheadWake_.notify_all();
  if (aheadThread_.joinable()) aheadThread_.join();
}

std::optional<Preview> PanelSession::RenderGraded(const FrameInput& input,
                                                  const PreviewRequest& request, bool ahead) {
  // Both at once: the LUT bake and the stored versions' renders take the edit lock first.
  std::unique_lock lock(renderMutex_, std::defer_lock);
  std::unique_lock edit(editMutex_, std::defer_lock);
  std::lock(lock, edit);
  if (request.version != version_.load()) return std::nullopt;
  // The page's request came first: it has been answered already.
  if (ahead && lastRendered_ == request) return std::nullopt;
  if (!ahead && ahead_) {
    std::optional<Preview> taken = std::move(ahead_);
    const bool answers = aheadOf_ == request;
    ahead_.reset();
    aheadOf_.reset();
    if (answers) return taken;
  }
  // The view is shown, not graded: it goes to the host for this render only (the next edit
  // puts the grade's own values back, and its version makes this render stale).
  ApplyView(request);
  edit.unlock();
  effect_.ClearStop();
  rendering_ = true;
  std::optional<ShownRender> rendered;
  try {
    rendered = RenderShown(input, request, request.version);
  } catch (...) {
    rendering_ = false;
    throw;
  }
  rendering_ = false;
  if (!rendered || request.version != version_.load()) return std::nullopt;
  {
    std::lock_guard shownLock(shownMutex_);
    shown_ = rendered->whole;
  }
  lastRendered_ = request;
  if (ahead) {
    ahead_ = rendered->fitted;
    aheadOf_ = request;
  }
  return std::move(rendered->fitted);
}

void PanelSession::NoteShown(const PreviewRequest& request) {
  if (request.proxy) return;
  std::lock_guard lock(aheadMutex_);
  lastFull_ = request;
}

void PanelSession::RenderAhead(std::uint64_t version, int frame) {
  std::lock_guard lock(aheadMutex_);
  if (!lastFull_ || lastFull_->before || lastFull_->frame != frame) return;
  aheadWanted_ = *lastFull_;
  aheadWanted_->version = version;
  if (!aheadThread_.joinable()) {
    try {
      aheadThread_ = std::thread([this] { AheadLoop(); });
    } catch (const std::system_error&) {
      aheadWanted_.reset();  // no thread to be had: the page's request renders it
      return;
    }
  }
  aheadWake_.notify_one();
}

void PanelSession::AheadLoop() {
  for (;;) {
    PreviewRequest request;
    {
      std::unique_lock lock(aheadMutex_);
      aheadWake_.wait(lock, [this] { return aheadStopping_ || aheadWanted_.has_value(); });
      if (aheadStopping_) return;
      request = *aheadWanted_;
      aheadWanted_.reset();
    }
    try {
      RenderGraded(*inputs_.At(request.frame), request, true);
    } catch (const std::exception&) {
      // The page's own request for this preview renders it again and reports what failed.
    }
  }
}

}  // namespace kelvane::cli::serve

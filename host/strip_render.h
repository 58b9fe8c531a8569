// One frame rendered as strips of rows on several threads at once, a render command per strip,
// as a host renders tiles. The effect seeds its dither generator from the clock at each
// command and draws one number per corrected pixel in row order, so each strip's command is
// shown the clock that starts the generator where a whole-frame render reaches the strip's
// first row: the frame's bytes do not depend on how it is cut.
#pragma once

#include <cstdint>
#include <functional>

#include "host/render_api.h"

namespace kelvane::host {

// A frame's rows in and out of the host's worlds: `fill` writes rows y0... of the frame into
// the (zeroed) input world of a strip, `take` reads a strip's output world back as rows y0...
struct FrameRowsIo {
  int width = 0;
  int height = 0;
  int depth = 8;
  std::function<void(HostWorld&, int y0)> fill;
  std::function<void(const HostWorld&, int y0)> take;
};

struct StripLayout {
  int rowsPerStrip = 1;  // the last strip may be shorter
  int threads = 1;       // strips in flight at once
  // The rows io describes are rows firstRow... of a frame this wide, whose whole render
  // seeds its generator with frameSeed (FrameDitherSeed).
  int frameWidth = 0;
  int firstRow = 0;
  std::uint32_t frameSeed = 0;
};

// The seed a whole-frame render started now would take: the effect's clock, narrowed as the
// effect narrows it.
std::uint32_t FrameDitherSeed();

// The generator state a render of the frame has when it reaches `row`, from `frameSeed`.
std::uint32_t RowDitherSeed(std::uint32_t frameSeed, int frameWidth, int row);

// Renders io's rows strip by strip (io.fill and io.take are called once per strip, from
// several threads, never two for the same rows). The outcome
// gathers every strip's; its status is the first failing strip's, in row order, and strips
// not yet begun are skipped after a failure. The frame must render with the split view off:
// the effect lays a split out on the rows each command sees.
RenderOutcome RenderInStrips(RenderServices& services, const FrameRowsIo& io,
                             const RenderOptions& options, const StripLayout& layout);

// The same for a whole frame image (layout.frameWidth 0: the image's width); the outcome's
// output is the rendered frame.
RenderOutcome RenderInStrips(RenderServices& services, const FrameImage& input,
                             const RenderOptions& options, StripLayout layout);

}  // namespace kelvane::host

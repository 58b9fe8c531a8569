// One frame's strips rendered by whichever threads of a strip pool are free, each strip's
// command seeded where a whole-frame render reaches its first row: the bytes are those of one
// render of the frame, whoever renders which strip.
#pragma once

#include "host/render_api.h"
#include "host/strip_render.h"
#include "tools/strip_pool.h"

namespace kelvane::cli {

// Renders io's rows in strips of layout.rowsPerStrip (layout.threads is the pool's). The
// outcome is the first failing strip's, in row order, else a success; strips not yet begun
// are skipped after a failure. Rethrows what a strip's render threw.
host::RenderOutcome RenderInPool(host::RenderServices& services, const host::FrameRowsIo& io,
                                 const host::RenderOptions& options,
                                 const host::StripLayout& layout, StripPool& pool);

}  // namespace kelvane::cli

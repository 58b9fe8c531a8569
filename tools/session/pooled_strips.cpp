/*
 * Cuts one frame into strips of rows and renders each as a small frame of its own on a pool's
 * threads. A strip writes only its own slots in the shared vectors, so they need no lock, and an
 * atomic flag makes strips not yet begun give up after a failure.
 */
#include "tools/pooled_strips.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace kelvane::cli {

host::RenderOutcome RenderInPool(host::RenderServices& services, const host::FrameRowsIo& io,
                                 const host::RenderOptions& options,
                                 const host::StripLayout& layout, StripPool& pool) {
  const int rows = std::max(layout.rowsPerStrip, 1);
  // Rounds up: 1080 rows in strips of 256 make (1080 + 255) / 256 = 5 strips, the last of 1080 -
  // 1024 = 56 rows.
  const int strips = (std::max(io.height, 1) + rows - 1) / rows;
  std::vector<host::RenderOutcome> outcomes(static_cast<std::size_t>(strips));
  // Not vector<bool>, whose packed flags would race when threads set neighbouring ones.
  std::vector<char> begun(static_cast<std::size_t>(strips), 0);
  std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(strips));
  std::atomic<bool> failed{false};
  pool.Run(strips, [&](int s) {
    const auto at = static_cast<std::size_t>(s);
    if (failed.load()) return;
    begun[at] = 1;
    try {
      const int y0 = s * rows;
      host::FrameRowsIo part;
      part.width = io.width;
      part.height = std::min(rows, io.height - y0);
      part.depth = io.depth;
      // The strip counts its rows from 0, so y0 is added back to reach the frame's.
      if (io.fill) part.fill = [&io, y0](host::HostWorld& world, int y) { io.fill(world, y0 + y); };
      if (io.take)
        part.take = [&io, y0](const host::HostWorld& world, int y) { io.take(world, y0 + y); };
      host::StripLayout one = layout;
      one.rowsPerStrip = part.height;
      one.threads = 1;
      one.firstRow = layout.firstRow + y0;
      outcomes[at] = host::RenderInStrips(services, part, options, one);
      if (outcomes[at].status != 0) failed = true;
    } catch (...) {
      thrown[at] = std::current_exception();
      failed = true;
    }
  });
  for (std::size_t s = 0; s < outcomes.size(); ++s) {
    if (thrown[s]) std::rethrow_exception(thrown[s]);
    // A skipped strip's outcome was never filled in, so it is not consulted.
    if (begun[s] && outcomes[s].status != 0) return std::move(outcomes[s]);
  }
  return {};
}

}  // namespace kelvane::cli

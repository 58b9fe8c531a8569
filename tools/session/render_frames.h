// Renders a list of frames from files to files on several threads, a frame per thread; threads
// with no frame left render strips of the frames still in flight, and cores that frames leave
// idle render strips of each frame; every file appears whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/effect_session.h"
#include "tools/file_frame.h"
#include "tools/frame_plan.h"
#include "tools/image_buffer.h"
#include "tools/strip_pool.h"

namespace kelvane::cli {

struct FramesOutcome {
  int written = 0;
  bool interrupted = false;  // by Ctrl-C
};

// The depth a file renders at when none is asked for: 8-bit files at 8, 16-bit at 16, half
// and float at 32.
SampleDepth HostDepthFor(const RgbaImage& file, std::optional<SampleDepth> asked);

// Rows of host worlds a frame holds at once: the whole frame unless one host world of it would
// pass 40 MB (a 1920x1080 float frame is whole), then strips of rows, as a host renders tiles,
// so that large frames need little memory beside the file's own pixels.
int StripRows(int width, int height, SampleDepth depth);

// What one frame holds while it is in flight, from its header: its file pixels, the output
// pixels when they cannot share them, the encoded file, and the host's worlds for a strip.
std::uint64_t FrameFootprint(const FileFrame& header, std::optional<SampleType> outputType,
                             std::optional<SampleDepth> depth);

// Renders one file frame into `out` (of the same size; `out` may be `in`), whole or in
// strips of rows. False when stopped (by the session or `shouldStop` between strips). With a
// pool, threads of the pool with nothing else to do may render strips of it (as for a
// frame on `poolThreads` threads).
bool RenderFileFrame(EffectSession& session, const FileFrame& in, FileFrame& out, int frame,
                     RenderVia via, std::optional<SampleDepth> depth,
                     const std::function<bool()>& shouldStop, StripPool* pool = nullptr,
                     int poolThreads = 1);

// Runs the plan. Stops early on Ctrl-C (outcome.interrupted) or on the first failure, which
// is rethrown as CliError naming the frame after the other threads have stopped.
FramesOutcome RenderFrames(EffectSession& session, const FramePlan& plan);

}  // namespace kelvane::cli

// Renders a list of frames from files to files on several threads, one frame per render
// command, as a host does; every file appears whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/effect_session.h"
#include "tools/file_frame.h"
#include "tools/image_buffer.h"

namespace kelvane::cli {

struct FrameTask {
  int frame = 0;
  std::string input;
  std::string output;
};

struct FramePlan {
  std::vector<FrameTask> tasks;
  std::optional<SampleDepth> depth;  // host depth; default from each input file
  RenderVia via = RenderVia::Render;
  int threads = 1;
  bool showProgress = false;
  std::uint64_t maxPixels = 1'000'000'000;  // largest input image
  // Files are converted into its working space and back; null leaves pixels as stored.
  const ColourManagement* colour = nullptr;
  std::optional<SampleType> outputType;  // -d; default the input's
  WriteSettings write;
  bool splitView = false;  // the split view is on: frames render whole, never in strips
  bool quiet = false;
};

struct FramesOutcome {
  int written = 0;
  bool interrupted = false;  // by Ctrl-C
};

// The depth a file renders at when none is asked for: 8-bit files at 8, 16-bit at 16, half
// and float at 32.
SampleDepth HostDepthFor(const RgbaImage& file, std::optional<SampleDepth> asked);

// Rows per render command: the whole frame unless one host world of it would pass 40 MB
// (a 1920x1080 float frame is whole), then strips of rows, as a host renders tiles, so that
// large frames need little memory beside the file's own pixels.
int StripRows(int width, int height, SampleDepth depth);

// What one frame holds while it is in flight, from its header: its file pixels, the output
// pixels when they cannot share them, the encoded file, and the host's worlds for a strip.
std::uint64_t FrameFootprint(const FileFrame& header, std::optional<SampleType> outputType,
                             std::optional<SampleDepth> depth);

// Runs the plan. Stops early on Ctrl-C (outcome.interrupted) or on the first failure, which
// is rethrown as CliError naming the frame after the other threads have stopped.
FramesOutcome RenderFrames(EffectSession& session, const FramePlan& plan);

}  // namespace kelvane::cli

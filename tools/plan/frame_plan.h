// The frames a render writes and how, as the plan checked them: what the frame runner is
// handed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/file_frame.h"
#include "tools/image_buffer.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

// How the host renders: a plain render, or pre-render then checkout render.
enum class RenderVia { Render, Checkout };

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
  ReadLimits read;  // largest input image, the part of a file of several
  // Files are converted into its working space and back; null leaves pixels as stored.
  const ColourManagement* colour = nullptr;
  std::optional<SampleType> outputType;  // -d; default the input's
  WriteSettings write;
  bool quiet = false;
};

}  // namespace kelvane::cli

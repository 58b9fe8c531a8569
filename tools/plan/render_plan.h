// kelvane render (and each task of a farm job) as one typed plan: every option parsed and
// checked against the effect's parameters, the files and the colour configuration before any
// frame is read. What runs it reads nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/command_args.h"
#include "tools/frame_pattern.h"
#include "tools/frame_plan.h"
#include "tools/grade_plan.h"
#include "tools/param_catalog.h"

namespace kelvane::cli {

// --fail-host-call CALLBACK=CODE.
struct HostFault {
  std::string callback;
  int code = 0;
};

// What a render of a video file needs beyond the frame plan, read from the container's header
// and checked with the rest (tools/video fills it in; frames.tasks stays empty).
struct VideoPlan {
  std::string input;
  std::string output;
  // The output as an image sequence, numbered by the source's frames; none: a video file.
  std::optional<FramePattern> sequence;
  std::string codec;  // --codec, or the output's default; empty for a sequence
  int width = 0;      // of the source's pictures
  int height = 0;
  int64_t indexedFrames = 0;  // as the container lists them; 0 when it does not say
  int64_t first = 0;          // frames asked for, counted from 0
  int64_t last = INT64_MAX;   // INT64_MAX: to the end
  bool trimmed = false;       // --frames was given
};

struct RenderPlan {
  FramePlan frames;  // frames.colour points into `colour`
  std::optional<VideoPlan> video;
  std::unique_ptr<const ColourManagement> colour;
  GradePlan grade;
  FrameTask pickAt;                // where the picks are made; its output is unused
  std::optional<long long> clock;  // --clock; else seeded by frame and --seed
  long long seed = 0;
  std::vector<HostFault> hostFaults;
  std::string savePreset;  // empty: none
  bool skipExisting = false;
};

// --depth and --via; throw CliError naming a value that is wrong.
std::optional<SampleDepth> ParseDepth(const std::string& text);
RenderVia ParseVia(const std::string& text);

// --fail-host-call values; throws CliError naming the one that is wrong.
std::vector<HostFault> ParseHostFaults(const std::vector<std::string>& faults);

// The options every render takes whatever its input (host depth, -d, --via, the grade, host
// faults, threads, dither clock, saved preset); no file is read but the preset.
RenderPlan ParseRenderSettings(const RenderOptions& options, const ParamCatalog& catalog,
                               bool quiet);

// Throws CliError naming the option or value that is wrong, in one line.
RenderPlan BuildRenderPlan(const RenderOptions& options, const ParamCatalog& catalog, bool quiet);

}  // namespace kelvane::cli

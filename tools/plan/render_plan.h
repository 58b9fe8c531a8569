// kelvane render (and each task of a farm job) as one typed plan: every option parsed and
// checked against the effect's parameters, the files and the colour configuration before any
// frame is read. What runs it reads nothing else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/command_args.h"
#include "tools/frame_plan.h"
#include "tools/grade_plan.h"
#include "tools/param_catalog.h"

namespace kelvane::cli {

// --fail-host-call CALLBACK=CODE.
struct HostFault {
  std::string callback;
  int code = 0;
};

struct RenderPlan {
  FramePlan frames;  // frames.colour points into `colour`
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

// Throws CliError naming the option or value that is wrong, in one line.
RenderPlan BuildRenderPlan(const RenderOptions& options, const ParamCatalog& catalog, bool quiet);

}  // namespace kelvane::cli

// kelvane preview and kelvane scopes as one typed plan: the image (a file, or one frame of a
// sequence), the grade with its picks, the colour spaces and the sheet to write, all checked
// before the image is read.
#pragma once

#include <memory>
#include <string>

#include "tools/colour_management.h"
#include "tools/command_args.h"
#include "tools/grade_plan.h"
#include "tools/param_catalog.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

struct StillPlan {
  std::string path;  // the image file
  ReadLimits read;   // the part of a file of several images
  int frame = 0;
  GradePlan grade;
  std::unique_ptr<const ColourManagement> colour;  // null: pixels as stored
  std::optional<long long> clock;  // --clock; else the dither is seeded by frame and --seed
  long long seed = 0;
  std::string output;         // the sheet
  bool scopePercent = false;  // the scopes' numbers in percent, not 0-255
  int vectorscopeZoom = 1;
};

// Throws CliError naming the option or value that is wrong, in one line.
StillPlan BuildStillPlan(const PreviewOptions& options, const ParamCatalog& catalog);

}  // namespace kelvane::cli

// kelvane bake-lut as one typed plan: the LUT file and its format, the lattice size, the
// frame and the grade, checked before the effect renders anything.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/command_args.h"
#include "tools/lut_formats.h"
#include "tools/param_catalog.h"
#include "tools/preset.h"

namespace kelvane::cli {

// Lattice points per axis a LUT may have.
inline constexpr std::array<int, 3> kLutSizes{17, 33, 65};

struct BakePlan {
  std::string output;
  LutFormat format;  // by the output's extension or --format
  int size = 33;
  int frame = 0;
  std::vector<ParamSetting> settings;  // stored as they are, colours included
  std::string gradeName;               // the preset's file name and the --set texts
  // With a working space: the LUT maps the footage's space (inputSpace) to outputSpace through
  // the grade in the working space; linear and log footage goes through a shaper first.
  std::unique_ptr<const ColourManagement> colour;
  std::string inputSpace;
  std::string outputSpace;
  bool shaper = false;
};

// Throws CliError naming the option or value that is wrong, in one line.
BakePlan BuildBakePlan(const BakeLutOptions& options, const ParamCatalog& catalog);

}  // namespace kelvane::cli

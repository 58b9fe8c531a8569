// A baked grade in the LUT formats beside our own .cube: OpenColorIO's baker writes them from
// the lattice (and the shaper, as the format's 1D table, in the formats that hold one), and
// .spi3d, which the baker reads but does not write, is written here.
#pragma once

#include <string>

#include "tools/lut_bake.h"
#include "tools/lut_formats.h"

namespace kelvane::cli {

// The LUT in any format but "cube" (CubeText). Throws CliError when the baker fails or the
// LUT has a shaper the format cannot hold.
std::string BakedLutText(const Lut3d& lut, const LutFormat& format);

}  // namespace kelvane::cli

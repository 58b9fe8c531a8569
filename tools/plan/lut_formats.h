// A baked grade written in any 3D LUT format OpenColorIO's baker knows, chosen by the file's
// extension or by name: .cube (our own writer; --format resolve_cube or iridas_cube for the
// baker's two dialects), .3dl, .csp, .spi3d, .lut, ...
#pragma once

#include <string>
#include <vector>

namespace kelvane::cli {

struct LutFormat {
  std::string name;       // the baker's name ("flame", "resolve_cube"); "cube" for our writer
  std::string extension;  // without the dot
  bool shaper = false;    // holds a 1D table over any input range before the cube
};

// Every 3D format the baker offers, and our .cube.
std::vector<LutFormat> LutFormats();

// The extensions of the formats that hold a shaper, as ".cube, .csp, ...".
std::string ShaperFormats();

// The format for an output path and an optional --format name. Throws CliError naming the
// extension or name and the choices when none fits.
LutFormat LutFormatFor(const std::string& path, const std::string& formatName);

}  // namespace kelvane::cli

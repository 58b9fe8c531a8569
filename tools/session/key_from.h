// The key eyedropper: sets the secondary key's hue, saturation and luma windows (cores and
// soft edges) around the colours of a region of the image, measured as the effect's key
// measures them, with the hue window placed on the effect's hue scale (wrap included).
#pragma once

#include <string>
#include <vector>

#include "tools/colour_pick.h"
#include "tools/image_buffer.h"
#include "tools/param_catalog.h"
#include "tools/preset.h"

namespace kelvane::cli {

struct KeyWindow {
  float coreStart = 0, coreEnd = 0;  // in turns for hue (core may run across 0), else 0..1
  float softness = 0;                // each side
};

struct KeyFromResult {
  KeyWindow hue, saturation, luma;
  std::vector<ParamSetting> settings;  // the twelve window parameters, as constants
};

// `source` is the frame as the effect is handed it. Throws CliError when the region lies
// outside the image.
KeyFromResult KeyFromRegion(const ParamCatalog& catalog, const RgbaImage& source,
                            const PixelRegion& region, int frame);

}  // namespace kelvane::cli

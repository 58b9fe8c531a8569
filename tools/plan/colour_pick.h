// Picks of a balance colour or level picker: a colour typed as R,G,B, or a sample of the
// input image at a pixel (@X,Y) or averaged over an N x N area around it (@X,Y,N), as an
// eyedropper takes it. The effect derives the wheel or level values from the picked colour.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/image_buffer.h"
#include "tools/param_catalog.h"

namespace kelvane::cli {

struct PixelSample {
  int x = 0;
  int y = 0;
  int size = 1;  // N of an N x N area centred on x, y
};

struct PickRequest {
  const ParamInfo* param = nullptr;
  std::string text;                   // as typed, for messages
  std::optional<Rgb> rgb;             // a colour typed by value
  std::optional<PixelSample> sample;  // or a sample of the input
};

// Parses "NAME=R,G,B", "NAME=@X,Y" or "NAME=@X,Y,N" for a colour parameter. Throws CliError.
PickRequest ParsePick(const ParamCatalog& catalog, std::string_view text);

struct SampledColour {
  std::array<double, 3> mean{};  // the area's mean in 8-bit units, before clipping
  Rgb rgb{};                     // what the picker holds: clipped to 0..255 and rounded
  bool clipped = false;          // some channel lay outside 0..255
};

// A region of pixels: "@X,Y" (one pixel), "@X,Y,N" (N x N centred on it, as a pick's area)
// or "@X,Y,W,H" (a rectangle from its top-left corner). Throws CliError naming `option`.
struct PixelRegion {
  int x = 0, y = 0, width = 1, height = 1;
};
PixelRegion ParseRegion(std::string_view text, std::string_view option);

// The part of a sample's area inside a width x height image: columns [x0, x1), rows [y0, y1).
// Throws CliError naming `what` when x, y is outside the image.
struct SampleArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
SampleArea AreaInside(const PixelSample& sample, int width, int height, std::string_view what);

// Throws CliError when x, y lies outside a width x height image; `what` is the pick as typed.
void CheckSampleInside(const PixelSample& sample, int width, int height, std::string_view what);

// The mean of the area that lies inside the image; throws CliError when x, y is outside it.
SampledColour SampleImage(const RgbaImage& image, const PixelSample& sample, std::string_view what);

}  // namespace kelvane::cli

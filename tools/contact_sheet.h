// One PNG that shows several images side by side, each scaled down and labelled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/image_buffer.h"

namespace kelvane::cli {

struct LabelledImage {
  std::string label;
  const RgbaImage* image;
  // Where to draw a vertical dividing line on the tile, as a fraction of its width; the
  // image itself is left untouched.
  std::optional<float> divider = std::nullopt;
};

// A grid of `columns` tiles, each image scaled to `tileWidth` wide. Labels are drawn when a
// font is available and left out otherwise.
RgbaImage MakeContactSheet(const std::vector<LabelledImage>& images, int columns, int tileWidth);

// Sheets one above the other, left-aligned on the sheets' background.
RgbaImage StackSheets(const std::vector<const RgbaImage*>& sheets);

}  // namespace kelvane::cli

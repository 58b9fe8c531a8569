// One PNG that shows several images side by side, each scaled down and labelled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/image_buffer.h"

namespace kelvane::cli {

// A line drawn on a tile, not in its image: down it (vertical) or across it.
struct TileDivider {
  bool vertical = true;
  float fraction = 0;  // of the tile's width (vertical) or height
};

struct LabelledImage {
  std::string label;
  const RgbaImage* image;
  std::optional<TileDivider> divider = std::nullopt;
};

// A grid of `columns` tiles, each image scaled to `tileWidth` wide. Labels are drawn when a
// font is available and left out otherwise.
RgbaImage MakeContactSheet(const std::vector<LabelledImage>& images, int columns, int tileWidth);

// Sheets one above the other, left-aligned on the sheets' background.
RgbaImage StackSheets(const std::vector<const RgbaImage*>& sheets);

}  // namespace kelvane::cli

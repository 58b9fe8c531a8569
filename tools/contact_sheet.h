// One PNG that shows several images side by side, each scaled down and labelled.
#pragma once

#include <string>
#include <vector>

#include "tools/image_buffer.h"

namespace kelvane::cli {

struct LabelledImage {
  std::string label;
  const RgbaImage* image;
};

// A grid of `columns` tiles, each image scaled to `tileWidth` wide. Labels are drawn when a
// font is available and left out otherwise.
RgbaImage MakeContactSheet(const std::vector<LabelledImage>& images, int columns, int tileWidth);

}  // namespace kelvane::cli

// A contact sheet of scopes: the four scopes of each of several images, labelled.
#pragma once

#include "tools/scopes.h"

#include <string>
#include <vector>

#include "tools/image_buffer.h"

namespace kelvane::cli {

struct NamedImage {
  std::string name;  // "Input", "Output", ...
  const RgbaImage* image;
};

enum class ScopeSheetLayout {
  ImagesSideBySide,  // a column per image, a row per scope
  ScopesSideBySide,  // a row per image, a column per scope
};

// Scopes drawn at tileWidth x tileWidth / 2. Throws CliError for a tile under 64 wide.
// `style` gives the scale's units and the vectorscope's zoom; its size is the tile's.
RgbaImage MakeScopeSheet(const std::vector<NamedImage>& images, ScopeSheetLayout layout,
                         int tileWidth, ScopeStyle style = {});

}  // namespace kelvane::cli

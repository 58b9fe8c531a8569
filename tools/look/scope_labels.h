// The numbers and names a scope prints on its graticule, and where: the level scales of the
// waveform, parade and histogram, the vectorscope's target names and its zoom.
#pragma once

#include <string>
#include <vector>

#include "tools/scope_geometry.h"

namespace kelvane::cli {

enum class ScopeUnits { CodeValues, Percent };  // 0-255, or 0-100 %

// The graticule's levels, as fractions of full scale.
inline constexpr float kGraticuleLevels[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

enum class ScaleAxis { Rows, Columns, Chroma };

struct ScopeLabel {
  std::string text;
  ScopePoint anchor;   // the point of the scope the label names
  ScopePoint topLeft;  // where its text starts, inside the scope
};

int LabelTextScale(int width, int height);  // font pixels per glyph pixel

// Level numbers down the left edge (Rows: waveform, parade) or along the bottom (Columns:
// histogram), anchored on their graticule line.
std::vector<ScopeLabel> LevelLabels(ScaleAxis axis, ScopeUnits units, int width, int height);

// A name beside each colour-bar target inside the zoomed circle, pointing away from the
// centre, and the zoom itself ("2x") in the top-left corner when it is not 1.
std::vector<ScopeLabel> VectorscopeLabels(int width, int height, int zoom);

}  // namespace kelvane::cli

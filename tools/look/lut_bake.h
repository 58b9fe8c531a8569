// A grade baked into a 3D LUT: the lattice of 0..1 colours rendered through the effect in
// float, and written in the .cube format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/bake_plan.h"
#include "tools/colour_management.h"
#include "tools/effect_session.h"

namespace kelvane::cli {

// The dither is zero-mean noise of at most 0.65/255 on the luma, drawn afresh per pixel from
// a generator the effect seeds with the clock. The bake averages this many renders, each with
// the clock pinned to a different seed: the noise left in a lattice value has a standard
// deviation of 0.65 / sqrt(3 * passes) = 0.023 8-bit code values (times the grade's slope).
inline constexpr int kLutDitherPasses = 256;

// Points of the 1D shaper a LUT for linear or log footage starts with.
inline constexpr int kLutShaperSize = 4096;

struct Lut3d {
  int size = 0;
  // size^3 output colours, red changing fastest, then green, then blue.
  std::vector<std::array<float, 3>> values;
  // Empty, or the shaper: kLutShaperSize values per channel over the input range
  // [shaperMin, shaperMax], into the 3D LUT's domain 0..1.
  std::vector<std::array<float, 3>> shaper;
  float shaperMin = 0.0f;
  float shaperMax = 1.0f;
};

// The spaces of a colour-managed LUT: it takes `input` values, grades them in the working
// space and gives `output` values. With `shaper` (linear or log input) the 3D lattice is laid
// out in the working space, and the shaper is the input's conversion into it on the grey axis
// (exact where the two spaces share primaries, as linear and sRGB do); otherwise the lattice is
// in the input space.
struct LutSpaces {
  const ColourManagement* colour = nullptr;
  std::string input;
  std::string output;
  bool shaper = false;
};

// Renders the lattice with the session's parameters at `frame`. Non-finite results become 0,
// as they do in an 8-bit render. Nullopt when interrupted.
std::optional<Lut3d> BakeLut(EffectSession& session, int size, int frame,
                             const LutSpaces* spaces = nullptr);

// The .cube text: `comments` as '#' lines, then the title, size, domain 0..1 and the values;
// with a shaper, its 1D table first, in the dialect that holds both (which has no title
// line: the title is a comment).
std::string CubeText(const Lut3d& lut, const std::string& title,
                     const std::vector<std::string>& comments);

}  // namespace kelvane::cli

// A grade baked into a 3D LUT: the lattice of 0..1 colours rendered through the effect in
// float, and written in the .cube format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/bake_plan.h"
#include "tools/effect_session.h"

namespace kelvane::cli {

// The dither is zero-mean noise of at most 0.65/255 on the luma, drawn afresh per pixel from
// a generator the effect seeds with the clock. The bake averages this many renders, each with
// the clock pinned to a different seed: the noise left in a lattice value has a standard
// deviation of 0.65 / sqrt(3 * passes) = 0.023 8-bit code values (times the grade's slope).
inline constexpr int kLutDitherPasses = 256;

struct Lut3d {
  int size = 0;
  // size^3 output colours, red changing fastest, then green, then blue.
  std::vector<std::array<float, 3>> values;
};

// Renders the lattice with the session's parameters at `frame`. Non-finite results become 0,
// as they do in an 8-bit render. Nullopt when interrupted.
std::optional<Lut3d> BakeLut(EffectSession& session, int size, int frame);

// The .cube text: `comments` as '#' lines, then the title, size, domain 0..1 and the values.
std::string CubeText(const Lut3d& lut, const std::string& title,
                     const std::vector<std::string>& comments);

}  // namespace kelvane::cli

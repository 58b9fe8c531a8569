// Remarks the help of several parameters shares, kept once. Each starts with a space: it
// follows the row's own details.
#pragma once

#include <string_view>

namespace kelvane::param_rows {

// Added to every per-band control that holds a value.
constexpr std::string_view kBandAverageNote =
    " The output is the mean of the master correction and the correction of the pixel's band, "
    "so a change to master alone, or to one band alone, acts at about half strength.";

// Added to every colour: each one is a balance colour or a level picker.
constexpr std::string_view kPickerNote =
    " Set it with --pick (a colour R,G,B or a sample of the input, @X,Y or @X,Y,N); --set is "
    "refused because only the pick, through the effect's parameter-changed handling, sets the "
    "derived values. The picker holds 8-bit R,G,B; its luma is the BT.601 studio-range Y' of "
    "the colour (16 for black, 235 for white).";

constexpr std::string_view kSoftEdgeKeyNote =
    " Where any window scores 0 the key is 0; elsewhere it is the mean of the hue, saturation "
    "and luma window scores, so a key limited on one axis jumps from 0 to about 0.67 where that "
    "soft edge starts and rises to 1 at the core.";

constexpr std::string_view kCarriedInert =
    "Stored, read at every render and passed to the renderer, but it changes nothing in the "
    "image.";

}  // namespace kelvane::param_rows

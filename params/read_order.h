// The order in which the render reads the parameters while it configures the renderer. The
// host sees this order, so it is written here once, as a list: each entry is one step, and
// param_table.cpp numbers the steps from it. A new read goes where it belongs in the list and
// nothing else is renumbered. Included by param_table.cpp only.
#pragma once

#include <cstdint>

#include "params/param_ids.h"

namespace kelvane::param_rows {

struct ReadOrderEntry {
  enum class What : std::uint8_t {
    Read,         // the row's read
    SecondRead,   // the row's second read (the hue ends, read again as shown)
    BandReads,    // every read of the band block, in block order, each for the four bands
    KeyComplete,  // the key record goes to the renderer; no read
  };
  What what;
  std::int32_t index = 0;
};

constexpr ReadOrderEntry ReadOf(std::int32_t index) { return {ReadOrderEntry::What::Read, index}; }
constexpr ReadOrderEntry ReadAgain(std::int32_t index) {
  return {ReadOrderEntry::What::SecondRead, index};
}
constexpr ReadOrderEntry kBandReads{ReadOrderEntry::What::BandReads};
constexpr ReadOrderEntry kKeyComplete{ReadOrderEntry::What::KeyComplete};

constexpr ReadOrderEntry kReadOrder[] = {
    ReadOf(kParamShadowThreshold),
    ReadOf(kParamShadowSoftness),
    ReadOf(kParamHighlightThreshold),
    ReadOf(kParamHighlightSoftness),
    kBandReads,
    // Each key window: the start's softness before the start, then the end's pair the same
    // way round (the control labelled "End Threshold" is the end's softness).
    ReadOf(kParamKeyHueStartSoftness),
    ReadOf(kParamKeyHueStartThreshold),
    ReadOf(kParamKeyHueEndThreshold),
    ReadOf(kParamKeyHueEndSoftness),
    ReadOf(kParamKeySatStartSoftness),
    ReadOf(kParamKeySatStartThreshold),
    ReadOf(kParamKeySatEndThreshold),
    ReadOf(kParamKeySatEndSoftness),
    ReadOf(kParamKeyLumaStartSoftness),
    ReadOf(kParamKeyLumaStartThreshold),
    ReadOf(kParamKeyLumaEndThreshold),
    ReadOf(kParamKeyLumaEndSoftness),
    ReadOf(kParamSoften),
    ReadOf(kParamEdgeThinning),
    ReadOf(kParamInvertLimitColor),
    ReadAgain(kParamKeyHueStartThreshold),
    ReadAgain(kParamKeyHueEndSoftness),
    kKeyComplete,
    ReadOf(kParamOutput),
};

}  // namespace kelvane::param_rows

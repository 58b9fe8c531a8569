// Kind codes and flag bits of the host's parameter records. The values are the host's and
// fixed; the names are ours.
#pragma once

#include <cstdint>

namespace kelvane {

enum ParamKind : std::int32_t {
  ParamKindAngle = 3,
  ParamKindCheckbox = 4,
  ParamKindColor = 5,
  ParamKindPopup = 7,
  ParamKindFloatSlider = 10,
  ParamKindGroupStart = 13,
  ParamKindGroupEnd = 14,
};

enum ParamFlag : std::uint32_t {
  ParamFlagNoAnimation = 0x2,
  ParamFlagGroupTwirl = 0x20,
  ParamFlagNotifyChange = 0x40,
};

// A float slider's displayFlags and sliderFlags: show the value as a percentage.
constexpr std::int16_t kSliderDisplayPercent = 1;
constexpr std::int32_t kSliderFlagPercent = 1;

}  // namespace kelvane

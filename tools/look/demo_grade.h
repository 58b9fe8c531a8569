// The sample grade of `kelvane demo`: input levels, the shadow and highlight wheels, a
// midtone hue shift, saturation, and a secondary key on luma that leaves the deepest
// shadows and the brightest highlights as they were.
// The demo writes it beside its images so it can be reused with `kelvane render --preset`.
#pragma once

namespace kelvane::cli {

// The demo pins the effect's dither seed, so every run writes the same pictures; render
// with `--clock 1` to repeat them.
inline constexpr long long kDemoClock = 1;

inline constexpr const char* kDemoGradeJson = R"({
  "MasterInputBlack": 12,
  "MasterInputGray": 1.25,
  "MasterInputWhite": 235,
  "MasterSaturation": 130,
  "ShadowBalanceMagnitude": 35,
  "ShadowBalanceAngle": 200,
  "MidtoneHueAngle": 20,
  "MidtoneSaturation": 115,
  "HighlightBalanceMagnitude": 30,
  "HighlightBalanceAngle": 40,
  "HighlightOutputWhite": 245,
  "KeyLumaStartThreshold": 8,
  "KeyLumaStartSoftness": 8,
  "KeyLumaEndSoftness": 88,
  "KeyLumaEndThreshold": 8
}
)";

}  // namespace kelvane::cli

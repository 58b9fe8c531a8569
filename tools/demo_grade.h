// The sample grade of `kelvane demo`: input levels, all three band wheels, a hue shift,
// saturation, and a secondary key that keeps the correction off near-neutral colours.
// The demo writes it beside its images so it can be reused with `kelvane render --preset`.
#pragma once

namespace kelvane::cli {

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
  "KeySatStartThreshold": 8,
  "KeySatStartSoftness": 8
}
)";

}  // namespace kelvane::cli

// The numeric range of the float working layout V U Y A that the engine computes in: luma 0 to
// 1, chroma centred on 0. Fixed: the rows always arrive in this layout.
#pragma once

namespace kelvane::working_range {

constexpr float kFullScale = 1.0f;  // white
constexpr float kHalfScale = 0.5f;  // mid grey
constexpr float kChromaScaleU = 0.5f;
constexpr float kChromaScaleV = 0.5f;
constexpr float kWheelRadiusBase = 0.5f;  // the balance wheel's target radius, before sqrt(2)
constexpr float kNeutralU = 0.0f;
constexpr float kNeutralV = 0.0f;
constexpr float kMaskScale = 1.0f;  // a full key in the Mask view

}  // namespace kelvane::working_range

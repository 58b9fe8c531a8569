// Pure conversions from a picked colour's Y'CbCr to the values the pickers write.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvane {

struct BalanceWheelValue {
  float magnitude;          // in chroma-offset units (0 to about 181), unscaled
  std::int32_t fixedAngle;  // 16.16 fixed-point degrees, 360 to 720
};

// Magnitude and angle of a balance colour's chroma offsets.
BalanceWheelValue BalanceFromChroma(std::int8_t cb, std::int8_t cr);

// Gamma that maps the sample's luma to mid grey between the band's black and white levels,
// r^(1 / gamma) = 0.5. Levels are the parameter values, of which the low 8 bits of the
// truncated integer count. No value when the gamma would not be a finite number.
std::optional<double> GrayPickGamma(std::uint8_t luma, double blackLevel, double whiteLevel);

}  // namespace kelvane

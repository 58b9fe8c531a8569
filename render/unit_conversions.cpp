/*
 * Stateless arithmetic that turns angle and hue settings into radians, turns and a flag.
 */
#include "render/unit_conversions.h"

namespace kelvane {

float DegreesToRadians(std::int32_t fixedDegrees) {
  // The factor is 1/65536: 5898240 gives 90 degrees, then about 1.5708 radians.
  const auto degrees = static_cast<float>(static_cast<double>(fixedDegrees) * 0.0000152587890625);
  return static_cast<float>(static_cast<double>(degrees) * 0.017453292519943295);
}

float HuePercentToTurns(float value, float divisor, float offset) {
  float turns = value / divisor - offset;
  // For example, 10 / 100 - 0.25 is -0.15, which becomes 0.85.
  if (turns < 0.0f) turns = turns + 1.0f;
  return turns;
}

std::uint8_t HueCoversCircle(float hueStart, float hueEnd, float rawStart, float rawEnd) {
  return hueStart == hueEnd && rawEnd > rawStart ? 1 : 0;
}

}  // namespace kelvane

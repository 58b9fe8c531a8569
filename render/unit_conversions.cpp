/*
 * Converts fixed-point degrees to radians and hue percentages to turns, and tells when a hue
 * window is the full circle; the three functions keep no state.
 */
#include "render/unit_conversions.h"

namespace kelvane {
namespace {

constexpr double kFixedPointUnit = 0x1p-16;  // one step of a 16.16 fixed-point value
static_assert(kFixedPointUnit == 0.0000152587890625);
constexpr double kRadiansPerDegree = 0.017453292519943295;  // the double nearest pi / 180

}  // namespace

float DegreesToRadians(std::int32_t fixedDegrees) {
  const auto degrees = static_cast<float>(static_cast<double>(fixedDegrees) * kFixedPointUnit);
  return static_cast<float>(static_cast<double>(degrees) * kRadiansPerDegree);
}

float HuePercentToTurns(float value, float divisor, float offset) {
  float turns = value / divisor - offset;
  if (turns < 0.0f) turns = turns + 1.0f;
  return turns;
}

std::uint8_t HueCoversCircle(float hueStart, float hueEnd, float rawStart, float rawEnd) {
  // With divisor 100 and offset 0.5, raw ends 0 and 100 both become 0.5 turns; 100 > 0 then gives
  // 1.
  return hueStart == hueEnd && rawEnd > rawStart ? 1 : 0;
}

}  // namespace kelvane

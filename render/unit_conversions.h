// Conversions from the user interface's units into the renderer's.
#pragma once

#include <cstdint>

namespace kelvane {

// 16.16 fixed-point degrees to radians, rounded to float after each of the two steps.
float DegreesToRadians(std::int32_t fixedDegrees);
// v / divisor - offset, wrapped once into [0, 1) when below 0.
float HuePercentToTurns(float value, float divisor, float offset);
// hueAll: the hue window covers the whole circle when both ends land on one point of it and
// the raw end lies above the raw start.
std::uint8_t HueCoversCircle(float hueStart, float hueEnd, float rawStart, float rawEnd);

}  // namespace kelvane

// Turns the host's parameter values at the current time into the renderer's settings.
#pragma once

#include <cstdint>

#include "engine/kelvane_renderer.h"
#include "entry/host_records.h"

namespace kelvane {

// 16.16 fixed-point degrees to radians, rounded to float after each of the two steps.
float DegreesToRadians(std::int32_t fixedDegrees);
// v / divisor - offset, wrapped once into [0, 1) when below 0.
float HuePercentToTurns(float value, float divisor, float offset);
// The hue window covers the whole circle: both ends land on one point and the raw end lies
// above the raw start.
std::uint8_t HueCoversCircle(float hueStart, float hueEnd, float rawStart, float rawEnd);

// Reads every setting of the correction, one checkout and checkin each, and hands it to the
// renderer. Throws KelvaneFault with the first failed read's code; nothing is read after it.
void ConfigureRenderer(const HostInput* in, KelvaneFilterRenderer& renderer);

}  // namespace kelvane

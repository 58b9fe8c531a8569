// The secondary colour key: soft windows on hue, saturation and luma combined into one value.
#pragma once

#include "engine/key_settings.h"

namespace kelvane {

float HueMembership(float hue, const KeySettings& settings);
float SaturationMembership(float saturation, const KeySettings& settings);
float LumaMembership(float luma, const KeySettings& settings);

// 0 as soon as one window (in the order hue, saturation, luma) scores exactly 0.
float KeyMembership(float y, float u, float v, const KeySettings& settings);

}  // namespace kelvane

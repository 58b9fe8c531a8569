// The secondary colour key: soft windows on hue, saturation and luma combined into one value.
#pragma once

#include "engine/key_settings.h"

namespace kelvane {

// The four positions of one window on its axis, in order: soft start, core start, core end,
// soft end.
struct KeyWindow {
  float softStart, coreStart, coreEnd, softEnd;
};

// The windows of the key's settings. Only the hue window's soft ends are wrapped into [0, 1]
// (its axis is the circle); the others may lie beyond their axis.
KeyWindow HueWindow(const KeySettings& settings);
KeyWindow SaturationWindow(const KeySettings& settings);
KeyWindow LumaWindow(const KeySettings& settings);

float HueMembership(float hue, const KeySettings& settings);
float SaturationMembership(float saturation, const KeySettings& settings);
float LumaMembership(float luma, const KeySettings& settings);

// 0 as soon as one window (in the order hue, saturation, luma) scores exactly 0.
float KeyMembership(float y, float u, float v, const KeySettings& settings);

}  // namespace kelvane

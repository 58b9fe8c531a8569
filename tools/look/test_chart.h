// The built-in test chart, made in code: a luma ramp and grey scale, red, green and blue
// ramps, a hue sweep at four saturations, primary and secondary patches and skin tones.
#pragma once

#include "tools/image_buffer.h"

namespace kelvane::cli {

constexpr int kChartWidth = 1024;
constexpr int kChartHeight = 640;

// 8-bit, opaque. Any size from 64x64 up; the bands scale with the height.
RgbaImage MakeTestChart(int width = kChartWidth, int height = kChartHeight);

}  // namespace kelvane::cli

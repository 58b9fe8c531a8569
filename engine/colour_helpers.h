// Pure colour-space, hue and soft-range helpers shared by the key, the pipeline and the pickers.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"

namespace kelvane {

// Studio-range BT.601 of an 8-bit colour; chroma as signed offsets from 128.
struct YCbCr8 {
  std::uint8_t y;
  std::int8_t cb;
  std::int8_t cr;
};
YCbCr8 RgbToYCbCr8(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Into [0, 1]; 1 stays 1 and a negative whole number becomes 1.
float WrapUnit(float v);

// Hue of a chroma pair in turns, red at 0.
float ChromaHue(float u, float v);

struct HueSatLuma {
  float hue;
  float saturation;
  float luma;
};
HueSatLuma ChromaToHueSatLuma(float luma, float u, float v);

// Both ends inclusive; returns 1 or 0.
float InCoreRange(float lo, float hi, float period, float x, bool nonCyclic = false);
float RampUp(float coreStart, float softStart, float period, float x, bool nonCyclic);
float RampDown(float coreEnd, float softEnd, float period, float x, bool nonCyclic);
float RangeMembership(float softStart, float coreStart, float coreEnd, float softEnd, float period,
                      float x, bool nonCyclic);

// Into [0, 1], leaving a NaN as it is.
KELVANE_ALWAYS_INLINE inline float ClampUnit(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace kelvane

/*
 * Converts 8-bit RGB to luma and signed chroma, and wraps the inline hue, saturation and
 * soft-range formulas as ordinary functions. The wrappers add no logic, so their callers and the
 * row kernels get the same formulas. Nothing here keeps state.
 */
#include "engine/colour_helpers.h"
#include "engine/colour_helpers_inline.h"

#include <cmath>

#include "mathlib/mathlib.h"

namespace kelvane {

namespace {

int ClampByte(double value) {
  const int truncated = static_cast<int>(value);  // toward zero; inputs keep this in range
  return truncated < 0 ? 0 : (truncated > 255 ? 255 : truncated);
}

}  // namespace

YCbCr8 RgbToYCbCr8(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const double r = red;
  const double g = green;
  const double b = blue;
  const int y = ClampByte(0.257 * r + 0.504 * g + 0.098 * b + 16.0);
  const int cb = ClampByte(-0.148 * r - 0.291 * g + 0.439 * b + 128.0);
  const int cr = ClampByte(0.439 * r - 0.368 * g - 0.071 * b + 128.0);
  // Truncation happens before 128 comes off, so chroma rounds downward: pure blue gives cb
  // 239.945, hence 111, while pure yellow gives 16.055, hence -112.
  return {static_cast<std::uint8_t>(y), static_cast<std::int8_t>(cb - 128),
          static_cast<std::int8_t>(cr - 128)};
}

float WrapUnit(float v) {
  if (v > 1.0f) return static_cast<float>(M_fmod(v, 1.0));
  // The remainder keeps the sign of v, so adding 1 brings it up: -0.25 becomes 0.75.
  if (v < 0.0f) return static_cast<float>(M_fmod(v, 1.0) + 1.0);
  return v;
}

float ChromaHue(float u, float v) { return inline_helpers::ChromaHue(u, v); }

HueSatLuma ChromaToHueSatLuma(float luma, float u, float v) {
  // Saturation reaches 1 at u = v = 0.5.
  return {ClampUnit(ChromaHue(u, v)), ClampUnit(inline_helpers::ChromaSaturation(u, v)),
          ClampUnit(luma)};
}

float InCoreRange(float lo, float hi, float period, float x, bool nonCyclic) {
  return inline_helpers::InCoreRange(lo, hi, period, x, nonCyclic);
}

float RampUp(float coreStart, float softStart, float period, float x, bool nonCyclic) {
  return inline_helpers::RampUp(coreStart, softStart, period, x, nonCyclic);
}

float RampDown(float coreEnd, float softEnd, float period, float x, bool nonCyclic) {
  return inline_helpers::RampDown(coreEnd, softEnd, period, x, nonCyclic);
}

// The largest of core and ramps wins: with soft start 0.2 and core 0.4 to 0.6, x = 0.3 gives 0.5.
float RangeMembership(float softStart, float coreStart, float coreEnd, float softEnd, float period,
                      float x, bool nonCyclic) {
  return inline_helpers::RangeMembership(softStart, coreStart, coreEnd, softEnd, period, x,
                                         nonCyclic);
}

}  // namespace kelvane

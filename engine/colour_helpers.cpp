#include "engine/colour_helpers.h"

#include <cmath>

// The library's own floating remainder (exported with the numeric utilities).
extern "C" double M_fmod(double a, double b);

namespace kelvane {

namespace {

constexpr float kHueCos = 0.9475003f;
constexpr float kHueSin = 0.31975487f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kCornerChroma = 0.70710677f;
constexpr float kFullCircleTolerance = 1e-6f;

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
  return {static_cast<std::uint8_t>(y), static_cast<std::int8_t>(cb - 128),
          static_cast<std::int8_t>(cr - 128)};
}

float WrapUnit(float v) {
  if (v > 1.0f) return static_cast<float>(M_fmod(v, 1.0));
  if (v < 0.0f) return static_cast<float>(M_fmod(v, 1.0) + 1.0);
  return v;
}

float ChromaHue(float u, float v) {
  const float y = u * -kHueCos - v * kHueSin;
  const float x = u * -kHueSin + v * kHueCos;
  float angle = atan2f(y, x);
  if (angle < 0.0f) angle += kFullTurn;
  return angle / kFullTurn;
}

HueSatLuma ChromaToHueSatLuma(float luma, float u, float v) {
  const float hue = ChromaHue(u, v);
  const float saturation = sqrtf(u * u + v * v) / kCornerChroma;
  return {ClampUnit(hue), ClampUnit(saturation), ClampUnit(luma)};
}

float InCoreRange(float lo, float hi, float period, float x) {
  float d = x - lo;
  if (d < 0.0f) d += period;
  float span = hi - lo;
  if (span < 0.0f) span += period;
  if (d >= 0.0f && d <= span) return 1.0f;
  // A path from lo forward to hi that misses only a sliver is the whole circle.
  return (lo > hi && lo - hi < kFullCircleTolerance) ? 1.0f : 0.0f;
}

float RampUp(float coreStart, float softStart, float period, float x, bool nonCyclic) {
  float f = x - softStart;
  if (f < 0.0f) f += period;
  float span = coreStart - softStart;
  if (span < 0.0f) span += period;
  if (nonCyclic && f < -softStart) return 0.0f;
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return f / span;
}

float RampDown(float coreEnd, float softEnd, float period, float x, bool nonCyclic) {
  float f = x - coreEnd;
  if (f < 0.0f) f += period;
  float span = softEnd - coreEnd;
  if (span < 0.0f) span += period;
  if (nonCyclic && f > period - coreEnd) return 0.0f;
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return 1.0f - f / span;
}

float RangeMembership(float softStart, float coreStart, float coreEnd, float softEnd,
                      float period, float x, bool nonCyclic) {
  const float core = InCoreRange(coreStart, coreEnd, period, x);
  float up = 0.0f;
  float down = 0.0f;
  if (core < 1.0f) {
    up = RampUp(coreStart, softStart, period, x, nonCyclic);
    if (up < 1.0f) down = RampDown(coreEnd, softEnd, period, x, nonCyclic);
  }
  // Written as comparisons so that a NaN ramp never wins.
  float m = core;
  if (up > m) m = up;
  if (down > m) m = down;
  return ClampUnit(m);
}

}  // namespace kelvane

// Bodies of the per-pixel helpers, inline so that the row kernels can use them without calls.
#pragma once

#include <cmath>

#include "engine/colour_helpers.h"
#include "engine/crmath/crmath.h"
#include "platform/cpu_path.h"

namespace kelvane::inline_helpers {

// The hue's rotation of the chroma plane, the host renderer's constants as stored: the cosine
// and sine of about 18.65 degrees (a unit vector to float precision), close to the direction of
// BT.601 red's chroma (U -0.1687, V 0.5), so that red lands on hue 0, a hair below 1.0.
constexpr float kHueCos = 0.9475003f;
constexpr float kHueSin = 0.31975487f;
constexpr float kFullTurn = 6.2831855f;  // 2 pi in single precision: hue in turns
// sqrt(1/2): the chroma length of a corner of the chroma square, saturation 1.
constexpr float kCornerChroma = 0.70710677f;
// A core from lo to hi that misses less than this of the circle is the whole circle.
constexpr float kFullCircleTolerance = 1e-6f;

// The rotated chroma pair whose angle is the hue: red lands on angle 0. For a float or a
// register of floats.
template <class F>
KELVANE_ALWAYS_INLINE inline F HueAxisY(F u, F v) {
  return u * -kHueCos - v * kHueSin;
}
template <class F>
KELVANE_ALWAYS_INLINE inline F HueAxisX(F u, F v) {
  return u * -kHueSin + v * kHueCos;
}

KELVANE_ALWAYS_INLINE inline float HueOfAngle(float angle) {
  if (angle < 0.0f) angle += kFullTurn;
  return angle / kFullTurn;
}

KELVANE_ALWAYS_INLINE inline float ChromaHue(float u, float v) {
  return HueOfAngle(crmath::Atan2f(HueAxisY(u, v), HueAxisX(u, v)));
}

KELVANE_ALWAYS_INLINE inline float ChromaSaturation(float u, float v) {
  return sqrtf(u * u + v * v) / kCornerChroma;
}

// On a straight axis (nonCyclic) only a core whose start lies above its end runs across the
// ends; a value below an ordinary core's start must not fold onto its far end, which would put
// exactly 0 (pure grey, pure black) inside every core that ends at 1.
KELVANE_ALWAYS_INLINE inline float InCoreRange(float lo, float hi, float period, float x,
                                               bool nonCyclic = false) {
  float d = x - lo;
  const bool below = d < 0.0f;
  if (below) d += period;
  float span = hi - lo;
  const bool crossesEnds = span < 0.0f;
  if (crossesEnds) span += period;
  if (nonCyclic && below && !crossesEnds) return 0.0f;
  if (d >= 0.0f && d <= span) return 1.0f;
  // A path from lo forward to hi that misses only a sliver is the whole circle.
  return (lo > hi && lo - hi < kFullCircleTolerance) ? 1.0f : 0.0f;
}

KELVANE_ALWAYS_INLINE inline float RampUp(float coreStart, float softStart, float period, float x,
                                          bool nonCyclic) {
  float f = x - softStart;
  if (f < 0.0f) f += period;
  float span = coreStart - softStart;
  if (span < 0.0f) span += period;
  if (nonCyclic && f < -softStart) return 0.0f;
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return f / span;
}

KELVANE_ALWAYS_INLINE inline float RampDown(float coreEnd, float softEnd, float period, float x,
                                            bool nonCyclic) {
  float f = x - coreEnd;
  // Below the core end nothing on a straight axis is on the falling edge (no fold from 0 to 1).
  if (nonCyclic && f < 0.0f) return 0.0f;
  if (f < 0.0f) f += period;
  float span = softEnd - coreEnd;
  if (span < 0.0f) span += period;
  if (nonCyclic && f > period - coreEnd) return 0.0f;
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return 1.0f - f / span;
}

KELVANE_ALWAYS_INLINE inline float RangeMembership(float softStart, float coreStart, float coreEnd,
                                                   float softEnd, float period, float x,
                                                   bool nonCyclic) {
  const float core = InCoreRange(coreStart, coreEnd, period, x, nonCyclic);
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

}  // namespace kelvane::inline_helpers

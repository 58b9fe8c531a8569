// Rounding a value known to within a bound to the nearest float, or saying that the bound
// leaves it undecided.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/counters.h"

namespace kelvane::crmath {

// The float at bits + step (same sign side), as a double; one past the largest finite float
// is 2^128, which converts to an infinity.
inline double FloatStepAsDouble(float f, int step) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t magnitude = bits & 0x7fffffffu;
  const double sign = (bits >> 31) ? -1.0 : 1.0;
  if (magnitude == 0x7f7fffffu && step > 0) return sign * 0x1p128;
  if (magnitude == 0 && step < 0) return -sign * 0x1p-149;  // across zero
  const std::uint32_t next = magnitude + static_cast<std::uint32_t>(step);
  return sign * static_cast<double>(std::bit_cast<float>(next));
}

// Rounds v = hi + lo (|lo| at most a few ulps of hi) to the nearest float, ties to even. The
// true value lies within margin (>= 0) of v; returns false, leaving *out alone, when that
// interval reaches a rounding boundary, so that the caller must decide with more precision.
inline bool RoundToFloat(double hi, double lo, double margin, float* out) {
  float f = static_cast<float>(hi);
  if (f == std::numeric_limits<float>::infinity()) f = std::numeric_limits<float>::max();
  if (f == -std::numeric_limits<float>::infinity()) f = -std::numeric_limits<float>::max();
  const double fd = f;
  const double delta = (hi - fd) + lo;  // hi - fd is exact: they are within a float ulp
  // Steps away from zero and towards zero of f, as half gaps (exact: powers of two apart).
  const double sign = (std::bit_cast<std::uint32_t>(f) >> 31) ? -1.0 : 1.0;
  const double halfAway = (FloatStepAsDouble(f, 1) - fd) * 0.5 * sign;
  const double halfToward = (fd - FloatStepAsDouble(f, -1)) * 0.5 * sign;
  const double d = delta * sign;  // positive: away from zero
  if (d - margin > halfAway) {
    *out = static_cast<float>(FloatStepAsDouble(f, 1));
    return true;
  }
  if (d + margin < -halfToward) {
    *out = static_cast<float>(FloatStepAsDouble(f, -1));
    return true;
  }
  if (d + margin < halfAway && d - margin > -halfToward) {
    *out = f;
    return true;
  }
  return false;
}

// RoundToFloat for a last-resort evaluation: a value the margin leaves undecided is counted
// (UndecidedRoundings) and rounded as it stands.
inline float RoundNotingUndecided(double hi, double lo, double margin) {
  float out = 0.0f;
  if (RoundToFloat(hi, lo, margin, &out)) return out;
  NoteUndecided();
  RoundToFloat(hi, lo, 0.0, &out);
  return out;
}

}  // namespace kelvane::crmath

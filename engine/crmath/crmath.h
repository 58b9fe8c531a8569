// Correctly rounded single-precision maths (round to nearest, ties to even), with the C
// standard's special cases. A correctly rounded result is unique, so these give the same bits
// on every build, processor and C run-time; none of them calls the platform maths library.
// They assume the default floating-point mode (round to nearest, no flush-to-zero).
#pragma once

namespace kelvane::crmath {

// x raised to y.
float Powf(float x, float y);

// The angle of (x, y) in radians, in [-pi, pi].
float Atan2f(float y, float x);

// Sine and cosine of x radians, for every finite x (full argument reduction).
float Sinf(float x);
float Cosf(float x);

// The natural logarithm of x.
float Logf(float x);

// How often the last-resort rounding ran since the process started: a result whose
// high-precision value still lay within the error bound of a rounding boundary and was not an
// exact case. Never seen in the exhaustive and random checks; kept observable for them.
long long UndecidedRoundings();

// How often each function's double evaluation left the rounding to the slow path, since the
// process started (all threads).
struct SlowPathCounts {
  long long powf;
  long long atan2f;
};
SlowPathCounts SlowPaths();

}  // namespace kelvane::crmath

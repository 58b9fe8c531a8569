/*
 * Computes reference values for the colour conversion and the key in plain scalar steps. Key
 * converts luma and chroma with ToHsl, scores each axis through Membership and averages the
 * scores. A window is four points: a ramp from a up to b, a core from b to c, and a ramp from c
 * down to d, on an axis that wraps for hue and is straight for saturation and luma. The functions
 * share no state. Results are compared bit for bit, so the order of operations and each choice of
 * float or double are part of the result.
 */
#include "tests/model/model_helpers.h"

#include <math.h>

#include <cmath>

namespace kelvane::model {

namespace {

float Clamp01(float v) {
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;  // NaN stays
}

}  // namespace

// The quotient is cut toward zero, so the remainder keeps the sign of a: Fmod(-0.25, 1.0) is
// -0.25, which Wrap then lifts to 0.75. The early return also keeps b = 0 away from the division.
double Fmod(double a, double b) {
  if (a == 0.0 || b == 0.0) return 0.0;
  const double ratio = a / b;
  const bool sameSign = (b > 0.0 && a >= 0.0) || (b < 0.0 && a < 0.0);
  const double q = sameSign ? std::floor(ratio) : std::ceil(ratio);
  return a - q * b;
}

Ycc8 RgbToYcc8(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const double R = r, G = g, B = b;
  auto clampByte = [](double t) {
    const int i = static_cast<int>(std::trunc(t));
    return i > 255 ? 255 : (i < 0 ? 0 : i);
  };
  const int y = clampByte(0.257 * R + 0.504 * G + 0.098 * B + 16);
  const int cb = clampByte(-0.148 * R - 0.291 * G + 0.439 * B + 128);
  const int cr = clampByte(0.439 * R - 0.368 * G - 0.071 * B + 128);
  // Chroma is truncated while the offset of 128 is still in it, and centred afterwards. Pure red
  // gives -37.74 + 128 = 90.26, cut to 90 and stored as -38; truncating without the offset would
  // give -37.
  return {static_cast<std::uint8_t>(y), static_cast<std::int8_t>(cb - 128),
          static_cast<std::int8_t>(cr - 128)};
}

float CorrectPowf(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float CorrectAtan2f(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float CorrectCosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

float CorrectSinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

// Exactly 1.0 is left alone, while 2.0 becomes 0. NaN fails both tests and passes through.
float Wrap(float v) {
  if (v > 1.0f) return static_cast<float>(Fmod(v, 1.0));
  if (v < 0.0f) return static_cast<float>(Fmod(v, 1.0) + 1.0);
  return v;
}

float Hue(float u, float v) {
  const float y = u * -0.9475003f - v * 0.31975487f;
  const float x = u * -0.31975487f + v * 0.9475003f;
  float angle = CorrectAtan2f(y, x);
  // atan2 returns -pi to pi; lifting the negative half gives one continuous turn from 0 to 1. Zero
  // chroma yields hue 0, not NaN.
  if (angle < 0.0f) angle += 6.2831855f;
  return angle / 6.2831855f;
}

Hsl ToHsl(float luma, float u, float v) {
  const float hue = Hue(u, v);
  const float sat = sqrtf(u * u + v * v) / 0.70710677f;
  return {Clamp01(hue), Clamp01(sat), Clamp01(luma)};
}

float InCore(float lo, float hi, float period, float x, bool straight) {
  // On a straight axis an ordinary core never takes in a value below its start.
  if (straight && lo <= hi && x < lo) return 0.0f;
  // Distances run forward from the start and wrap once. With lo = 0.9, hi = 0.1 and period 1, x =
  // 0.05 gives d = 0.15 within a span of 0.2, while x = 0.5 gives 0.6 and lies outside.
  float d = x - lo;
  if (d < 0.0f) d += period;
  float span = hi - lo;
  if (span < 0.0f) span += period;
  if (d >= 0.0f && d <= span) return 1.0f;
  return (lo > hi && lo - hi < 9.99999997e-7f) ? 1.0f : 0.0f;
}

float Rise(float b, float a, float period, float x, bool straight) {
  float f = x - a;
  if (f < 0.0f) f += period;
  float span = b - a;
  if (span < 0.0f) span += period;
  // Without a wrap, f < -a means x < 0. A soft start of -0.1 is therefore kept, and the ramp is
  // already partly up at x = 0, but nothing below 0 is on it.
  if (straight && f < -a) return 0.0f;
  // The full end of the ramp returns 0 because the core covers it. This test also catches a span
  // of 0 before the division.
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return f / span;
}

float Fall(float c, float d, float period, float x, bool straight) {
  float f = x - c;
  if (f < 0.0f) f += period;
  float span = d - c;
  if (span < 0.0f) span += period;
  // The mirror of the test in Rise: without a wrap, f > period - c means x lies above the period.
  if (straight && f > period - c) return 0.0f;
  // On a straight axis nothing below the core end is on the falling edge.
  if (straight && x < c) return 0.0f;
  if (f >= span) return 0.0f;
  if (f < 0.0f) return 0.0f;
  return 1.0f - f / span;
}

float Membership(float a, float b, float c, float d, float period, float x, bool straight) {
  const float core = InCore(b, c, period, x, straight);
  float up = 0.0f;
  float down = 0.0f;
  // The ramps matter only outside the core. Where they overlap the larger value wins, so soft ends
  // that cross do not add up.
  if (core < 1.0f) {
    up = Rise(b, a, period, x, straight);
    if (up < 1.0f) down = Fall(c, d, period, x, straight);
  }
  float m = core;
  if (up > m) m = up;
  if (down > m) m = down;
  return Clamp01(m);
}

namespace {

float Score(float a, float b, float c, float d, float x, bool straight, bool invert) {
  float m = Membership(a, b, c, d, 1.0f, x, straight);
  // Inversion happens per axis, before Key combines the scores. An inverted key is thus not one
  // minus the plain key: a pixel in the core of any scored axis gets 0 there, and so 0 overall.
  if (invert) m = 1.0f - m;
  return Clamp01(m);
}

}  // namespace

float HueScore(float hue, const KeySettings& k) {
  // The soft ends are wrapped back onto the hue circle: a start of 0.1 with softness 0.3 begins
  // its ramp at 0.8. The straight axes below leave theirs unwrapped, so they may lie below 0 or
  // above 1.
  return Score(Wrap(k.hueStart - k.hueStartSoftness), k.hueStart, k.hueEnd,
               Wrap(k.hueEnd + k.hueEndSoftness), hue, false, k.invert != 0);
}

float SatScore(float sat, const KeySettings& k) {
  return Score(k.satStart - k.satStartSoftness, k.satStart, k.satEnd, k.satEnd + k.satEndSoftness,
               sat, true, k.invert != 0);
}

float LumaScore(float luma, const KeySettings& k) {
  return Score(k.lumaStart - k.lumaStartSoftness, k.lumaStart, k.lumaEnd,
               k.lumaEnd + k.lumaEndSoftness, luma, true, k.invert != 0);
}

float Key(float y, float u, float v, const KeySettings& k) {
  const Hsl p = ToHsl(y, u, v);
  float h = 1.0f;
  if (k.hueAll == 0) {
    h = HueScore(p.hue, k);
    if (h == 0.0f) return 0.0f;
  }
  const float s = SatScore(p.sat, k);
  if (s == 0.0f) return 0.0f;
  const float l = LumaScore(p.luma, k);
  if (l == 0.0f) return 0.0f;
  // A zero on any axis has already returned, so the mean covers only pixels that all axes accept:
  // 1, 1 and 0.4 give 0.8. Float addition rounds after each step, so the order of the sum matters.
  return Clamp01((s + h + l) / 3.0f);
}

}  // namespace kelvane::model

// An independent, literal single-precision model of the colour helpers and the secondary key,
// written step by step from the written rules, for comparison with the engine.
#pragma once

#include <cstdint>

#include "engine/key_settings.h"

namespace kelvane::model {

double Fmod(double a, double b);

// The correctly rounded single-precision power, arc tangent, cosine and sine, taken here from the
// double functions: rounding their result to float is wrong only where it lies within about 2^-28
// float ulp of a rounding midpoint, which no case of these tests comes near (exact results,
// midpoints included, are exact in double and round alike).
float CorrectPowf(float x, float y);
float CorrectAtan2f(float y, float x);
float CorrectCosf(float x);
float CorrectSinf(float x);

struct Ycc8 {
  std::uint8_t y;
  std::int8_t cb;
  std::int8_t cr;
};
Ycc8 RgbToYcc8(std::uint8_t r, std::uint8_t g, std::uint8_t b);

float Wrap(float v);
float Hue(float u, float v);

struct Hsl {
  float hue;
  float sat;
  float luma;
};
Hsl ToHsl(float luma, float u, float v);

float InCore(float lo, float hi, float period, float x, bool straight);
float Rise(float coreStart, float softStart, float period, float x, bool straight);
float Fall(float coreEnd, float softEnd, float period, float x, bool straight);
float Membership(float a, float b, float c, float d, float period, float x, bool straight);

float HueScore(float hue, const KeySettings& k);
float SatScore(float sat, const KeySettings& k);
float LumaScore(float luma, const KeySettings& k);
float Key(float y, float u, float v, const KeySettings& k);

}  // namespace kelvane::model

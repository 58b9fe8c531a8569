/*
 * Turns the key settings into windows and scores a pixel's hue, saturation and luma against them.
 * Each membership call derives its window anew from the settings; KeyMembership combines the three
 * scores into one key.
 */
#include "engine/key.h"

#include "engine/colour_helpers.h"

namespace kelvane {

namespace {

// Inversion applies to each window's score, not to the combined key: a pixel inside any tested
// core then scores 0 there and is keyed 0.
float WindowScore(const KeyWindow& w, float x, bool nonCyclic, bool invert) {
  float m = RangeMembership(w.softStart, w.coreStart, w.coreEnd, w.softEnd, 1.0f, x, nonCyclic);
  if (invert) m = 1.0f - m;
  return ClampUnit(m);
}

}  // namespace

// A start of 0.05 with softness 0.1 puts the soft start at 0.95, across the red end of the circle;
// the core positions stay unwrapped.
KeyWindow HueWindow(const KeySettings& s) {
  return {WrapUnit(s.hueStart - s.hueStartSoftness), s.hueStart, s.hueEnd,
          WrapUnit(s.hueEnd + s.hueEndSoftness)};
}

KeyWindow SaturationWindow(const KeySettings& s) {
  return {s.satStart - s.satStartSoftness, s.satStart, s.satEnd, s.satEnd + s.satEndSoftness};
}

KeyWindow LumaWindow(const KeySettings& s) {
  return {s.lumaStart - s.lumaStartSoftness, s.lumaStart, s.lumaEnd, s.lumaEnd + s.lumaEndSoftness};
}

float HueMembership(float hue, const KeySettings& s) {
  return WindowScore(HueWindow(s), hue, false, s.invert != 0);
}

float SaturationMembership(float saturation, const KeySettings& s) {
  return WindowScore(SaturationWindow(s), saturation, true, s.invert != 0);
}

float LumaMembership(float luma, const KeySettings& s) {
  return WindowScore(LumaWindow(s), luma, true, s.invert != 0);
}

float KeyMembership(float y, float u, float v, const KeySettings& settings) {
  const HueSatLuma hsl = ChromaToHueSatLuma(y, u, v);
  // With hueAll the hue still counts as a full score, even inverted: saturation 0.4 and luma 0.7
  // give (0.4 + 1 + 0.7) / 3 = 0.7.
  float h = 1.0f;
  if (!settings.hueAll) {
    h = HueMembership(hsl.hue, settings);
    if (h == 0.0f) return 0.0f;
  }
  const float s = SaturationMembership(hsl.saturation, settings);
  if (s == 0.0f) return 0.0f;
  const float l = LumaMembership(hsl.luma, settings);
  if (l == 0.0f) return 0.0f;
  return ClampUnit((s + h + l) / 3.0f);
}

}  // namespace kelvane

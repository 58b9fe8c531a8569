// Random settings for the model comparisons, and their transfer into the engine's settings.
#pragma once

#include "engine/grade_settings.h"
#include "tests/model/model_pipeline.h"
#include "tests/model/model_random.h"

namespace kelvane::model {

// Grid points make equal, touching and crossing window ends common.
inline float Position(Random& random, float lo, float hi) {
  if (random.Chance(40)) {
    // The picks ignore lo and hi, so -0.1 and 1.1 can put a window end or threshold outside 0 to
    // 1.
    return random.Pick<float>({0.0f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f, -0.1f, 1.1f});
  }
  return random.Uniform(lo, hi);
}

// Draws run in statement order from one generator, so adding, dropping or moving one changes every
// later case of the same seed.
inline KeySettings RandomKey(Random& random) {
  KeySettings k{};
  // An exact 0 gives a hard edge, which a uniform draw would almost never produce.
  auto soft = [&] { return random.Chance(30) ? 0.0f : random.Uniform(0.0f, 0.4f); };
  k.hueStart = Position(random, 0.0f, 1.0f);
  // Equal ends, one time in ten, test a hue window of no width.
  k.hueEnd = random.Chance(10) ? k.hueStart : Position(random, 0.0f, 1.0f);
  k.hueStartSoftness = soft();
  k.hueEndSoftness = soft();
  k.satStart = Position(random, 0.0f, 1.0f);
  k.satEnd = Position(random, 0.0f, 1.0f);
  k.satStartSoftness = soft();
  k.satEndSoftness = soft();
  k.lumaStart = Position(random, 0.0f, 1.0f);
  k.lumaEnd = Position(random, 0.0f, 1.0f);
  k.lumaStartSoftness = soft();
  k.lumaEndSoftness = soft();
  k.soften = random.Uniform(0.0f, 50.0f);
  k.edgeThinning = random.Uniform(-100.0f, 100.0f);
  k.invert = random.Chance(25) ? 1 : 0;
  k.hueAll = random.Chance(25) ? 1 : 0;
  return k;
}

// A key over the whole of every axis, so that the correction itself is seen everywhere.
inline KeySettings OpenKey() {
  KeySettings k{};
  k.hueStart = 0.5f;
  k.hueEnd = 0.5f;
  k.satEnd = 1.0f;
  k.lumaEnd = 1.0f;
  k.hueAll = 1;
  return k;
}

// One roll picks the case: below 20 nothing changes, 20 to 34 sets gamma alone, and the other 65
// in 100 redraw all five levels.
inline void RandomLevels(Random& random, GroupSettings& g) {
  const int kind = random.Int(0, 99);
  if (kind < 20) return;  // the defaults: levels inactive unless another group moves
  if (kind < 35) {
    g.gamma = random.Pick<float>({0.5f, 2.0f, 3.0f, 0.25f, 1.7f, 0.37f});
    return;
  }
  g.inputBlack = random.Chance(20) ? 0.0f : random.Uniform(0.0f, 0.5f);
  // White may equal black, a zero input range, or fall below it, as with black 0.4 and white 0.25.
  g.inputWhite = random.Chance(10) ? g.inputBlack : random.Uniform(0.2f, 1.0f);
  g.gamma = random.Chance(20) ? random.Pick<float>({1.0f, 2.0f, 0.5f, 3.0f})
                              : random.Uniform(0.1f, 9.97f);
  // Output levels may cross too, for example black 0.6 over white 0.1, which reverses the ramp.
  g.outputBlack = random.Chance(30) ? 0.0f : random.Uniform(0.0f, 0.6f);
  g.outputWhite = random.Chance(30) ? 1.0f : random.Uniform(0.1f, 1.0f);
}

// The output mode stays at its default of 1; a caller that wants another sets it afterwards.
inline Settings RandomSettings(Random& random) {
  Settings s;
  s.shadowThreshold = Position(random, 0.0f, 1.0f);
  s.shadowSoftness = random.Chance(25) ? 0.0f : random.Uniform(0.0f, 0.5f);
  // Drawn independently of the shadow threshold, so the two ranges can overlap or cross, such as
  // shadows at 0.9 and highlights at 0.1.
  s.highlightThreshold = Position(random, 0.0f, 1.0f);
  s.highlightSoftness = random.Chance(25) ? 0.0f : random.Uniform(0.0f, 0.5f);
  for (GroupSettings& g : s.groups) {
    if (random.Chance(70)) {
      // In radians 7 is just over a full turn (about 6.28), so angles that wrap are covered both
      // ways.
      g.balanceAngle = random.Uniform(-7.0f, 7.0f);
      g.balanceMagnitude = random.Chance(20) ? 0.0f : random.Uniform(0.0f, 1.0f);
      g.balanceGain = random.Uniform(0.01f, 1.0f);
    }
    if (random.Chance(60)) g.hueAngle = random.Uniform(-4.0f, 4.0f);
    if (random.Chance(60)) g.saturation = random.Uniform(0.0f, 2.0f);
    RandomLevels(random, g);
  }
  s.key = random.Chance(30) ? OpenKey() : RandomKey(random);
  return s;
}

// Every setter, the wheel's two in either order.
inline void Apply(const Settings& s, GradeSettings& r, bool angleFirst) {
  r.SetShadowThreshold(s.shadowThreshold);
  r.SetShadowSoftness(s.shadowSoftness);
  r.SetHighlightThreshold(s.highlightThreshold);
  r.SetHighlightSoftness(s.highlightSoftness);
  for (int b = 0; b < 4; ++b) {
    // The index serves both sides, so the order of groups (master, shadows, midtones, highlights)
    // must match the values of ToneBand.
    const ToneBand band = static_cast<ToneBand>(b);
    const GroupSettings& g = s.groups[b];
    r.SetHueAngle(band, g.hueAngle);
    // The model takes angle, magnitude and gain together, with no order, so the engine has to
    // reach the same wheel result whichever setter comes first.
    if (angleFirst) r.SetBalanceAngle(band, g.balanceAngle);
    r.SetBalanceMagnitude(band, g.balanceMagnitude);
    r.SetBalanceGain(band, g.balanceGain);
    if (!angleFirst) r.SetBalanceAngle(band, g.balanceAngle);
    r.SetSaturation(band, g.saturation);
    r.SetInputBlack(band, g.inputBlack);
    r.SetGamma(band, g.gamma);
    r.SetInputWhite(band, g.inputWhite);
    r.SetOutputBlack(band, g.outputBlack);
    r.SetOutputWhite(band, g.outputWhite);
  }
  r.SetKeySettings(s.key);
  r.SetOutputMode(s.outputMode);
}

}  // namespace kelvane::model

/*
 * Derives the three key windows once at construction, then keys pixels against them: 0 at the
 * first window that scores 0, otherwise the clamped mean of the scores.
 */
#include "engine/fast_key.h"

namespace kelvane {

namespace {

// Values are clamped to [0, 1] before scoring, so a core end past 1, such as 100, still covers the
// axis.
bool CoversUnitAxis(const KeyWindow& w) { return w.coreStart == 0.0f && w.coreEnd >= 1.0f; }

}  // namespace

FastKey::FastKey(const KeySettings& s)
    : hue(HueWindow(s)),
      saturation(SaturationWindow(s)),
      luma(LumaWindow(s)),
      invert(s.invert != 0),
      hueAll(s.hueAll != 0) {
  // Inverted, a core scores 0 instead of 1, so full coverage gives 1 only without invert.
  alwaysOne = !invert && (hueAll || CoversUnitAxis(hue)) && CoversUnitAxis(saturation) &&
              CoversUnitAxis(luma);
}

float FastKey::operator()(float y, float u, float v) const {
  if (alwaysOne && std::fabs(u) <= kModerateChroma && std::fabs(v) <= kModerateChroma && y == y)
    return 1.0f;
  float h = 1.0f;
  if (!hueAll) {
    h = Score(hue, ClampUnit(inline_helpers::ChromaHue(u, v)), false);
    if (h == 0.0f) return 0.0f;
  }
  const float s = Score(saturation, ClampUnit(inline_helpers::ChromaSaturation(u, v)), true);
  if (s == 0.0f) return 0.0f;
  const float l = Score(luma, ClampUnit(y), true);
  if (l == 0.0f) return 0.0f;
  return ClampUnit((s + h + l) / 3.0f);
}

}  // namespace kelvane

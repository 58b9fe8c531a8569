// The secondary key with its window positions derived once per call, and the hue
// approximation behind the block key's exact shortcut around atan2f.
#pragma once

#include <cmath>

#include "engine/colour_helpers.h"
#include "engine/colour_helpers_inline.h"
#include "engine/key.h"
#include "engine/key_settings.h"
#include "platform/cpu_path.h"

namespace kelvane {

// Chroma no larger than this keeps the hue's rotated pair finite (far from the float range),
// so under windows that cover their whole axes such a pixel with a luma is keyed 1 without
// computing its scores; larger chroma (and NaN) takes the steps.
constexpr float kModerateChroma = 1e30f;

struct FastKey {
  KeyWindow hue, saturation, luma;
  bool invert;
  bool hueAll;
  bool alwaysOne;  // every window's core covers its whole clamped axis

  explicit FastKey(const KeySettings& s);
  // One pixel, step by step with the derived windows; a pixel with moderate finite values
  // under windows that cover their whole axes is keyed 1 at once.
  float operator()(float y, float u, float v) const;

 private:
  float Score(const KeyWindow& w, float x, bool nonCyclic) const {
    float m = inline_helpers::RangeMembership(w.softStart, w.coreStart, w.coreEnd, w.softEnd, 1.0f,
                                              x, nonCyclic);
    if (invert) m = 1.0f - m;
    return ClampUnit(m);
  }
};

constexpr float kTurnsPerRadian = 1.0f / inline_helpers::kFullTurn;

// The operations of ApproximateHueOf on one float.
struct ScalarLanes {
  using F = float;
  KELVANE_ALWAYS_INLINE static F Select(bool c, F a, F b) { return c ? a : b; }
  KELVANE_ALWAYS_INLINE static F Max(F a, F b) { return a > b ? a : b; }
  KELVANE_ALWAYS_INLINE static F Min(F a, F b) { return a < b ? a : b; }
  KELVANE_ALWAYS_INLINE static F Abs(F x) { return std::fabs(x); }
  KELVANE_ALWAYS_INLINE static F CopySign(F magnitude, F sign) {
    return std::copysign(magnitude, sign);
  }
};

// Hue within about 2e-6 turns of the atan2f one, the sign of the angle kept exactly. Written
// once for a float and for a register of floats (L names the type and the operations without
// an operator), so that every lane gets the same estimate as the scalar form.
template <class L>
KELVANE_ALWAYS_INLINE inline typename L::F ApproximateHueOf(typename L::F u, typename L::F v) {
  using F = typename L::F;
  const F y = inline_helpers::HueAxisY(u, v);
  const F x = inline_helpers::HueAxisX(u, v);
  const F ax = L::Abs(x);
  const F ay = L::Abs(y);
  const F big = L::Max(ax, ay);    // ax > ay ? ax : ay
  const F small = L::Min(ay, ax);  // ax > ay ? ay : ax
  // A NaN in either component stays NaN, so that such a pixel always takes the exact hue.
  const F t = L::Select(big != 0.0f, small / big, F{});
  const F t2 = t * t;
  // Minimax arc tangent on [0, 1], error below 1e-5 radians.
  F a = ((((-0.0117212f * t2 + 0.05265332f) * t2 - 0.11643287f) * t2 + 0.19354346f) * t2 -
         0.33262347f) *
            t2 +
        0.99997726f;
  a *= t;
  a = L::Select(ay > ax, 1.5707964f - a, a);
  a = L::Select(x < 0.0f, 3.1415927f - a, a);
  a = L::CopySign(a, y);  // atan2f's angle has the sign of y, also for y = -0
  // As HueOfAngle, but a product for its quotient: within an ulp, far below the error above.
  a = L::Select(a < 0.0f, a + inline_helpers::kFullTurn, a);
  return a * kTurnsPerRadian;
}

KELVANE_ALWAYS_INLINE inline float ApproximateHue(float u, float v) {
  return ApproximateHueOf<ScalarLanes>(u, v);
}

// Far beyond the approximation's error: a hue this far from every window position has the
// same piece of the window function as the exact hue.
constexpr float kHueShortcutMargin = 2e-4f;

}  // namespace kelvane

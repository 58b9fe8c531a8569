#include "engine/key_block.h"

#include <algorithm>
#include <cmath>

#include "engine/path_math.h"

namespace kelvane::KELVANE_PATH_NS {

namespace {

inline float WrapOnce(float value, float period) { return value < 0.0f ? value + period : value; }

template <bool kNonCyclic>
inline bool InCore(const BlockWindow& w, float x) {
  const float d = WrapOnce(x - w.coreStart, 1.0f);
  bool inCore = (d >= 0.0f) & (d <= w.coreSpan);
  // Straight axes: no fold of a value below an ordinary core onto its far end.
  if (kNonCyclic) inCore = inCore & ((x - w.coreStart >= 0.0f) | w.coreCrossesEnds);
  return inCore;
}

// The soft-range membership with every branch turned into a selection: the same operations
// on the same values as the step-by-step version, so the same result.
template <bool kNonCyclic, bool kInvert>
inline float WindowScore(const BlockWindow& w, float x) {
  const float core = InCore<kNonCyclic>(w, x) ? 1.0f : w.coreOutside;
  const float f = WrapOnce(x - w.softStart, 1.0f);
  const float upRatio = f / w.upSpan;
  bool upZero = (f >= w.upSpan) | (f < 0.0f);
  if (kNonCyclic) upZero = upZero | (f < -w.softStart);
  const float up = upZero ? 0.0f : upRatio;
  const float g = WrapOnce(x - w.coreEnd, 1.0f);
  const float downRatio = 1.0f - g / w.downSpan;
  bool downZero = (g >= w.downSpan) | (g < 0.0f);
  if (kNonCyclic) downZero = downZero | (g > 1.0f - w.coreEnd) | (x - w.coreEnd < 0.0f);
  const float down = downZero ? 0.0f : downRatio;
  float m = core;
  m = up > m ? up : m;
  m = down > m ? down : m;
  m = ClampUnit(m);
  if (kInvert) m = ClampUnit(1.0f - m);
  return m;
}

// The scores of n values. Where all of them lie in the core the scores are 1 (0 inverted)
// without the ramps' divisions: neither ramp ever exceeds 1.
template <bool kNonCyclic, bool kInvert>
inline void WindowScores(const BlockWindow& w, const float* x, float* score, std::int32_t n) {
  int outside = 0;
  for (std::int32_t j = 0; j < n; ++j) outside |= InCore<kNonCyclic>(w, x[j]) ? 0 : 1;
  if (outside == 0) {
    for (std::int32_t j = 0; j < n; ++j) score[j] = kInvert ? 0.0f : 1.0f;
    return;
  }
  for (std::int32_t j = 0; j < n; ++j) score[j] = WindowScore<kNonCyclic, kInvert>(w, x[j]);
}

// The score where it is flat (0 or 1, as WindowScore gives it there), or -1 on a ramp: there
// only the exact hue decides, so its ramp value is not worked out (no divisions).
template <bool kInvert>
inline float SettledScore(const BlockWindow& w, float x) {
  const bool inCore = InCore<false>(w, x);
  const float core = inCore ? 1.0f : w.coreOutside;
  const float f = WrapOnce(x - w.softStart, 1.0f);
  const bool upZero = (f >= w.upSpan) | (f < 0.0f);
  const float g = WrapOnce(x - w.coreEnd, 1.0f);
  const bool downZero = (g >= w.downSpan) | (g < 0.0f);
  const float m = kInvert ? 1.0f - core : core;  // core is 0 or 1
  // Plain logic on the tests: a comparison of a selected value becomes a selection between
  // lane masks, which GCC builds bit by bit on AVX-512.
  const bool belowOne = !inCore & (w.coreOutside < 1.0f);
  const bool onRamp = belowOne & !(upZero & downZero);
  return onRamp ? -1.0f : m;
}

inline float Distance(float a, float b) { return a > b ? a - b : b - a; }

// Where exact[j] is 1, h[j] becomes the window score of the atan2f hue: the exact hues in one
// row call that gives atan2f's own values.
template <bool kInvert>
inline void ExactHueScores(const BlockWindow& hue, const float* u, const float* v,
                           const float* exact, float* h, std::int32_t count) {
  constexpr std::int32_t n = kBlockPixels;
  alignas(cpu::kVectorBytes) float axisY[kBlockPixels];
  alignas(cpu::kVectorBytes) float axisX[kBlockPixels];
  alignas(cpu::kVectorBytes) float angle[kBlockPixels];
  alignas(cpu::kVectorBytes) bool wanted[kBlockPixels];
  for (std::int32_t j = 0; j < n; ++j) {
    axisY[j] = inline_helpers::HueAxisY(u[j], v[j]);
    axisX[j] = inline_helpers::HueAxisX(u[j], v[j]);
    wanted[j] = exact[j] != 0.0f;
    angle[j] = 0.0f;  // read, then left aside, where the exact hue is not needed
  }
  Atan2fWhere(axisY, axisX, wanted, angle, count);
  // A selection, not a branch: every pixel on a soft edge needs the exact hue, and those
  // are too many and too scattered for a branch to predict.
  for (std::int32_t j = 0; j < n; ++j) {
    const float exactScore =
        WindowScore<false, kInvert>(hue, ClampUnit(inline_helpers::HueOfAngle(angle[j])));
    h[j] = exact[j] != 0.0f ? exactScore : h[j];
  }
}

}  // namespace

BlockWindow::BlockWindow(const KeyWindow& w)
    : softStart(w.softStart),
      coreStart(w.coreStart),
      coreEnd(w.coreEnd),
      softEnd(w.softEnd),
      coreSpan(WrapOnce(w.coreEnd - w.coreStart, 1.0f)),
      upSpan(WrapOnce(w.coreStart - w.softStart, 1.0f)),
      downSpan(WrapOnce(w.softEnd - w.coreEnd, 1.0f)),
      coreCrossesEnds(w.coreEnd - w.coreStart < 0.0f),
      coreOutside(w.coreStart > w.coreEnd &&
                          w.coreStart - w.coreEnd < inline_helpers::kFullCircleTolerance
                      ? 1.0f
                      : 0.0f) {}

BlockKey::BlockKey(const KeySettings& settings)
    : key(settings), hue(key.hue), saturation(key.saturation), luma(key.luma) {}

template <bool kInvert>
void BlockKey::ComputeWindows(const float* y, const float* u, const float* v, float* k,
                              std::int32_t count) const {
  constexpr std::int32_t n = kBlockPixels;
  // Local copies: the vectoriser leaves loops alone that read through references.
  const BlockWindow saturation = this->saturation;
  const BlockWindow luma = this->luma;
  const BlockWindow hue = this->hue;
  alignas(cpu::kVectorBytes) float h[kBlockPixels];
  alignas(cpu::kVectorBytes) float s[kBlockPixels];
  alignas(cpu::kVectorBytes) float l[kBlockPixels];
  alignas(cpu::kVectorBytes) float exact[kBlockPixels];  // 1 where the exact hue is wanted
  {
    alignas(cpu::kVectorBytes) float saturationValue[kBlockPixels];
    alignas(cpu::kVectorBytes) float lumaValue[kBlockPixels];
    for (std::int32_t j = 0; j < n; ++j) {
      saturationValue[j] =
          ClampUnit(sqrtf(u[j] * u[j] + v[j] * v[j]) / inline_helpers::kCornerChroma);
      lumaValue[j] = ClampUnit(y[j]);
    }
    WindowScores<true, kInvert>(saturation, saturationValue, s, n);
    WindowScores<true, kInvert>(luma, lumaValue, l, n);
  }
  if (key.hueAll) {
    for (std::int32_t j = 0; j < n; ++j) h[j] = 1.0f;
  } else {
    // Window positions that are not finite take the exact hue everywhere.
    const bool finite = std::isfinite(hue.softStart) && std::isfinite(hue.coreStart) &&
                        std::isfinite(hue.coreEnd) && std::isfinite(hue.softEnd);
    const float margin = finite ? kHueShortcutMargin : INFINITY;
    alignas(cpu::kVectorBytes) float approximate[kBlockPixels];
    for (std::int32_t j = 0; j < n; ++j) approximate[j] = ClampUnit(ApproximateHue(u[j], v[j]));
    for (std::int32_t j = 0; j < n; ++j) {
      const float x = approximate[j];
      const float settledScore = SettledScore<kInvert>(hue, x);
      const float nearest =
          std::min(std::min(Distance(x, hue.softStart), Distance(x, hue.coreStart)),
                   std::min(Distance(x, hue.coreEnd), Distance(x, hue.softEnd)));
      const float settled = settledScore >= 0.0f ? nearest : 0.0f;
      // Pixels that another window already rules out need no exact hue either.
      const float ruledOut = ((s[j] == 0.0f) | (l[j] == 0.0f)) ? 1.0f : 0.0f;
      h[j] = settledScore;
      exact[j] = ((settled > margin) | (ruledOut != 0.0f)) ? 0.0f : 1.0f;
    }
    int anyExact = 0;  // a separate integer reduction, so that the loop above vectorises
    for (std::int32_t j = 0; j < n; ++j) anyExact |= exact[j] != 0.0f ? 1 : 0;
    if (anyExact != 0) ExactHueScores<kInvert>(hue, u, v, exact, h, count);
  }
  for (std::int32_t j = 0; j < n; ++j) {
    const bool excluded = (h[j] == 0.0f) | (s[j] == 0.0f) | (l[j] == 0.0f);
    const float mean = ClampUnit((s[j] + h[j] + l[j]) / 3.0f);
    k[j] = excluded ? 0.0f : mean;
  }
}

void BlockKey::Compute(const float* y, const float* u, const float* v, float* k,
                       std::int32_t count) const {
  if (key.alwaysOne) {
    constexpr std::int32_t n = kBlockPixels;
    // The key's own first test, vectorised; only the unusual pixels take the call.
    alignas(cpu::kVectorBytes) bool ordinary[kBlockPixels];
    for (std::int32_t j = 0; j < n; ++j) {
      const bool moderateU = std::fabs(u[j]) <= 1e30f;
      const bool moderateV = std::fabs(v[j]) <= 1e30f;
      ordinary[j] = moderateU & moderateV & (y[j] == y[j]);
      k[j] = 1.0f;
    }
    for (std::int32_t j = 0; j < n; ++j) {
      if (!ordinary[j]) k[j] = key(y[j], u[j], v[j]);
    }
  } else if (key.invert) {
    ComputeWindows<true>(y, u, v, k, count);
  } else {
    ComputeWindows<false>(y, u, v, k, count);
  }
}

void KeyBlock(const KeySettings& settings, const float* y, const float* u, const float* v, float* k,
              std::int32_t n) {
  const BlockKey key(settings);
  for (std::int32_t start = 0; start < n; start += kBlockPixels) {
    const std::int32_t count = n - start < kBlockPixels ? n - start : kBlockPixels;
    // Whole blocks, padded with black.
    alignas(cpu::kVectorBytes) float by[kBlockPixels] = {};
    alignas(cpu::kVectorBytes) float bu[kBlockPixels] = {};
    alignas(cpu::kVectorBytes) float bv[kBlockPixels] = {};
    alignas(cpu::kVectorBytes) float bk[kBlockPixels];
    std::copy(y + start, y + start + count, by);
    std::copy(u + start, u + start + count, bu);
    std::copy(v + start, v + start + count, bv);
    key.Compute(by, bu, bv, bk, count);
    std::copy(bk, bk + count, k + start);
  }
}

}  // namespace kelvane::KELVANE_PATH_NS

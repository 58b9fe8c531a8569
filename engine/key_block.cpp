#include "engine/key_block.h"

#include <algorithm>
#include <cmath>

#include "engine/key_lanes.h"
#include "engine/simd/math_rows.h"

namespace kelvane::KELVANE_PATH_NS {

namespace {

using lanes::kLanes;
using lanes::Splat;
using lanes::VF;
using lanes::VI;

// Registers worked on together: four, so that their values stay in registers (a block is
// one such group on AVX-512, two on AVX2, four on the baseline).
constexpr std::int32_t kRegisters = 4;
constexpr std::int32_t kGroupLanes = kRegisters * kLanes;
static_assert(kBlockPixels % kGroupLanes == 0);

KELVANE_ALWAYS_INLINE inline float WrapOnce(float value, float period) {
  return value < 0.0f ? value + period : value;
}
KELVANE_ALWAYS_INLINE inline VF WrapOnce(VF value) { return value < 0.0f ? value + 1.0f : value; }

// As ClampUnit(float): v < 0 ? 0 : (v > 1 ? 1 : v), a NaN or -0 kept.
KELVANE_ALWAYS_INLINE inline VF ClampUnit(VF v) {
  return lanes::Max(Splat(0.0f), lanes::Min(Splat(1.0f), v));
}

template <bool kNonCyclic>
KELVANE_ALWAYS_INLINE inline VI InCore(const BlockWindow& w, VF x) {
  const VF d = WrapOnce(x - w.coreStart);
  VI inCore = (d >= 0.0f) & (d <= w.coreSpan);
  // Straight axes: no fold of a value below an ordinary core onto its far end.
  if (kNonCyclic && !w.coreCrossesEnds) inCore &= x - w.coreStart >= 0.0f;
  return inCore;
}

// The soft-range membership with every branch turned into a selection: the same operations
// on the same values as the step-by-step version, so the same result.
template <bool kNonCyclic, bool kInvert>
KELVANE_ALWAYS_INLINE inline VF WindowScore(const BlockWindow& w, VF x) {
  const VF core = InCore<kNonCyclic>(w, x) ? Splat(1.0f) : Splat(w.coreOutside);
  const VF f = WrapOnce(x - w.softStart);
  const VF upRatio = f / w.upSpan;
  VI upZero = (f >= w.upSpan) | (f < 0.0f);
  if (kNonCyclic) upZero |= f < -w.softStart;
  const VF up = upZero ? Splat(0.0f) : upRatio;
  const VF g = WrapOnce(x - w.coreEnd);
  const VF downRatio = 1.0f - g / w.downSpan;
  VI downZero = (g >= w.downSpan) | (g < 0.0f);
  if (kNonCyclic) downZero |= (g > 1.0f - w.coreEnd) | (x - w.coreEnd < 0.0f);
  const VF down = downZero ? Splat(0.0f) : downRatio;
  VF m = core;
  m = lanes::Max(up, m);  // up > m ? up : m
  m = lanes::Max(down, m);
  m = ClampUnit(m);
  if (kInvert) m = ClampUnit(1.0f - m);
  return m;
}

// The scores of a block's registers of values, in place. Where all of them lie in the core the
// scores are 1 (0 inverted) without the ramps' divisions: neither ramp ever exceeds 1. Returns
// whether that was so.
template <bool kNonCyclic, bool kInvert>
KELVANE_ALWAYS_INLINE inline bool BlockScores(const BlockWindow& w, VF (&x)[kRegisters]) {
  VI inCore = InCore<kNonCyclic>(w, x[0]);
#pragma GCC unroll 4
  for (std::int32_t r = 1; r < kRegisters; ++r) inCore &= InCore<kNonCyclic>(w, x[r]);
  if (lanes::LaneBits(inCore) == lanes::kAllLanes) {
#pragma GCC unroll 4
    for (std::int32_t r = 0; r < kRegisters; ++r) x[r] = Splat(kInvert ? 0.0f : 1.0f);
    return true;
  }
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) x[r] = WindowScore<kNonCyclic, kInvert>(w, x[r]);
  return false;
}

// The score where it is flat (0 or 1, as WindowScore gives it there), or -1 on a ramp: there
// only the exact hue decides, so its ramp value is not worked out (no divisions).
template <bool kInvert>
KELVANE_ALWAYS_INLINE inline VF SettledScore(const BlockWindow& w, VF x) {
  const VI inCore = InCore<false>(w, x);
  const VF core = inCore ? Splat(1.0f) : Splat(w.coreOutside);
  const VF f = WrapOnce(x - w.softStart);
  const VI upZero = (f >= w.upSpan) | (f < 0.0f);
  const VF g = WrapOnce(x - w.coreEnd);
  const VI downZero = (g >= w.downSpan) | (g < 0.0f);
  const VF m = kInvert ? 1.0f - core : core;  // core is 0 or 1
  const VI onRamp = w.coreOutside < 1.0f ? ~inCore & ~(upZero & downZero) : VI{};
  return onRamp ? Splat(-1.0f) : m;
}

// a > b ? a - b : b - a, as one magnitude: b - a is exactly -(a - b), so the values are equal.
KELVANE_ALWAYS_INLINE inline VF Distance(VF a, float b) { return lanes::VectorLanes::Abs(a - b); }
KELVANE_ALWAYS_INLINE inline VF Min(VF a, VF b) { return lanes::Min(b, a); }  // as std::min

// 0 where a window scores exactly 0, otherwise the clamped mean of the three scores.
KELVANE_ALWAYS_INLINE inline VF Combined(VF s, VF h, VF l) {
  const VI excluded = (h == 0.0f) | (s == 0.0f) | (l == 0.0f);
  const VF mean = ClampUnit((s + h + l) / 3.0f);
  return excluded ? Splat(0.0f) : mean;
}

KELVANE_ALWAYS_INLINE inline VF HueOfAngle(VF angle) {
  angle = angle < 0.0f ? angle + inline_helpers::kFullTurn : angle;
  return angle / inline_helpers::kFullTurn;
}

// Where bits[r] names a lane, its key from the atan2f hue: the exact hues of the block in one
// row call, which gives atan2f's own values (registers without such lanes skipped there).
template <bool kInvert>
KELVANE_ALWAYS_INLINE inline void ExactHueKeys(const BlockWindow& hue, const VF (&u)[kRegisters],
                                               const VF (&v)[kRegisters], const VF (&s)[kRegisters],
                                               const VF (&l)[kRegisters],
                                               const unsigned (&bits)[kRegisters], float* k) {
  alignas(cpu::kVectorBytes) float axisY[kGroupLanes];
  alignas(cpu::kVectorBytes) float axisX[kGroupLanes];
  alignas(cpu::kVectorBytes) float angle[kGroupLanes];
  alignas(cpu::kVectorBytes) bool wanted[kGroupLanes];
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) {
    lanes::StoreFlags(wanted + r * kLanes, bits[r]);
    lanes::Store(axisY + r * kLanes, inline_helpers::HueAxisY(u[r], v[r]));
    lanes::Store(axisX + r * kLanes, inline_helpers::HueAxisX(u[r], v[r]));
  }
  Atan2fWhere(axisY, axisX, wanted, angle, kGroupLanes);
  // A selection, not a branch: the lanes on a soft edge are too many and too scattered for a
  // branch to predict.
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) {
    const VF exactHue = ClampUnit(HueOfAngle(lanes::Load(angle + r * kLanes)));
    const VF exactKey = Combined(s[r], WindowScore<false, kInvert>(hue, exactHue), l[r]);
    float* to = k + r * kLanes;
    lanes::Store(to, lanes::LaneTest(bits[r]) ? exactKey : lanes::Load(to));
  }
}

// Whether SettledHueKeys takes its kCores form: on the baseline only, where heavy frames were 5 %
// faster with it and noise frames 11 % (with AVX2 they were 6 % and 30 % slower, with AVX-512
// level).
#if defined(__AVX2__)
constexpr bool kCoresShortcut = false;
#else
constexpr bool kCoresShortcut = true;
#endif

// The keys of a group's lanes whose hue estimate settles their hue score (0 or 1), and in bits
// the lanes that need the exact hue (their keys stored here are replaced). kCores: every lane of
// the group in the saturation and luma windows' cores, both scoring 1, where Combined gives the
// settled hue score itself (0 excluded, else the mean of three ones).
template <bool kInvert, bool kCores>
KELVANE_ALWAYS_INLINE inline void SettledHueKeys(
    const BlockWindow& hue, float margin, const VF (&u)[kRegisters], const VF (&v)[kRegisters],
    const VF (&s)[kRegisters], const VF (&l)[kRegisters], const VI (&ruledOut)[kRegisters],
    float* k, std::int32_t count, unsigned (&bits)[kRegisters]) {
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) {
    const VF x = ClampUnit(ApproximateHueOf<lanes::VectorLanes>(u[r], v[r]));
    const VF settledScore = SettledScore<kInvert>(hue, x);
    const VF nearest = Min(Min(Distance(x, hue.softStart), Distance(x, hue.coreStart)),
                           Min(Distance(x, hue.coreEnd), Distance(x, hue.softEnd)));
    const VF settled = settledScore >= 0.0f ? nearest : Splat(0.0f);
    // Exact lanes (a settled score of -1, kept within [0, 1] for padding): replaced below.
    lanes::Store(k + r * kLanes, kCores ? lanes::Max(settledScore, Splat(0.0f))
                                        : Combined(s[r], settledScore, l[r]));
    bits[r] = lanes::LaneBits(kCores ? ~(settled > margin) : ~((settled > margin) | ruledOut[r]));
    const std::int32_t left = count - r * kLanes;  // lanes from count on are padding
    if (left < kLanes) bits[r] &= left > 0 ? (1u << left) - 1 : 0u;
  }
}

// The keys of one group of registers (count: its lanes that are pixels, may be 0 or below).
template <bool kInvert>
KELVANE_ALWAYS_INLINE inline void GroupKeys(const BlockWindow& saturation, const BlockWindow& luma,
                                            const BlockWindow& hue, bool hueAll, float margin,
                                            const float* y, const float* u, const float* v,
                                            float* k, std::int32_t count) {
  // Each step over all the group's registers before the next: their chains are independent,
  // so the processor works on several at once. Nothing here branches per lane.
  VF uv[kRegisters], vv[kRegisters], s[kRegisters], l[kRegisters];
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) {
    uv[r] = lanes::Load(u + r * kLanes);
    vv[r] = lanes::Load(v + r * kLanes);
    s[r] = ClampUnit(lanes::Sqrt(uv[r] * uv[r] + vv[r] * vv[r]) / inline_helpers::kCornerChroma);
    l[r] = ClampUnit(lanes::Load(y + r * kLanes));
  }
  const bool saturationCore = BlockScores<true, kInvert>(saturation, s);
  const bool lumaCore = BlockScores<true, kInvert>(luma, l);
  if (hueAll) {
#pragma GCC unroll 4
    for (std::int32_t r = 0; r < kRegisters; ++r) {
      lanes::Store(k + r * kLanes, Combined(s[r], Splat(1.0f), l[r]));
    }
    return;
  }
  unsigned bits[kRegisters];
  VI ruledOut[kRegisters] = {};
  if (kCoresShortcut && !kInvert && saturationCore && lumaCore) {
    SettledHueKeys<kInvert, true>(hue, margin, uv, vv, s, l, ruledOut, k, count, bits);
  } else {
    // Pixels that another window already rules out need no exact hue either; a group that they
    // fill is keyed 0 whatever its hue (as Combined gives it), so without the hue's estimate:
    // dark, bright or grey areas.
    VI ruledOutAll = ~VI{};
#pragma GCC unroll 4
    for (std::int32_t r = 0; r < kRegisters; ++r) {
      ruledOut[r] = (s[r] == 0.0f) | (l[r] == 0.0f);
      ruledOutAll &= ruledOut[r];
    }
    if (lanes::LaneBits(ruledOutAll) == lanes::kAllLanes) {
#pragma GCC unroll 4
      for (std::int32_t r = 0; r < kRegisters; ++r) lanes::Store(k + r * kLanes, Splat(0.0f));
      return;
    }
    SettledHueKeys<kInvert, false>(hue, margin, uv, vv, s, l, ruledOut, k, count, bits);
  }
  unsigned any = 0;
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < kRegisters; ++r) any |= bits[r];
  if (any != 0) ExactHueKeys<kInvert>(hue, uv, vv, s, l, bits, k);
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
  // Local copies: values the compiler need not reload after every store.
  const BlockWindow saturation = this->saturation;
  const BlockWindow luma = this->luma;
  const BlockWindow hue = this->hue;
  const bool hueAll = key.hueAll;
  // Window positions that are not finite take the exact hue everywhere.
  const bool finite = std::isfinite(hue.softStart) && std::isfinite(hue.coreStart) &&
                      std::isfinite(hue.coreEnd) && std::isfinite(hue.softEnd);
  const float margin = finite ? kHueShortcutMargin : INFINITY;
  for (std::int32_t at = 0; at < kBlockPixels; at += kGroupLanes) {
    GroupKeys<kInvert>(saturation, luma, hue, hueAll, margin, y + at, u + at, v + at, k + at,
                       count - at);
  }
}

void BlockKey::Compute(const float* y, const float* u, const float* v, float* k,
                       std::int32_t count) const {
  if (key.alwaysOne) {
    constexpr std::int32_t n = kBlockPixels;
    // The key's own first test, vectorised; only the unusual pixels take the call.
    alignas(cpu::kVectorBytes) bool ordinary[kBlockPixels];
    for (std::int32_t j = 0; j < n; ++j) {
      const bool moderateU = std::fabs(u[j]) <= kModerateChroma;
      const bool moderateV = std::fabs(v[j]) <= kModerateChroma;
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
    if (count == kBlockPixels) {
      key.Compute(y + start, u + start, v + start, k + start, count);
      continue;
    }
    // The last part block, padded with black.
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

// Everything the per-pixel correction needs that does not depend on the pixel, derived once
// per call, plus the small per-pixel formulas both row kernels share.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/crmath/crmath.h"
#include "engine/grade_settings.h"
#include "engine/working_range.h"
#include "platform/cpu_path.h"
#include "platform/crt_random.h"
#include "platform/pixel_format.h"

namespace kelvane {

struct LevelTerms {
  float blackIn;
  float rangeIn;
  float blackOut;
  float rangeOut;
  float exponent;
  bool integralExponent;  // a negative base still has a real power
};

struct GroupTerms {
  float targetU;
  float targetV;
  float mix;
  float saturation;
  float cosPhi;  // band rotation; unused for the master group
  float sinPhi;
  LevelTerms level;
};

enum class OutputMode { Composite, Luma, Mask, TonalRange };

struct PipelineTerms {
  float shadowThreshold;
  float highlightThreshold;
  float shadowEnd;       // end of the shadow-to-midtone blend
  float highlightStart;  // start of the midtone-to-highlight blend
  GroupTerms group[kToneBandCount];
  bool levelsActive;
  bool dither;  // levels active and a source format that gets the dither
  OutputMode mode;
  KeySettings key;
};

PipelineTerms DerivePipelineTerms(const GradeSettings& settings, PixelFormatCode sourceFormat);

bool IsDitheredSourceFormat(PixelFormatCode format);

// The dither's noise: at most about two thirds of one 8-bit code value either way.
constexpr float kDitherAmplitude = 0.65f / 255.0f;
static_assert(kDitherAmplitude == 0.0025490194f, "the host renderer's amplitude, as stored");
// The middle of the generator's range: random / kHalfRandRange - 1 runs from -1 to 1.
constexpr float kHalfRandRange = static_cast<float>(platform::kCrtRandMax) / 2.0f;
static_assert(kHalfRandRange == 16383.5f);

KELVANE_ALWAYS_INLINE inline float DitheredLuma(float y, int random) {
  return y + (static_cast<float>(random) / kHalfRandRange - 1.0f) * kDitherAmplitude;
}

// A base below black-in with a non-integral exponent would give NaN: take it as 0. A zero
// input range is a hard step at the black level instead of a division by zero.
KELVANE_ALWAYS_INLINE inline float LevelCurve(const LevelTerms& t, float yd) {
  float base;
  if (t.rangeIn == 0.0f) {
    base = yd > t.blackIn ? 1.0f : 0.0f;
  } else {
    base = (yd - t.blackIn) / t.rangeIn;
    if (base < 0.0f && !t.integralExponent) base = 0.0f;
  }
  return crmath::Powf(base, t.exponent) * t.rangeOut + t.blackOut;
}

enum class BandZone : std::uint8_t { Shadow, Highlight, Mid, ShadowBlend, HighlightBlend };
constexpr int kBandZoneCount = 5;

// Group indices of PipelineTerms::group.
constexpr int kMasterGroup = BandIndex(ToneBand::Master);
constexpr int kShadowGroup = BandIndex(ToneBand::Shadows);
constexpr int kMidtoneGroup = BandIndex(ToneBand::Midtones);
constexpr int kHighlightGroup = BandIndex(ToneBand::Highlights);

struct BandPick {
  BandZone zone;
  float t;
};

// The first test that holds decides; a NaN luma falls through to the midtones.
KELVANE_ALWAYS_INLINE inline BandPick PickBand(const PipelineTerms& p, float y) {
  if (y <= p.shadowThreshold) return {BandZone::Shadow, 0.0f};
  if (y >= p.highlightThreshold) return {BandZone::Highlight, 0.0f};
  if (p.shadowEnd < y && y < p.highlightStart) return {BandZone::Mid, 0.0f};
  if (p.shadowThreshold < y && y < p.shadowEnd) {
    return {BandZone::ShadowBlend, (y - p.shadowThreshold) / (p.shadowEnd - p.shadowThreshold)};
  }
  if (y > p.highlightStart) {
    return {BandZone::HighlightBlend,
            (y - p.highlightStart) / (p.highlightThreshold - p.highlightStart)};
  }
  return {BandZone::Mid, 0.0f};
}

KELVANE_ALWAYS_INLINE inline float ApplyBand(BandPick pick, float s, float d, float h) {
  switch (pick.zone) {
    case BandZone::Shadow: return s;
    case BandZone::Highlight: return h;
    case BandZone::Mid: return d;
    case BandZone::ShadowBlend: return (d - s) * pick.t + s;
    case BandZone::HighlightBlend: return (h - d) * pick.t + d;
  }
  return d;
}

// Moves a chroma component toward the wheel target by the mix, then scales by saturation.
KELVANE_ALWAYS_INLINE inline float BalanceChroma(float target, float c, float mix,
                                                 float saturation) {
  return ((target - c) * mix + c) * saturation;
}

// The average of master and band correction, blended with the input by the key. A key of
// exactly 0 keeps the input, also where the correction is not finite (0 x NaN is NaN).
KELVANE_ALWAYS_INLINE inline float KeyedAverage(float band, float master, float input, float key) {
  const float blended = ((band - master) * 0.5f + master - input) * key + input;
  return key == 0.0f ? input : blended;
}

}  // namespace kelvane

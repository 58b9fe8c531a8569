/*
 * Turns one call's grade settings and source format into the constants that the per-pixel formulas
 * read, so trigonometry and range arithmetic run once per band instead of once per pixel. Blend
 * limits come first, then each band's chroma and levels terms. The dither decision comes last
 * because it needs the levels flag gathered over all bands.
 */
#include "engine/pipeline_terms.h"

#include "platform/pixel_format.h"

namespace kelvane {
namespace {

// The float nearest sqrt(2): the wheel target lies on the circle through the corners of the
// chroma square (radius 0.70710677 in the working layout).
constexpr float kSquareRootOfTwo = 1.4142135f;

}  // namespace

bool IsDitheredSourceFormat(PixelFormatCode code) {
  static constexpr PixelFormatCode kDithered[] = {
      FourCC("bgra"), FourCC("argb"), FourCC("vuya"), FourCC("yuy2"), FourCC("yuy3"),
      FourCC("uyvy"), FourCC("uyv7"), FourCC("Bgra"), FourCC("Argb"), FourCC("Vuya"),
      FourCC("BGra"), FourCC("ARgb"), FourCC("VUya")};
  for (PixelFormatCode listed : kDithered) {
    if (listed == code) return true;
  }
  return false;
}

PipelineTerms DerivePipelineTerms(const GradeSettings& r, PixelFormatCode sourceFormat) {
  using namespace working_range;
  PipelineTerms p{};
  p.shadowThreshold = r.shadowThreshold;
  p.highlightThreshold = r.highlightThreshold;
  const float shadowSum = r.shadowThreshold + r.shadowSoftness;
  // Capped at white: threshold 0.9 with softness 0.3 sums to 1.2 and is stored as 1.0, which
  // steepens the blend PickBand computes.
  p.shadowEnd = shadowSum < 1.0f ? shadowSum : 1.0f;
  const float highlightDifference = r.highlightThreshold - r.highlightSoftness;
  p.highlightStart = highlightDifference > 0.0f ? highlightDifference : 0.0f;

  const float full = kFullScale;
  const float radius = kWheelRadiusBase * kSquareRootOfTwo;
  p.levelsActive = false;
  for (int band = 0; band < kToneBandCount; ++band) {
    const BalanceGroup& b = r.balance[band];
    const LevelsGroup& l = r.levels[band];
    GroupTerms& g = p.group[band];
    if (band == BandIndex(ToneBand::Master)) {  // never rotated
      g.cosPhi = 1.0f;
      g.sinPhi = 0.0f;
    } else {
      // The master angle is added to each other band's own, so it turns them although the master
      // group keeps the identity rotation.
      const float phi = -(r.balance[BandIndex(ToneBand::Master)].hueAngle + b.hueAngle);
      g.cosPhi = crmath::Cosf(phi);
      g.sinPhi = crmath::Sinf(phi);
    }
    const float theta = crmath::Atan2f(kChromaScaleV * b.wheelY, kChromaScaleU * b.wheelX);
    // Only the wheel's direction counts here, since the radius is fixed; negating theta mirrors V
    // and leaves U unchanged.
    g.targetU = crmath::Cosf(-theta) * radius;
    g.targetV = crmath::Sinf(-theta) * radius;
    g.mix = b.balanceGain * b.balanceMagnitude;
    g.saturation = b.saturation;
    g.level.blackIn = full * l.inputBlack;
    g.level.rangeIn = full * l.inputWhite - full * l.inputBlack;
    g.level.blackOut = full * l.outputBlack;
    g.level.rangeOut = full * l.outputWhite - full * l.outputBlack;
    g.level.exponent = 1.0f / l.gamma;
    // Gamma 0.5 gives exponent 2, so LevelCurve keeps a negative base; gamma 2 gives 0.5, and such
    // a base becomes 0.
    g.level.integralExponent = g.level.exponent == truncf(g.level.exponent);
    // Written as negated equalities so that a NaN range also counts as active.
    if (!(g.level.rangeIn == full) || !(g.level.rangeOut == full)) p.levelsActive = true;
  }
  p.dither = p.levelsActive && IsDitheredSourceFormat(sourceFormat);
  switch (r.outputMode) {
    case output_mode::kLuma: p.mode = OutputMode::Luma; break;
    case output_mode::kMask: p.mode = OutputMode::Mask; break;
    case output_mode::kTonalRange: p.mode = OutputMode::TonalRange; break;
    default: p.mode = OutputMode::Composite; break;
  }
  p.key = r.keySettings;
  return p;
}

}  // namespace kelvane

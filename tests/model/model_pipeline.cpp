/*
 * Turns correction settings into a fixed set of terms once per image, then corrects pixels held as
 * V, U, Y, A floats. The constructor works out the blend limits, the level and chroma terms of the
 * four groups and whether to dither. Pixel only reads those terms, so the caller's generator is
 * the one thing that changes from pixel to pixel. The image pass converts a row, corrects it left
 * to right and writes it out before the next, and that order decides which random draw each pixel
 * gets.
 */
#include "tests/model/model_pipeline.h"

#include <math.h>

#include <vector>

#include "platform/pixel_format.h"
#include "tests/model/model_helpers.h"
#include "tests/model/model_rows.h"

namespace kelvane::model {

namespace {

// The working layout's scale constants.
constexpr float kFullScale = 1.0f;
constexpr float kHalfScale = 0.5f;
constexpr float kChromaScaleU = 0.5f;
constexpr float kChromaScaleV = 0.5f;
constexpr float kWheelRadiusBase = 0.5f;
constexpr float kNeutralU = 0.0f;
constexpr float kNeutralV = 0.0f;
constexpr float kMaskScale = 1.0f;

// Case matters: "argb", "Argb" and "ARgb" are separate codes. A format that is not listed is never
// dithered, whatever the levels are.
bool DitheredFormat(std::uint32_t f) {
  const std::uint32_t listed[] = {FourCC("bgra"), FourCC("argb"), FourCC("vuya"), FourCC("yuy2"),
                                  FourCC("yuy3"), FourCC("uyvy"), FourCC("uyv7"), FourCC("Bgra"),
                                  FourCC("Argb"), FourCC("Vuya"), FourCC("BGra"), FourCC("ARgb"),
                                  FourCC("VUya")};
  for (std::uint32_t code : listed) {
    if (code == f) return true;
  }
  return false;
}

struct GroupTerms {
  float targetU, targetV, mix, saturation;
  float blackIn, rangeIn, blackOut, rangeOut, exponent;
  float cosPhi, sinPhi;  // bands only
};

float Level(const GroupTerms& t, float yd) {
  float base;
  // A zero input range becomes a step instead of a division by zero. The test is strict, so a luma
  // exactly on the black level gives 0.
  if (t.rangeIn == 0.0f) {
    base = yd > t.blackIn ? 1.0f : 0.0f;
  } else {
    base = (yd - t.blackIn) / t.rangeIn;
    // A negative base has no real power under a fractional exponent, so it is raised to 0 first.
    // With a whole exponent it passes through: base -0.5 stays for exponent 2 but becomes 0 for
    // 2.5.
    if (base < 0.0f && floorf(t.exponent) != t.exponent) base = 0.0f;
  }
  return CorrectPowf(base, t.exponent) * t.rangeOut + t.blackOut;
}

}  // namespace

// Holds its own copy of the settings, so later changes to the caller's object do not reach a built
// Pipeline.
struct Terms {
  Settings s;
  float g, m;
  GroupTerms group[4];
  bool levelsActive;
  bool dither;
};

// The order of the tests decides when ranges overlap or cross: the shadow limit wins over the
// highlight limit, and the shadow ramp over the highlight ramp. With limits 0.2, 0.3, 0.7 and 0.8,
// y = 0.25 lies halfway between shadow and mid. Each ramp's own conditions keep its divisor above
// zero, so zero softness gives a hard step. A luma exactly on g or m, or a NaN, can reach the
// final return and take mid.
float BandBlend(const Settings& s, float g, float m, float y, float shadow, float mid, float high) {
  const float st = s.shadowThreshold, ht = s.highlightThreshold;
  if (y <= st) return shadow;
  if (y >= ht) return high;
  if (g < y && y < m) return mid;
  if (st < y && y < g) {
    const float t = (y - st) / (g - st);
    return (mid - shadow) * t + shadow;
  }
  if (y > m) {
    const float t = (y - m) / (ht - m);
    return (high - mid) * t + mid;
  }
  return mid;
}

Pipeline::Pipeline(const Settings& settings, std::uint32_t sourceFormat)
    : terms_(std::make_unique<Terms>()) {
  Terms& t = *terms_;
  t.s = settings;
  const float sum = settings.shadowThreshold + settings.shadowSoftness;
  // The ramp ends are held within 0 to 1. Threshold 0.9 with softness 0.3 ends at 1, so that ramp
  // spans 0.1 and is steeper than the softness suggests.
  t.g = sum < 1.0f ? sum : 1.0f;
  const float diff = settings.highlightThreshold - settings.highlightSoftness;
  t.m = diff > 0.0f ? diff : 0.0f;
  const float radius = kWheelRadiusBase * 1.4142135f;
  t.levelsActive = false;
  for (int b = 0; b < 4; ++b) {
    const GroupSettings& gs = settings.groups[b];
    GroupTerms& gt = t.group[b];
    const float wheelX = CorrectCosf(gs.balanceAngle) * gs.balanceMagnitude;
    const float wheelY = CorrectSinf(gs.balanceAngle) * gs.balanceMagnitude;
    // The wheel vector supplies the direction, while the target sits at a fixed radius of about
    // 0.707. Strength acts through mix, which is 0 when the magnitude is 0.
    const float theta = CorrectAtan2f(kChromaScaleV * wheelY, kChromaScaleU * wheelX);
    gt.targetU = CorrectCosf(-theta) * radius;
    gt.targetV = CorrectSinf(-theta) * radius;
    gt.mix = gs.balanceGain * gs.balanceMagnitude;
    gt.saturation = gs.saturation;
    gt.blackIn = kFullScale * gs.inputBlack;
    gt.rangeIn = kFullScale * gs.inputWhite - kFullScale * gs.inputBlack;
    gt.blackOut = kFullScale * gs.outputBlack;
    gt.rangeOut = kFullScale * gs.outputWhite - kFullScale * gs.outputBlack;
    gt.exponent = 1.0f / gs.gamma;
    // Only the spans count, and one group is enough. A changed gamma, or black 0.5 with white 1.5,
    // does not turn dithering on.
    if (!(gt.rangeIn == kFullScale) || !(gt.rangeOut == kFullScale)) t.levelsActive = true;
    if (b > 0) {
      // The master hue angle adds to each band's own: 0.2 and 0.3 give a phi of -0.5. The master
      // group itself is not rotated.
      const float phi = -(settings.groups[0].hueAngle + gs.hueAngle);
      gt.cosPhi = CorrectCosf(phi);
      gt.sinPhi = CorrectSinf(phi);
    }
  }
  t.dither = t.levelsActive && DitheredFormat(sourceFormat);
}

Pipeline::~Pipeline() = default;

bool Pipeline::Dithers() const { return terms_->dither; }

void Pipeline::Pixel(const float in[4], float out[4], Lcg& random) const {
  const Terms& t = *terms_;
  const Settings& s = t.s;
  const float V = in[0], U = in[1], Y = in[2], A = in[3];
  const float k = Key(Y, U, V, s.key);
  // Modes 3 and 4 return before the dither, so they take nothing from the generator even when
  // dithering is on.
  if (s.outputMode == 3) {
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = k * kMaskScale;
    out[3] = A;
    return;
  }
  if (s.outputMode == 4) {
    const float y = Y / kFullScale;
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = BandBlend(s, t.g, t.m, y, 0.0f, kHalfScale, kFullScale);
    out[3] = A;
    return;
  }
  float yd = Y;
  if (t.dither) {
    // One draw per pixel, from 0 to 32767, maps to -1 to 1 and shifts luma by at most about 0.65
    // of an 8-bit step.
    const float r = static_cast<float>(random.Next());
    yd = Y + (r / 16383.5f - 1.0f) * 0.0025490194f;
  }
  float L[4];
  for (int b = 0; b < 4; ++b) L[b] = Level(t.group[b], yd);
  const float y = yd / kFullScale;
  // The dithered luma picks the band weights as well as the levels, but the key blends back
  // towards the undithered Y. With Y 0.3, master level 0.4, band level 0.6 and key 0.5, the
  // halfway level 0.5 gives 0.4.
  const float bandLuma = BandBlend(s, t.g, t.m, y, L[1], L[2], L[3]);
  // A key of exactly 0 leaves the pixel as it was, even where the correction is not finite.
  const float outLuma = k == 0.0f ? Y : ((bandLuma - L[0]) * 0.5f + L[0] - Y) * k + Y;
  if (s.outputMode == 2) {
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = outLuma;
    out[3] = A;
    return;
  }
  const GroupTerms& mg = t.group[0];
  const float um = ((mg.targetU - U) * mg.mix + U) * mg.saturation;
  const float vm = ((mg.targetV - V) * mg.mix + V) * mg.saturation;
  float ub[4], vb[4];
  for (int b = 1; b < 4; ++b) {
    const GroupTerms& g = t.group[b];
    // Rotation comes before the pull towards the target, so the hue angle does not turn the
    // balance tint.
    const float ur = U * g.cosPhi - V * g.sinPhi;
    const float vr = U * g.sinPhi + V * g.cosPhi;
    ub[b] = ((g.targetU - ur) * g.mix + ur) * g.saturation;
    vb[b] = ((g.targetV - vr) * g.mix + vr) * g.saturation;
  }
  const float bandU = BandBlend(s, t.g, t.m, y, ub[1], ub[2], ub[3]);
  const float bandV = BandBlend(s, t.g, t.m, y, vb[1], vb[2], vb[3]);
  const float uout = k == 0.0f ? U : ((bandU - um) * 0.5f + um - U) * k + U;
  const float vout = k == 0.0f ? V : ((bandV - vm) * 0.5f + vm - V) * k + V;
  out[0] = vout;
  out[1] = uout;
  out[2] = outLuma;
  out[3] = A;
}

void ModelCorrectImage(const Settings& settings, std::uint32_t sourceFormat,
                       std::uint32_t destinationFormat, const void* source,
                       std::int32_t sourceRowBytes, void* destination,
                       std::int32_t destinationRowBytes, std::int32_t width, std::int32_t height,
                       Lcg& random) {
  const Pipeline pipeline(settings, sourceFormat);
  std::vector<float> in(static_cast<std::size_t>(width) * 4);
  std::vector<float> out(in.size());
  const auto* src = static_cast<const std::uint8_t*>(source);
  auto* dst = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < height; ++i) {
    RowToWorking(src, sourceFormat, in.data(), width);
    for (std::int32_t j = 0; j < width; ++j) pipeline.Pixel(&in[4 * j], &out[4 * j], random);
    RowFromWorking(out.data(), dst, destinationFormat, width);
    // Strides are signed byte counts, so a negative one walks up through memory from the first row
    // given.
    src += sourceRowBytes;
    dst += destinationRowBytes;
  }
}

}  // namespace kelvane::model

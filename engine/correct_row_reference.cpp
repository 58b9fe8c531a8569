/*
 * Corrects a row of four-float pixels, stored V, U, Y, A, one at a time. Each pixel gets a key
 * membership and a tonal band pick, which steer how band and master results combine with the
 * source. The output mode decides how early the work stops, and alpha passes through unchanged.
 */
#include <initializer_list>

#include "engine/correct_row.h"

#include "engine/key.h"
#include "platform/crt_random.h"

namespace kelvane {

namespace {

using namespace working_range;

void CorrectPixel(const PipelineTerms& p, const float* in, float* out) {
  const float v = in[0];
  const float u = in[1];
  const float y = in[2];
  const float a = in[3];
  const float k = KeyMembership(y, u, v, p.key);

  if (p.mode == OutputMode::Mask) {
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = k * kMaskScale;
    out[3] = a;
    return;
  }
  if (p.mode == OutputMode::TonalRange) {
    // The levels stand in for shadow, midtone and highlight, so a pixel wholly in the midtone band
    // shows as kHalfScale.
    const float luma = ApplyBand(PickBand(p, y / kFullScale), 0.0f, kHalfScale, kFullScale);
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = luma;
    out[3] = a;
    return;
  }

  // One random draw per pixel, left to right, and none in the two modes above. The key and the
  // source luma given to KeyedAverage stay undithered.
  const float yd = p.dither ? DitheredLuma(y, platform::CrtRand()) : y;
  float level[kToneBandCount];
  for (int g = 0; g < kToneBandCount; ++g) level[g] = LevelCurve(p.group[g].level, yd);
  const BandPick pick = PickBand(p, yd / kFullScale);
  const float bandLuma =
      ApplyBand(pick, level[kShadowGroup], level[kMidtoneGroup], level[kHighlightGroup]);
  const float outY = KeyedAverage(bandLuma, level[kMasterGroup], y, k);

  if (p.mode == OutputMode::Luma) {
    out[0] = kNeutralV;
    out[1] = kNeutralU;
    out[2] = outY;
    out[3] = a;
    return;
  }

  const GroupTerms& m = p.group[kMasterGroup];
  const float um = BalanceChroma(m.targetU, u, m.mix, m.saturation);
  const float vm = BalanceChroma(m.targetV, v, m.mix, m.saturation);
  float ub[kToneBandCount];
  float vb[kToneBandCount];
  // ub and vb have no master entry set; um and vm hold that result, from unrotated chroma.
  for (int b : {kShadowGroup, kMidtoneGroup, kHighlightGroup}) {
    const GroupTerms& g = p.group[b];
    // With cosPhi 0 and sinPhi 1, (u, v) = (10, 0) becomes (0, 10).
    const float ur = u * g.cosPhi - v * g.sinPhi;
    const float vr = u * g.sinPhi + v * g.cosPhi;
    ub[b] = BalanceChroma(g.targetU, ur, g.mix, g.saturation);
    vb[b] = BalanceChroma(g.targetV, vr, g.mix, g.saturation);
  }
  const float bandU = ApplyBand(pick, ub[kShadowGroup], ub[kMidtoneGroup], ub[kHighlightGroup]);
  const float bandV = ApplyBand(pick, vb[kShadowGroup], vb[kMidtoneGroup], vb[kHighlightGroup]);
  out[0] = KeyedAverage(bandV, vm, v, k);
  out[1] = KeyedAverage(bandU, um, u, k);
  out[2] = outY;
  out[3] = a;
}

}  // namespace

void CorrectRowReference(const PipelineTerms& terms, const float* in, float* out,
                         std::int32_t width) {
  // in may equal out, since CorrectPixel reads all four channels before writing.
  for (std::int32_t j = 0; j < width; ++j) CorrectPixel(terms, in + 4 * j, out + 4 * j);
}

}  // namespace kelvane

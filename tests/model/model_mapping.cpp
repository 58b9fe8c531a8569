/*
 * Translates raw slider and angle values into the Settings the model works with. MapParams reads
 * each value by its index and scales it: most sliders become fractions, and angles become radians.
 * The four groups share one block layout and are read in a loop, followed by the key. Scaling is
 * done in fixed float and double steps, because a different rounding would change the settings.
 */
#include "tests/model/model_mapping.h"

#include "params/param_ids.h"

namespace kelvane::model {

// The factor is 1/65536, so 5898240 stands for 90 degrees and gives about 1.5708. The degrees are
// narrowed to float before the second multiplication, and that rounding is part of the result.
float DegreesFixedToRadians(std::int32_t fixed) {
  const float degrees = static_cast<float>(static_cast<double>(fixed) * 0.0000152587890625);
  return static_cast<float>(static_cast<double>(degrees) * 0.017453292519943295);
}

// Shifts the scale by half a turn: 50 maps to 0, 75 to 0.25 and 25 to 0.75. Both 0 and 100 map to
// 0.5, so a full range looks like an empty one afterwards.
float HuePercentToTurns(float v) {
  float t = v / 100.0f - 0.5f;
  if (t < 0.0f) t = t + 1.0f;
  return t;
}

Settings MapParams(const ParamValues& values) {
  auto read = [&](std::int32_t index) { return static_cast<float>(values.sliders.at(index)); };
  auto angle = [&](std::int32_t index) { return DegreesFixedToRadians(values.angles.at(index)); };
  Settings s;
  s.shadowThreshold = read(kParamShadowThreshold) / 255.0f;
  s.shadowSoftness = read(kParamShadowSoftness) / 255.0f;
  s.highlightThreshold = read(kParamHighlightThreshold) / 255.0f;
  s.highlightSoftness = read(kParamHighlightSoftness) / 255.0f;
  for (int b = 0; b < 4; ++b) {
    // Each group's parameters lie a fixed stride after the master's, in the same order, so one
    // offset serves all the reads below.
    const std::int32_t o = b * kBandBlockStride;
    GroupSettings& g = s.groups[b];
    g.hueAngle = angle(kParamMasterHueAngle + o);
    g.balanceMagnitude = read(kParamMasterBalanceMagnitude + o) / 100.0f;
    g.balanceGain = read(kParamMasterBalanceGain + o) / 100.0f;
    g.balanceAngle = angle(kParamMasterBalanceAngle + o);
    // Multiplying by 0.01f can differ in the last bit from dividing by 100.0f as the neighbouring
    // lines do, so the two forms are not interchangeable.
    g.saturation = read(kParamMasterSaturation + o) * 0.01f;
    g.inputBlack = read(kParamMasterInputBlack + o) / 255.0f;
    g.gamma = read(kParamMasterInputGray + o);
    g.inputWhite = read(kParamMasterInputWhite + o) / 255.0f;
    g.outputBlack = read(kParamMasterOutputBlack + o) / 255.0f;
    g.outputWhite = read(kParamMasterOutputWhite + o) / 255.0f;
  }
  KeySettings& k = s.key;
  k.hueStartSoftness = read(kParamKeyHueStartSoftness) / 100.0f;
  k.hueStart = HuePercentToTurns(read(kParamKeyHueStartThreshold));
  k.hueEndSoftness = read(kParamKeyHueEndThreshold) / 100.0f;
  k.hueEnd = HuePercentToTurns(read(kParamKeyHueEndSoftness));
  k.satStartSoftness = read(kParamKeySatStartSoftness) / 100.0f;
  k.satStart = read(kParamKeySatStartThreshold) / 100.0f;
  k.satEndSoftness = read(kParamKeySatEndThreshold) / 100.0f;
  k.satEnd = read(kParamKeySatEndSoftness) / 100.0f;
  k.lumaStartSoftness = read(kParamKeyLumaStartSoftness) / 100.0f;
  k.lumaStart = read(kParamKeyLumaStartThreshold) / 100.0f;
  k.lumaEndSoftness = read(kParamKeyLumaEndThreshold) / 100.0f;
  k.lumaEnd = read(kParamKeyLumaEndSoftness) / 100.0f;
  k.soften = read(kParamSoften);
  k.edgeThinning = read(kParamEdgeThinning);
  k.invert = values.invert != 0 ? 1 : 0;
  const float rawStart = read(kParamKeyHueStartThreshold);
  const float rawEnd = read(kParamKeyHueEndSoftness);
  // Only the raw values separate the two cases of equal ends: 0 and 100 both become 0.5 and select
  // all hues, while 30 and 30 select a single hue.
  k.hueAll = (k.hueStart == k.hueEnd && rawEnd > rawStart) ? 1 : 0;
  s.outputMode = values.output;
  return s;
}

}  // namespace kelvane::model

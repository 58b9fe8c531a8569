// The input of the colour engine: every setting of one three-band correction, as plain values.
// The renderer in render/ is one of these, filled from the host's parameters; any other caller
// fills one itself and hands it to CorrectImage whole.
#pragma once

#include <cstdint>
#include <string>

#include "engine/key_settings.h"

namespace kelvane {

// The order of the four setting groups everywhere, host parameters included.
enum class ToneBand : std::int32_t { Master = 0, Shadows = 1, Midtones = 2, Highlights = 3 };
constexpr int kToneBandCount = 4;

// The index of a band's groups in `balance` and `levels` (and in arrays laid out alike).
constexpr int BandIndex(ToneBand band) { return static_cast<int>(band); }

// Values of `outputMode`: the 1-based choice of the "Output" parameter. Any other value renders
// as Composite.
namespace output_mode {
constexpr std::int32_t kComposite = 1;
constexpr std::int32_t kLuma = 2;
constexpr std::int32_t kMask = 3;
constexpr std::int32_t kTonalRange = 4;
}  // namespace output_mode

struct BalanceGroup {
  float balanceAngle;      // radians
  float balanceMagnitude;  // fraction
  float balanceGain;       // fraction
  float wheelX;            // cosf(balanceAngle) * balanceMagnitude, kept by the setters
  float wheelY;            // sinf(balanceAngle) * balanceMagnitude
  float hueAngle;          // radians
  float saturation;        // factor, 1 = unchanged
};

struct LevelsGroup {
  float inputBlack;  // fractions of full scale
  float inputWhite;
  float gamma;  // the pipeline raises to 1 / gamma
  float outputBlack;
  float outputWhite;
};

// The field and setter names are the renderer's (KelvaneFilterRenderer, which derives from
// this), fixed by the host's renderer interface. Setters store their value unchanged; the
// balance setters also bring the wheel vector up to date.
struct GradeSettings {
  float shadowThreshold;  // fractions of full scale
  float shadowSoftness;
  float highlightThreshold;
  float highlightSoftness;
  BalanceGroup balance[kToneBandCount];
  LevelsGroup levels[kToneBandCount];
  KeySettings keySettings;
  std::int32_t outputMode;

  void SetShadowThreshold(float value) { shadowThreshold = value; }
  void SetShadowSoftness(float value) { shadowSoftness = value; }
  void SetHighlightThreshold(float value) { highlightThreshold = value; }
  void SetHighlightSoftness(float value) { highlightSoftness = value; }
  void SetHueAngle(ToneBand band, float radians) { balance[BandIndex(band)].hueAngle = radians; }
  void SetSaturation(ToneBand band, float value) { balance[BandIndex(band)].saturation = value; }
  void SetBalanceGain(ToneBand band, float value) { balance[BandIndex(band)].balanceGain = value; }
  void SetBalanceMagnitude(ToneBand band, float value);
  void SetBalanceAngle(ToneBand band, float radians);
  void SetInputBlack(ToneBand band, float value) { levels[BandIndex(band)].inputBlack = value; }
  void SetInputWhite(ToneBand band, float value) { levels[BandIndex(band)].inputWhite = value; }
  void SetGamma(ToneBand band, float value) { levels[BandIndex(band)].gamma = value; }
  void SetOutputBlack(ToneBand band, float value) { levels[BandIndex(band)].outputBlack = value; }
  void SetOutputWhite(ToneBand band, float value) { levels[BandIndex(band)].outputWhite = value; }
  void SetKeySettings(const KeySettings& settings) { keySettings = settings; }
  void SetOutputMode(std::int32_t mode) { outputMode = mode; }

  // wheelX and wheelY from the band's angle and magnitude.
  void UpdateWheel(ToneBand band);

  // Empty when the engine can render these settings as meant; otherwise what is wrong, naming
  // the field. The host's values are rendered unchecked (as the host renderer does), so the
  // effect does not call this; a caller that fills the settings itself should.
  std::string Validate() const;
};

// The renderer's defaults: a correction that changes nothing, under a key that the caller still
// sets (satEnd, lumaEnd, soften, edgeThinning, hueAll and outputMode are left as they are, as
// the host renderer leaves them). These are not the parameters' defaults: the effect always
// overwrites every value from the host.
void ResetGrade(GradeSettings& settings);

// ResetGrade on zeroed settings, the key windows over their whole axes and Composite output:
// settings under which every pixel comes out as it went in.
GradeSettings NeutralGrade();

}  // namespace kelvane

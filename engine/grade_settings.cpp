/*
 * Keeps one correction's settings consistent, checks them and fills in neutral values. The balance
 * wheel is derived state: the angle and magnitude setters store their value and then recompute it
 * through UpdateWheel, and ResetGrade does the same for each band. Validate repeats that
 * computation to detect a wheel that was written directly or left stale. NeutralGrade builds on
 * ResetGrade and then sets the key ends and output mode that ResetGrade leaves alone.
 */
#include "engine/grade_settings.h"

#include <cmath>

#include "engine/crmath/crmath.h"

namespace kelvane {
namespace {

// Indexed by the ToneBand values, so the order must follow that enum.
constexpr const char* kBandNames[kToneBandCount] = {"Master", "Shadows", "Midtones", "Highlights"};

struct NamedValue {
  const char* name;
  float value;
};

// The first value that is not a finite number, or null.
template <std::size_t N>
const char* FirstNotFinite(const NamedValue (&values)[N]) {
  // Array order decides which field is reported when several are not finite.
  for (const NamedValue& v : values) {
    if (!std::isfinite(v.value)) return v.name;
  }
  return nullptr;
}

// Builds one message from its parts: group "levels", band 2 and field "gamma" start it with
// "levels[Midtones].gamma". The band indexes kBandNames unchecked, so it must be 0 to 3.
std::string InBand(const char* group, int band, const char* field, const char* problem) {
  return std::string(group) + "[" + kBandNames[band] + "]." + field + " " + problem;
}

}  // namespace

// The wheel is recomputed from the new magnitude and the stored angle, so the two balance setters
// may be called in either order.
void GradeSettings::SetBalanceMagnitude(ToneBand band, float value) {
  balance[BandIndex(band)].balanceMagnitude = value;
  UpdateWheel(band);
}

void GradeSettings::SetBalanceAngle(ToneBand band, float radians) {
  balance[BandIndex(band)].balanceAngle = radians;
  UpdateWheel(band);
}

// Polar to Cartesian: angle 0 with magnitude 0.5 gives the wheel (0.5, 0). Validate compares
// against these same expressions exactly, so a change here must be made there too.
void GradeSettings::UpdateWheel(ToneBand band) {
  BalanceGroup& group = balance[BandIndex(band)];
  const float angle = group.balanceAngle;
  const float magnitude = group.balanceMagnitude;
  group.wheelX = crmath::Cosf(angle) * magnitude;
  group.wheelY = crmath::Sinf(angle) * magnitude;
}

// Stops at the first problem, so a caller that fixes one may then see the next. Within each band
// the finiteness checks come before the tests that compute with the values.
std::string GradeSettings::Validate() const {
  constexpr const char* kNotFinite = "is not a finite number";
  const NamedValue tonal[] = {{"shadowThreshold", shadowThreshold},
                              {"shadowSoftness", shadowSoftness},
                              {"highlightThreshold", highlightThreshold},
                              {"highlightSoftness", highlightSoftness}};
  if (const char* name = FirstNotFinite(tonal)) return std::string(name) + " " + kNotFinite;
  for (int band = 0; band < kToneBandCount; ++band) {
    const BalanceGroup& b = balance[band];
    const NamedValue balanceValues[] = {{"balanceAngle", b.balanceAngle},
                                        {"balanceMagnitude", b.balanceMagnitude},
                                        {"balanceGain", b.balanceGain},
                                        {"hueAngle", b.hueAngle},
                                        {"saturation", b.saturation}};
    if (const char* name = FirstNotFinite(balanceValues))
      return InBand("balance", band, name, kNotFinite);
    // An exact comparison is enough because UpdateWheel evaluates the same expressions with the
    // same functions; a wheel computed with another cosine could differ in the last bit and be
    // reported. The wheel needs no finiteness check of its own: angle and magnitude are finite
    // here, so a NaN or infinite component cannot match.
    if (b.wheelX != crmath::Cosf(b.balanceAngle) * b.balanceMagnitude ||
        b.wheelY != crmath::Sinf(b.balanceAngle) * b.balanceMagnitude) {
      return InBand("balance", band, "wheelX/wheelY",
                    "do not match balanceAngle and balanceMagnitude (set them with "
                    "SetBalanceAngle and SetBalanceMagnitude)");
    }
    const LevelsGroup& l = levels[band];
    const NamedValue levelValues[] = {{"inputBlack", l.inputBlack},
                                      {"inputWhite", l.inputWhite},
                                      {"gamma", l.gamma},
                                      {"outputBlack", l.outputBlack},
                                      {"outputWhite", l.outputWhite}};
    if (const char* name = FirstNotFinite(levelValues))
      return InBand("levels", band, name, kNotFinite);
    // Also true for -0, whose reciprocal is infinite as well.
    if (l.gamma == 0.0f) return InBand("levels", band, "gamma", "is 0 (the exponent is 1 / gamma)");
  }
  const KeySettings& k = keySettings;
  const NamedValue key[] = {{"keySettings.hueStartSoftness", k.hueStartSoftness},
                            {"keySettings.hueStart", k.hueStart},
                            {"keySettings.hueEndSoftness", k.hueEndSoftness},
                            {"keySettings.hueEnd", k.hueEnd},
                            {"keySettings.satStartSoftness", k.satStartSoftness},
                            {"keySettings.satStart", k.satStart},
                            {"keySettings.satEndSoftness", k.satEndSoftness},
                            {"keySettings.satEnd", k.satEnd},
                            {"keySettings.lumaStartSoftness", k.lumaStartSoftness},
                            {"keySettings.lumaStart", k.lumaStart},
                            {"keySettings.lumaEndSoftness", k.lumaEndSoftness},
                            {"keySettings.lumaEnd", k.lumaEnd}};
  if (const char* name = FirstNotFinite(key)) return std::string(name) + " " + kNotFinite;
  // The four modes are consecutive, so a range test covers them; 5 is reported here although it
  // would render as Composite.
  if (outputMode < output_mode::kComposite || outputMode > output_mode::kTonalRange)
    return "outputMode " + std::to_string(outputMode) +
           " is none of 1 (Composite) to 4 (Tonal Range)";
  return {};
}

void ResetGrade(GradeSettings& s) {
  s.shadowThreshold = 0.2f;
  s.shadowSoftness = 0.1f;
  s.highlightThreshold = 0.8f;
  s.highlightSoftness = 0.1f;
  for (int band = 0; band < kToneBandCount; ++band) {
    BalanceGroup& group = s.balance[band];
    group.balanceAngle = 0.0f;
    group.balanceMagnitude = 0.0f;
    group.balanceGain = 0.5f;
    // Must follow the angle and magnitude assignments, since it reads both; the zero magnitude
    // makes the wheel (0, 0).
    s.UpdateWheel(static_cast<ToneBand>(band));
    group.hueAngle = 0.0f;
    group.saturation = 1.0f;
  }
  for (LevelsGroup& group : s.levels) {
    group.inputBlack = 0.0f;
    group.gamma = 1.0f;
    group.inputWhite = 1.0f;
    group.outputBlack = 0.0f;
    group.outputWhite = 1.0f;
  }
  KeySettings& key = s.keySettings;
  key.hueStartSoftness = 0.0f;
  key.hueStart = 0.0f;
  key.hueEndSoftness = 0.0f;
  key.hueEnd = 100.0f;  // the host renderer's value: past the end of the axis, so the whole hue
  key.satStartSoftness = 0.0f;
  key.satStart = 0.0f;
  key.satEndSoftness = 0.0f;
  key.lumaStartSoftness = 0.0f;
  key.lumaStart = 0.0f;
  key.lumaEndSoftness = 0.0f;
  key.invert = 0;
}

// The fields that ResetGrade skips keep their zeros from the initialisation, so hueAll stays off
// and the whole hue axis is covered by hueEnd instead.
GradeSettings NeutralGrade() {
  GradeSettings s{};
  ResetGrade(s);
  // Left at 0, this end and lumaEnd would shrink their cores to the single position 0, and
  // coloured or bright pixels would fall outside the key.
  s.keySettings.satEnd = 1.0f;
  s.keySettings.lumaEnd = 1.0f;
  s.outputMode = output_mode::kComposite;
  return s;
}

}  // namespace kelvane

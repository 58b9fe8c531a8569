/*
 * Holds the correction settings between calls and hands them to CorrectImage, which reads them
 * through the renderer reference that Render passes. Setters store their values unchecked and use
 * the tone band directly as an array index, so the caller must pass a valid band. The wheel
 * position is derived state: whatever changes a balance angle or magnitude has to run UpdateWheel
 * before the next Render. Construction ends in the same reset that RestoreDefaults uses.
 */
#include "engine/kelvane_renderer.h"

#include <cmath>
#include <ctime>

#include "engine/correct_image.h"
#include "engine/crmath/crmath.h"
#include "platform/crt_random.h"
#include "platform/pixel_format.h"

namespace LMFilter {

FilterRenderer::FilterRenderer(kelvane::HostInput* hostInput)
    : formats{kelvane::format::kBgra8}, host(hostInput) {}

FilterRenderer::~FilterRenderer() = default;
void FilterRenderer::ResetSettings() {}
void FilterRenderer::EmptyHook() {}

// The list points into this object, so it is valid only while the renderer lives.
int FilterRenderer::GetPixelFormats(const kelvane::PixelFormatCode** list) {
  *list = formats;
  return 1;
}

int FilterRenderer::GetCapabilityFlag() { return 0; }

}  // namespace LMFilter

namespace kelvane {

KelvaneFilterRenderer::KelvaneFilterRenderer(HostInput* hostInput)
    : FilterRenderer(hostInput),
      pixelFormats{format::kBgra8, format::kVuya8},
      keySettings{},  // fields that ResetSettings leaves alone start at zero
      outputMode(0) {
  // Runs after the initialisers, because keySettings must already be zeroed where the reset does
  // not write.
  KelvaneFilterRenderer::ResetSettings();
  // The time counts whole seconds, so renderers built within the same second pass the same seed.
  platform::CrtSeed(static_cast<std::uint32_t>(std::time(nullptr)));
}

KelvaneFilterRenderer::~KelvaneFilterRenderer() = default;

// Leaves outputMode, satEnd, lumaEnd and hueAll untouched, so after RestoreDefaults they keep the
// values last set.
void KelvaneFilterRenderer::ResetSettings() {
  shadowThreshold = 0.2f;
  shadowSoftness = 0.1f;
  highlightThreshold = 0.8f;
  highlightSoftness = 0.1f;
  for (int band = 0; band < kToneBandCount; ++band) {
    BalanceGroup& group = balance[band];
    group.balanceAngle = 0.0f;
    group.balanceMagnitude = 0.0f;
    group.balanceGain = 0.5f;
    // Needs the angle and magnitude stored just above; with both at 0 the wheel position becomes
    // (0, 0).
    UpdateWheel(static_cast<ToneBand>(band));
    group.hueAngle = 0.0f;
    group.saturation = 1.0f;
  }
  for (LevelsGroup& group : levels) {
    // These levels map 0 to 1 onto 0 to 1 with a gamma of 1.
    group.inputBlack = 0.0f;
    group.gamma = 1.0f;
    group.inputWhite = 1.0f;
    group.outputBlack = 0.0f;
    group.outputWhite = 1.0f;
  }
  keySettings.hueStartSoftness = 0.0f;
  keySettings.hueStart = 0.0f;
  keySettings.hueEndSoftness = 0.0f;
  keySettings.hueEnd = 100.0f;
  keySettings.satStartSoftness = 0.0f;
  keySettings.satStart = 0.0f;
  keySettings.satEndSoftness = 0.0f;
  keySettings.lumaStartSoftness = 0.0f;
  keySettings.lumaStart = 0.0f;
  keySettings.lumaEndSoftness = 0.0f;
  keySettings.invert = 0;
  SetWorkingRange();
}

int KelvaneFilterRenderer::GetPixelFormats(const PixelFormatCode** list) {
  *list = pixelFormats;
  // Must equal the number of entries in pixelFormats, since the caller has no other measure of the
  // list's length.
  return 2;
}

int KelvaneFilterRenderer::GetCapabilityFlag() { return 1; }

void KelvaneFilterRenderer::RestoreDefaults() { ResetSettings(); }

void KelvaneFilterRenderer::Render(const ImageDesc& source, const ImageDesc& destination) {
  const HostErrorCode status =
      CorrectImage(*this, source.format, destination.format, source.pixels, source.rowBytes,
                   destination.pixels, destination.rowBytes, source.width, source.height);
  // CorrectImage reports failure by a nonzero status, which leaves here as an exception, so
  // callers of Render must be ready to catch KelvaneFault.
  if (status != 0) throw KelvaneFault{status};
}

void KelvaneFilterRenderer::SetShadowThreshold(float value) { shadowThreshold = value; }
void KelvaneFilterRenderer::SetShadowSoftness(float value) { shadowSoftness = value; }
void KelvaneFilterRenderer::SetHighlightThreshold(float value) { highlightThreshold = value; }
void KelvaneFilterRenderer::SetHighlightSoftness(float value) { highlightSoftness = value; }

void KelvaneFilterRenderer::SetHueAngle(ToneBand band, float radians) {
  // No UpdateWheel here: the wheel depends on balanceAngle, not on hueAngle.
  balance[static_cast<int>(band)].hueAngle = radians;
}
void KelvaneFilterRenderer::SetSaturation(ToneBand band, float value) {
  balance[static_cast<int>(band)].saturation = value;
}
void KelvaneFilterRenderer::SetBalanceGain(ToneBand band, float value) {
  balance[static_cast<int>(band)].balanceGain = value;
}
void KelvaneFilterRenderer::SetBalanceMagnitude(ToneBand band, float value) {
  balance[static_cast<int>(band)].balanceMagnitude = value;
  UpdateWheel(band);
}
void KelvaneFilterRenderer::SetBalanceAngle(ToneBand band, float radians) {
  balance[static_cast<int>(band)].balanceAngle = radians;
  UpdateWheel(band);
}

void KelvaneFilterRenderer::SetInputBlack(ToneBand band, float value) {
  levels[static_cast<int>(band)].inputBlack = value;
}
void KelvaneFilterRenderer::SetInputWhite(ToneBand band, float value) {
  levels[static_cast<int>(band)].inputWhite = value;
}
void KelvaneFilterRenderer::SetGamma(ToneBand band, float value) {
  levels[static_cast<int>(band)].gamma = value;
}
void KelvaneFilterRenderer::SetOutputBlack(ToneBand band, float value) {
  levels[static_cast<int>(band)].outputBlack = value;
}
void KelvaneFilterRenderer::SetOutputWhite(ToneBand band, float value) {
  levels[static_cast<int>(band)].outputWhite = value;
}

// Replaces the whole record, including the fields that a reset does not write.
void KelvaneFilterRenderer::SetKeySettings(const KeySettings& settings) { keySettings = settings; }
void KelvaneFilterRenderer::SetOutputMode(std::int32_t mode) { outputMode = mode; }

// Turns the polar balance setting into Cartesian form: an angle of 0 with magnitude 0.2 gives
// (0.2, 0). A NaN or infinite angle makes both coordinates NaN, even at magnitude 0.
void KelvaneFilterRenderer::UpdateWheel(ToneBand band) {
  BalanceGroup& group = balance[static_cast<int>(band)];
  const float angle = group.balanceAngle;
  const float magnitude = group.balanceMagnitude;
  group.wheelX = crmath::Cosf(angle) * magnitude;
  group.wheelY = crmath::Sinf(angle) * magnitude;
}

// Neutral chroma sits at 0 here, not at an offset such as half scale, so the scales and neutral
// values must change together.
void KelvaneFilterRenderer::SetWorkingRange() {
  fullScale = 1.0f;
  halfScale = 0.5f;
  chromaScaleU = 0.5f;
  chromaScaleV = 0.5f;
  wheelRadiusBase = 0.5f;
  neutralU = 0.0f;
  neutralV = 0.0f;
  maskScale = 1.0f;
}

}  // namespace kelvane

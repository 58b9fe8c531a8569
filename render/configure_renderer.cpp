#include "render/configure_renderer.h"

#include "host_interface/error_codes.h"
#include "params/param_ids.h"
#include "params/read_back.h"

namespace kelvane {
namespace {

enum class Reader : std::uint8_t { Float, Angle, Checkbox, Popup, None };
enum class Conversion : std::uint8_t { None, Div255, Div100, Times001, DegToRad, HueTurns };

// Where a converted value goes; exactly one member is set.
struct Destination {
  void (KelvaneFilterRenderer::*tonal)(float) = nullptr;
  void (KelvaneFilterRenderer::*band)(ToneBand, float) = nullptr;
  float KeySettings::*keyValue = nullptr;
  std::uint8_t KeySettings::*keyFlag = nullptr;
  enum class Special : std::uint8_t { None, RawHueStart, RawHueEnd, FinishKey, OutputMode };
  Special special = Special::None;
};

using Special = Destination::Special;

struct MappingStep {
  std::int32_t index;  // the Master index for a per-band step
  bool perBand;        // four reads: Master, Shadows, Midtones, Highlights
  Reader reader;
  Conversion conversion;
  Destination destination;
};

constexpr Destination Tonal(void (KelvaneFilterRenderer::*setter)(float)) {
  Destination d;
  d.tonal = setter;
  return d;
}
constexpr Destination Band(void (KelvaneFilterRenderer::*setter)(ToneBand, float)) {
  Destination d;
  d.band = setter;
  return d;
}
constexpr Destination Key(float KeySettings::*field) {
  Destination d;
  d.keyValue = field;
  return d;
}
constexpr Destination KeyFlag(std::uint8_t KeySettings::*field) {
  Destination d;
  d.keyFlag = field;
  return d;
}
constexpr Destination SpecialStep(Special special) {
  Destination d;
  d.special = special;
  return d;
}

using R = KelvaneFilterRenderer;
using K = KeySettings;
constexpr Reader kFloat = Reader::Float, kAngle = Reader::Angle, kBox = Reader::Checkbox,
                 kPopup = Reader::Popup, kNoRead = Reader::None;
constexpr Conversion kAsIs = Conversion::None, kDiv255 = Conversion::Div255,
                     kDiv100 = Conversion::Div100, kTimes001 = Conversion::Times001,
                     kRadians = Conversion::DegToRad, kTurns = Conversion::HueTurns;
constexpr bool kOne = false, kPerBand = true;

// The order of reads is part of the effect's contract with the host. In each key group the
// "End Softness" parameter sets the end of the core and "End Threshold" the soft edge beyond it.
constexpr MappingStep kMappingSteps[] = {
    {kParamShadowThreshold, kOne, kFloat, kDiv255, Tonal(&R::SetShadowThreshold)},
    {kParamShadowSoftness, kOne, kFloat, kDiv255, Tonal(&R::SetShadowSoftness)},
    {kParamHighlightThreshold, kOne, kFloat, kDiv255, Tonal(&R::SetHighlightThreshold)},
    {kParamHighlightSoftness, kOne, kFloat, kDiv255, Tonal(&R::SetHighlightSoftness)},
    {kParamMasterHueAngle, kPerBand, kAngle, kRadians, Band(&R::SetHueAngle)},
    {kParamMasterBalanceMagnitude, kPerBand, kFloat, kDiv100, Band(&R::SetBalanceMagnitude)},
    {kParamMasterBalanceGain, kPerBand, kFloat, kDiv100, Band(&R::SetBalanceGain)},
    {kParamMasterBalanceAngle, kPerBand, kAngle, kRadians, Band(&R::SetBalanceAngle)},
    {kParamMasterSaturation, kPerBand, kFloat, kTimes001, Band(&R::SetSaturation)},
    {kParamMasterInputBlack, kPerBand, kFloat, kDiv255, Band(&R::SetInputBlack)},
    {kParamMasterInputGray, kPerBand, kFloat, kAsIs, Band(&R::SetGamma)},
    {kParamMasterInputWhite, kPerBand, kFloat, kDiv255, Band(&R::SetInputWhite)},
    {kParamMasterOutputBlack, kPerBand, kFloat, kDiv255, Band(&R::SetOutputBlack)},
    {kParamMasterOutputWhite, kPerBand, kFloat, kDiv255, Band(&R::SetOutputWhite)},
    {kParamKeyHueStartSoftness, kOne, kFloat, kDiv100, Key(&K::hueStartSoftness)},
    {kParamKeyHueStartThreshold, kOne, kFloat, kTurns, Key(&K::hueStart)},
    {kParamKeyHueEndThreshold, kOne, kFloat, kDiv100, Key(&K::hueEndSoftness)},
    {kParamKeyHueEndSoftness, kOne, kFloat, kTurns, Key(&K::hueEnd)},
    {kParamKeySatStartSoftness, kOne, kFloat, kDiv100, Key(&K::satStartSoftness)},
    {kParamKeySatStartThreshold, kOne, kFloat, kDiv100, Key(&K::satStart)},
    {kParamKeySatEndThreshold, kOne, kFloat, kDiv100, Key(&K::satEndSoftness)},
    {kParamKeySatEndSoftness, kOne, kFloat, kDiv100, Key(&K::satEnd)},
    {kParamKeyLumaStartSoftness, kOne, kFloat, kDiv100, Key(&K::lumaStartSoftness)},
    {kParamKeyLumaStartThreshold, kOne, kFloat, kDiv100, Key(&K::lumaStart)},
    {kParamKeyLumaEndThreshold, kOne, kFloat, kDiv100, Key(&K::lumaEndSoftness)},
    {kParamKeyLumaEndSoftness, kOne, kFloat, kDiv100, Key(&K::lumaEnd)},
    {kParamSoften, kOne, kFloat, kAsIs, Key(&K::soften)},
    {kParamEdgeThinning, kOne, kFloat, kAsIs, Key(&K::edgeThinning)},
    {kParamInvertLimitColor, kOne, kBox, kAsIs, KeyFlag(&K::invert)},
    // Both hue ends again, unconverted, for hueAll; then the key goes over as one record.
    {kParamKeyHueStartThreshold, kOne, kFloat, kAsIs, SpecialStep(Special::RawHueStart)},
    {kParamKeyHueEndSoftness, kOne, kFloat, kAsIs, SpecialStep(Special::RawHueEnd)},
    {0, kOne, kNoRead, kAsIs, SpecialStep(Special::FinishKey)},
    {kParamOutput, kOne, kPopup, kAsIs, SpecialStep(Special::OutputMode)},
};

float Convert(Conversion conversion, float value) {
  switch (conversion) {
    case Conversion::Div255: return value / 255.0f;
    case Conversion::Div100: return value / 100.0f;
    case Conversion::Times001: return value * 0.01f;
    case Conversion::HueTurns: return HuePercentToTurns(value, 100.0f, 0.5f);
    case Conversion::None:
    case Conversion::DegToRad: break;
  }
  return value;
}

void Check(HostErrorCode result) {
  if (result != kNoError) throw KelvaneFault{result};
}

// The value of one read, in whichever form its reader gives.
struct ReadValue {
  float number = 0.0f;
  std::int32_t integer = 0;
  std::uint8_t flag = 0;
};

ReadValue Read(const HostInput* in, Reader reader, Conversion conversion, std::int32_t index) {
  ReadValue v;
  switch (reader) {
    case Reader::Float:
      Check(ReadFloat(in, index, &v.number));
      v.number = Convert(conversion, v.number);
      break;
    case Reader::Angle: {
      std::int32_t fixed = 0;
      Check(ReadAngle(in, index, &fixed));
      v.number = DegreesToRadians(fixed);
      break;
    }
    case Reader::Checkbox: Check(ReadCheckbox(in, index, &v.flag)); break;
    case Reader::Popup: Check(ReadPopup(in, index, &v.integer)); break;
    case Reader::None: break;
  }
  return v;
}

}  // namespace

void ConfigureRenderer(const HostInput* in, KelvaneFilterRenderer& renderer) {
  KeySettings key{};
  float rawHueStart = 0.0f;
  float rawHueEnd = 0.0f;
  for (const MappingStep& step : kMappingSteps) {
    const int reads = step.perBand ? kToneBandCount : 1;
    for (int band = 0; band < reads; ++band) {
      const ReadValue v =
          Read(in, step.reader, step.conversion, step.index + band * kBandBlockStride);
      const Destination& d = step.destination;
      if (d.tonal != nullptr) {
        (renderer.*d.tonal)(v.number);
      } else if (d.band != nullptr) {
        (renderer.*d.band)(static_cast<ToneBand>(band), v.number);
      } else if (d.keyValue != nullptr) {
        key.*d.keyValue = v.number;
      } else if (d.keyFlag != nullptr) {
        key.*d.keyFlag = v.flag;
      } else {
        switch (d.special) {
          case Special::RawHueStart: rawHueStart = v.number; break;
          case Special::RawHueEnd: rawHueEnd = v.number; break;
          case Special::FinishKey:
            key.hueAll = HueCoversCircle(key.hueStart, key.hueEnd, rawHueStart, rawHueEnd);
            renderer.SetKeySettings(key);
            break;
          case Special::OutputMode: renderer.SetOutputMode(v.integer); break;
          case Special::None: break;
        }
      }
    }
  }
}

}  // namespace kelvane

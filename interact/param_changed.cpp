// Picked colours become wheel and level values, written straight into the host's parameter
// entries and marked changed. Nothing is written when the colour cannot be read back, or
// when a gray pick would give a gamma that is not a finite number.
#include "interact/param_changed.h"

#include "engine/colour_helpers.h"
#include "interact/picked_values.h"
#include "params/param_ids.h"
#include "params/read_back.h"

namespace kelvane {
namespace {

enum class PickAction { BalanceColour, BlackPicker, GrayPicker, WhitePicker };

// What a change of one colour parameter writes. A balance colour writes the band's balance
// magnitude and angle; a picker writes one level, and a gray picker reads the band's black
// and white levels to find it.
struct PickRule {
  std::int32_t changed;
  PickAction action;
  std::int32_t written;     // balance magnitude, or the level a picker sets
  std::int32_t angle;       // balance colours only
  std::int32_t blackLevel;  // gray pickers only
  std::int32_t whiteLevel;  // gray pickers only
};

constexpr PickRule kPickRules[] = {
    {kParamBlackBalance, PickAction::BalanceColour, kParamShadowBalanceMagnitude,
     kParamShadowBalanceAngle, 0, 0},
    {kParamGrayBalance, PickAction::BalanceColour, kParamMidtoneBalanceMagnitude,
     kParamMidtoneBalanceAngle, 0, 0},
    {kParamWhiteBalance, PickAction::BalanceColour, kParamHighlightBalanceMagnitude,
     kParamHighlightBalanceAngle, 0, 0},

    {kParamMasterInputBlackPicker, PickAction::BlackPicker, kParamMasterInputBlack, 0, 0, 0},
    {kParamMasterInputGrayPicker, PickAction::GrayPicker, kParamMasterInputGray, 0,
     kParamMasterInputBlack, kParamMasterInputWhite},
    {kParamMasterInputWhitePicker, PickAction::WhitePicker, kParamMasterInputWhite, 0, 0, 0},

    {kParamShadowInputBlackPicker, PickAction::BlackPicker, kParamShadowInputBlack, 0, 0, 0},
    {kParamShadowInputGrayPicker, PickAction::GrayPicker, kParamShadowInputGray, 0,
     kParamShadowInputBlack, kParamShadowInputWhite},
    {kParamShadowInputWhitePicker, PickAction::WhitePicker, kParamShadowInputWhite, 0, 0, 0},

    {kParamMidtoneInputBlackPicker, PickAction::BlackPicker, kParamMidtoneInputBlack, 0, 0, 0},
    {kParamMidtoneInputGrayPicker, PickAction::GrayPicker, kParamMidtoneInputGray, 0,
     kParamMidtoneInputBlack, kParamMidtoneInputWhite},
    {kParamMidtoneInputWhitePicker, PickAction::WhitePicker, kParamMidtoneInputWhite, 0, 0, 0},

    {kParamHighlightInputBlackPicker, PickAction::BlackPicker, kParamHighlightInputBlack, 0, 0, 0},
    {kParamHighlightInputGrayPicker, PickAction::GrayPicker, kParamHighlightInputGray, 0,
     kParamHighlightInputBlack, kParamHighlightInputWhite},
    {kParamHighlightInputWhitePicker, PickAction::WhitePicker, kParamHighlightInputWhite, 0, 0, 0},
};

constexpr std::int32_t kChangedFlag = 1;

const PickRule* FindRule(std::int32_t changed) {
  for (const PickRule& rule : kPickRules) {
    if (rule.changed == changed) return &rule;
  }
  return nullptr;
}

void WriteFloat(ParamEntry** params, std::int32_t index, double value) {
  params[index]->u.slider.value = value;
  params[index]->idOrChangeFlags |= kChangedFlag;
}

void WriteAngle(ParamEntry** params, std::int32_t index, std::int32_t fixedDegrees) {
  params[index]->u.angle.value = fixedDegrees;
  params[index]->idOrChangeFlags |= kChangedFlag;
}

void ApplyPick(const PickRule& rule, const YCbCr8& colour, ParamEntry** params) {
  switch (rule.action) {
    case PickAction::BalanceColour: {
      const BalanceWheelValue wheel = BalanceFromChroma(colour.cb, colour.cr);
      WriteAngle(params, rule.angle, wheel.fixedAngle);
      WriteFloat(params, rule.written, static_cast<double>(wheel.magnitude));
      break;
    }
    case PickAction::BlackPicker:
    case PickAction::WhitePicker:
      WriteFloat(params, rule.written, static_cast<double>(colour.y));
      break;
    case PickAction::GrayPicker: {
      const std::optional<double> gamma =
          GrayPickGamma(colour.y, params[rule.blackLevel]->u.slider.value,
                        params[rule.whiteLevel]->u.slider.value);
      if (gamma) WriteFloat(params, rule.written, *gamma);
      break;
    }
  }
}

}  // namespace

HostErrorCode HandleParamChanged(HostInput* in, HostOutput*, ParamEntry** params,
                                 const ParamChangedExtra* extra) {
  const PickRule* rule = FindRule(extra->changedIndex);
  if (rule == nullptr) return kNoError;
  std::uint8_t argb[4] = {0, 0, 0, 0};
  const HostErrorCode result = ReadColor(in, rule->changed, argb);
  if (result != kNoError) return result;
  ApplyPick(*rule, RgbToYCbCr8(argb[1], argb[2], argb[3]), params);
  return kNoError;
}

}  // namespace kelvane

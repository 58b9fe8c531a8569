// Picked colours become wheel and level values, written straight into the host's parameter
// entries and marked changed. Nothing is written when the colour cannot be read back, or
// when a gray pick would give a gamma that is not a finite number.
#include "interact/param_changed.h"

#include "engine/colour_helpers.h"
#include "interact/picked_values.h"
#include "params/param_table.h"
#include "params/read_back.h"

namespace kelvane {
namespace {

constexpr std::int32_t kChangedFlag = 1;

// What the parameter table says a change of this parameter writes; null when nothing.
const PickRule* FindRule(std::int32_t changed) {
  const ParamRow* row = ParamRowAt(changed);
  return row != nullptr && row->pick.action != PickAction::None ? &row->pick : nullptr;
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
    case PickAction::None: break;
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
  const HostErrorCode result = ReadColor(in, extra->changedIndex, argb);
  if (result != kNoError) return result;
  ApplyPick(*rule, RgbToYCbCr8(argb[1], argb[2], argb[3]), params);
  return kNoError;
}

}  // namespace kelvane

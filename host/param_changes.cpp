#include "host/param_changes.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "params/param_table.h"

namespace kelvane::host {

ParamChangeOutcome NotifyParamChanged(HostSimulator& host, std::int32_t index,
                                      const CallAdjust& adjust) {
  ParamChangeOutcome outcome;
  outcome.call = host.NewCall();
  CallContext& call = *outcome.call;
  if (adjust) adjust(call);

  // Index 0 is the input layer; the effect's parameters follow in registration order.
  const std::size_t count = host.Registrations().size() + 1;
  std::vector<ParamEntry> entries(count);
  std::vector<ParamEntry*> array(count);
  for (std::size_t i = 0; i < count; ++i) {
    ParamEntry& entry = entries[i];
    std::memset(&entry, 0, sizeof entry);
    if (i > 0) {
      host.Params().Evaluate(std::int32_t(i), call.in.time, call.in.timeStep, call.in.timeScale,
                             &entry);
    }
    entry.idOrChangeFlags = 0;
    array[i] = &entry;
  }

  ParamChangedExtra extra{index};
  outcome.notified = true;
  outcome.code = host.Invoke(call, CmdParamChanged, array.data(), nullptr, &extra);
  for (std::size_t i = 1; i < count; ++i) {
    if (entries[i].idOrChangeFlags & 1) {
      host.Params().SetFromEntry(std::int32_t(i), entries[i]);
      outcome.updated.push_back(std::int32_t(i));
    }
  }
  return outcome;
}

ParamChangeOutcome SetParameterValue(HostSimulator& host, std::int32_t index,
                                     const std::function<void(ParamStore&)>& set,
                                     const CallAdjust& adjust) {
  const std::optional<ParamEntry> registered = host.Params().Registered(index);
  if (!registered) {
    throw std::invalid_argument("parameter " + std::to_string(index) + " is not registered");
  }
  set(host.Params());
  if ((registered->flags & ParamFlagNotifyChange) == 0) return {};
  return NotifyParamChanged(host, index, adjust);
}

ParamChangeOutcome SetSliderValue(HostSimulator& host, std::int32_t index, double value) {
  return SetParameterValue(host, index, [&](ParamStore& p) { p.SetSlider(index, value); });
}

ParamChangeOutcome SetAngleValue(HostSimulator& host, std::int32_t index, double degrees) {
  return SetParameterValue(host, index, [&](ParamStore& p) { p.SetAngleDegrees(index, degrees); });
}

ParamChangeOutcome SetColorValue(HostSimulator& host, std::int32_t index, Argb argb) {
  return SetParameterValue(host, index, [&](ParamStore& p) { p.SetColor(index, argb); });
}

ParamChangeOutcome SetPopupValue(HostSimulator& host, std::int32_t index, std::int32_t item) {
  return SetParameterValue(host, index, [&](ParamStore& p) { p.SetPopup(index, item); });
}

ParamChangeOutcome SetCheckboxValue(HostSimulator& host, std::int32_t index, bool on) {
  return SetParameterValue(host, index, [&](ParamStore& p) { p.SetCheckbox(index, on ? 1 : 0); });
}

}  // namespace kelvane::host

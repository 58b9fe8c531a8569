/*
 * Puts a new parameter value into the store and, when the parameter asks for notice, passes it
 * through the effect and back. The typed setters each wrap one store call and share
 * SetParameterValue, which stores first and notifies second, so the array the effect receives
 * already holds the new value. NotifyParamChanged then copies the flagged entries back, which
 * turns even a keyframed track into a constant.
 */
#include "host/param_changes.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "host/param_array.h"
#include "params/param_table.h"

namespace kelvane::host {

ParamChangeOutcome NotifyParamChanged(HostSimulator& host, std::int32_t index,
                                      const CallAdjust& adjust) {
  // Index 0 is the input layer; the effect's parameters follow in registration order. The
  // effect indexes the array without bounds, so it must hold every registered parameter.
  const std::size_t count = host.Registrations().size() + 1;
  if (index < 1 || std::size_t(index) >= count) {
    throw std::invalid_argument("parameter " + std::to_string(index) +
                                " is not registered (was parameter set-up run?)");
  }
  ParamChangeOutcome outcome;
  outcome.call = host.NewCall();
  CallContext& call = *outcome.call;
  // Must run before the array is built: a time or time scale changed here decides which values the
  // effect sees.
  if (adjust) adjust(call);

  ParamArray array(host.Params(), std::int32_t(count), call.in.time, call.in.timeStep,
                   call.in.timeScale);
  // During this command the first word of each entry is its change flags, not its id.
  for (std::int32_t i = 0; i < array.size(); ++i) array[i].idOrChangeFlags = 0;

  ParamChangedExtra extra{index};
  outcome.notified = true;
  outcome.code = host.Invoke(call, CmdParamChanged, array.data(), nullptr, &extra);
  // Starts at 1 because the input layer has no track in the store.
  for (std::int32_t i = 1; i < array.size(); ++i) {
    // Bit 0 alone decides; a value written without it is dropped with the array.
    if (array[i].idOrChangeFlags & 1) {
      host.Params().SetFromEntry(i, array[i]);
      outcome.updated.push_back(i);
    }
  }
  return outcome;
}

ParamChangeOutcome SetParameterValue(HostSimulator& host, std::int32_t index,
                                     const std::function<void(ParamStore&)>& set,
                                     const CallAdjust& adjust) {
  // Looked up before `set` runs, so an unknown index throws with the store untouched.
  const std::optional<ParamEntry> registered = host.Params().Registered(index);
  if (!registered) {
    throw std::invalid_argument("parameter " + std::to_string(index) + " is not registered");
  }
  set(host.Params());
  // The value is stored by now; the empty outcome has notified false and a null call.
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

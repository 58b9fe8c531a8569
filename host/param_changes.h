// "Set parameter value" as a host does it: a change to a parameter that asks for notice is
// sent to the effect as CmdParamChanged, and the values the effect writes back into the
// parameter array (entries whose change flag it set) become the parameters' new values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/host_simulator.h"

namespace kelvane::host {

struct ParamChangeOutcome {
  bool notified = false;              // CmdParamChanged was sent
  HostErrorCode code = kNoError;      // its result (0 when not sent)
  std::vector<std::int32_t> updated;  // indices whose new values the store took, ascending
  std::unique_ptr<CallContext> call;  // the CmdParamChanged call's records, when sent
};

// Sends CmdParamChanged for `index` with a parameter array evaluated at the simulator's
// time (change-flag words cleared), then stores every entry the effect flagged as changed
// (whatever the command returned). Throws std::invalid_argument for an index that is not
// registered.
ParamChangeOutcome NotifyParamChanged(HostSimulator& host, std::int32_t index,
                                      const CallAdjust& adjust = {});

// Applies `set` to the parameter store, then notifies the effect when the parameter's
// registered flags carry the notify-change bit. Throws std::invalid_argument for an index
// that is not registered.
ParamChangeOutcome SetParameterValue(HostSimulator& host, std::int32_t index,
                                     const std::function<void(ParamStore&)>& set,
                                     const CallAdjust& adjust = {});

ParamChangeOutcome SetSliderValue(HostSimulator& host, std::int32_t index, double value);
ParamChangeOutcome SetAngleValue(HostSimulator& host, std::int32_t index, double degrees);
ParamChangeOutcome SetColorValue(HostSimulator& host, std::int32_t index, Argb argb);
ParamChangeOutcome SetPopupValue(HostSimulator& host, std::int32_t index, std::int32_t item);
ParamChangeOutcome SetCheckboxValue(HostSimulator& host, std::int32_t index, bool on);

}  // namespace kelvane::host

// The render core shared by the plain and the checkout render commands.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane {

// Corrects input into output with the parameters at the call's time. Writes only the
// corrected area (from the top-left corner, never larger than either image) and, with split
// view on, the uncorrected rest copied from the input. Every temporary image and suite is
// handed back before it returns, also after a failure.
HostErrorCode RenderWorlds(HostInput* in, HostOutput* out, EffectWorld* input, EffectWorld* output);

}  // namespace kelvane

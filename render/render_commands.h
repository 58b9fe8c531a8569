// Handlers of the three render commands.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane {

HostErrorCode HandleRender(HostInput* in, HostOutput* out, ParamEntry** params,
                           EffectWorld* output);
HostErrorCode HandlePreRender(HostInput* in, HostOutput* out, PreRenderExtra* extra);
HostErrorCode HandleCheckoutRender(HostInput* in, HostOutput* out, CheckoutRenderExtra* extra);

}  // namespace kelvane

// Handler of CmdParamChanged: picked colours become wheel and level values.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane {

HostErrorCode HandleParamChanged(HostInput* in, HostOutput* out, ParamEntry** params,
                                 const ParamChangedExtra* extra);

}  // namespace kelvane

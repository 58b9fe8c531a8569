// The handler of CmdParamSetup: registers every row of the parameter table with the host.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane {

// Returns the add-parameter callback's first non-zero code, or 0 after all 104 rows, when it
// also sets the parameter count in `out`.
HostErrorCode RegisterParameters(HostInput* in, HostOutput* out);

}  // namespace kelvane

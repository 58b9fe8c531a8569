// Codes the host simulator answers when the effect misuses a callback. Chosen apart from
// the effect's own codes so that a test sees whose failure it is.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane::host {

constexpr HostErrorCode kHostErrorBadParamIndex = 1001;   // checkout of an unknown index
constexpr HostErrorCode kHostErrorNotCheckedOut = 1002;   // checkin of an entry not checked out
constexpr HostErrorCode kHostErrorBadStringTable = 1003;  // descriptor the cache cannot read
constexpr HostErrorCode kHostErrorNoCall = 1004;          // callback outside a command
constexpr HostErrorCode kHostErrorBadPosition = 1005;     // add-parameter other than appending
constexpr HostErrorCode kHostErrorBadResultRect =
    1006;  // pre-render result with right < left or bottom < top

}  // namespace kelvane::host

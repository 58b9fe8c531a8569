// Typed read-back: the only way the effect reads a parameter's value. Each call is one
// checkout and one checkin of the parameter at the current time of the call.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"

namespace kelvane {

HostErrorCode ReadCheckbox(const HostInput* in, std::int32_t index, std::uint8_t* value);
HostErrorCode ReadPopup(const HostInput* in, std::int32_t index, std::int32_t* value);
HostErrorCode ReadFloat(const HostInput* in, std::int32_t index, float* value);
HostErrorCode ReadAngle(const HostInput* in, std::int32_t index, std::int32_t* fixedDegrees);
// Writes red, green, blue into bytes 1 to 3 of an alpha-red-green-blue pixel; byte 0 stays.
HostErrorCode ReadColor(const HostInput* in, std::int32_t index, std::uint8_t argb[4]);

}  // namespace kelvane

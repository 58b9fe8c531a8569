// The codes a command returns to the host, and the effect's one exception that carries one.
// The values are the host's and fixed; each is written here only.
#pragma once

#include <cstdint>

namespace kelvane {

using HostErrorCode = std::int32_t;

constexpr HostErrorCode kNoError = 0;
constexpr HostErrorCode kOutOfMemory = 4;
constexpr HostErrorCode kUnexpectedFailure = 512;  // an exception no handler expected
constexpr HostErrorCode kNullSuiteArray = 514;     // no drawing-suite set given
constexpr HostErrorCode kSuiteError = 516;         // suite acquisition, release, bad format or depth

// Thrown by value inside a command, caught once by its handler; never crosses into the host.
struct KelvaneFault {
  HostErrorCode errorCode;
};

}  // namespace kelvane

// The codes a command returns to the host, and the effect's one exception that carries one.
// The values are the host's and fixed; each is written here only.
#pragma once

#include <cstdint>
#include <new>

namespace kelvane {

using HostErrorCode = std::int32_t;

constexpr HostErrorCode kNoError = 0;
constexpr HostErrorCode kOutOfMemory = 4;
constexpr HostErrorCode kUnexpectedFailure = 512;  // an exception no handler expected
constexpr HostErrorCode kSuiteError = 516;  // suite acquisition, release, bad format or depth

// Thrown by value inside a command, caught once by its handler; never crosses into the host.
struct KelvaneFault {
  HostErrorCode errorCode;
};

// Runs steps that return a status; whatever they throw becomes the status instead, so
// that nothing crosses into the host.
template <class Steps>
HostErrorCode StatusOf(Steps&& steps) noexcept {
  try {
    return steps();
  } catch (const KelvaneFault& fault) {
    return fault.errorCode;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kUnexpectedFailure;
  }
}

}  // namespace kelvane

// Jumping the run-time generator copy (platform/crt_random_fill.h) ahead: n draws in
// O(log n) steps, so that a part of a frame can start where a whole-frame render reaches it.
#pragma once

#include <cstdint>

#include "platform/crt_random_fill.h"

namespace platform {

// `steps` draws of the generator as one affine map: state x multiplier + increment.
struct LcgSteps {
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
};

constexpr LcgSteps LcgStepsOf(std::uint64_t steps) {
  LcgSteps total;
  LcgSteps power{kLcgMultiplier, kLcgIncrement};  // 2^k draws
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) {
      total.multiplier *= power.multiplier;
      total.increment = total.increment * power.multiplier + power.increment;
    }
    power.increment *= power.multiplier + 1;
    power.multiplier *= power.multiplier;
  }
  return total;
}

// The state after `steps` draws from `state`.
constexpr std::uint32_t LcgJump(std::uint32_t state, std::uint64_t steps) {
  const LcgSteps s = LcgStepsOf(steps);
  return state * s.multiplier + s.increment;
}

}  // namespace platform

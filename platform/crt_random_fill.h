// The fill loop of the run-time generator copy (platform/crt_random.h), compiled once per
// processor path.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"

namespace platform {

// The generator: state x kLcgMultiplier + kLcgIncrement, a value is bits 16 to 30.
constexpr std::uint32_t kLcgMultiplier = 214013u;
constexpr std::uint32_t kLcgIncrement = 2531011u;

// Writes the next count values after `state` and returns the state after the last of them.
using LcgFillFn = std::uint32_t (*)(std::uint32_t state, int* values, int count);

#define KELVANE_DECLARE_LCG_FILL(ns)                                  \
  namespace ns {                                                      \
  std::uint32_t LcgFill(std::uint32_t state, int* values, int count); \
  }
KELVANE_FOR_EACH_PATH_NAMESPACE(KELVANE_DECLARE_LCG_FILL)
#undef KELVANE_DECLARE_LCG_FILL

// Indexed by kelvane::cpu::Path.
inline constexpr LcgFillFn kLcgFill[kelvane::cpu::kPathCount] = KELVANE_PATH_TABLE(LcgFill);

}  // namespace platform

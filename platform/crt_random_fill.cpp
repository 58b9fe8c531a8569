// Compiled once per processor path, into the namespace KELVANE_PATH_NS.
#include "platform/crt_random_fill.h"
#include "platform/lcg_jump.h"

namespace platform::KELVANE_PATH_NS {

namespace {

// Sixteen interleaved copies of the generator give the same sequence without a multiply
// chain per value: copy l starts l + 1 steps ahead of the state, and each copy then steps
// sixteen draws at a time (a^16 and the matching increment).
constexpr std::uint32_t kMultiplier = kLcgMultiplier;
constexpr std::uint32_t kIncrement = kLcgIncrement;
constexpr int kLanes = 16;

struct LaneStarts {
  std::uint32_t multiplier[kLanes] = {}, increment[kLanes] = {};
  constexpr LaneStarts() {
    for (int l = 0; l < kLanes; ++l) {
      const LcgSteps j = LcgStepsOf(l + 1);
      multiplier[l] = j.multiplier;
      increment[l] = j.increment;
    }
  }
};

constexpr LaneStarts kLaneStarts{};
constexpr LcgSteps kJump = LcgStepsOf(kLanes);

}  // namespace

std::uint32_t LcgFill(std::uint32_t state, int* values, int count) {
  int i = 0;
  if (count >= kLanes) {
    std::uint32_t lane[kLanes];
    for (int l = 0; l < kLanes; ++l)
      lane[l] = state * kLaneStarts.multiplier[l] + kLaneStarts.increment[l];
    for (; i + kLanes <= count; i += kLanes) {
      for (int l = 0; l < kLanes; ++l) values[i + l] = static_cast<int>((lane[l] >> 16) & 0x7fffu);
      state = lane[kLanes - 1];
      for (int l = 0; l < kLanes; ++l) lane[l] = lane[l] * kJump.multiplier + kJump.increment;
    }
  }
  for (; i < count; ++i) {
    state = state * kMultiplier + kIncrement;
    values[i] = static_cast<int>((state >> 16) & 0x7fffu);
  }
  return state;
}

}  // namespace platform::KELVANE_PATH_NS

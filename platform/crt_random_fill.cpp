// Compiled once per processor path, into the namespace KELVANE_PATH_NS.
#include "platform/crt_random_fill.h"

#include <cstring>

#include "platform/lcg_jump.h"

namespace platform::KELVANE_PATH_NS {

namespace {

// Thirty-two interleaved copies of the generator give the same sequence without a multiply
// chain per value: copy l starts l + 1 steps ahead of the state, and each copy then steps
// thirty-two draws at a time (a^32 and the matching increment). They are vectors of the path's
// register width, whose chains of multiplies overlap (an array of copies was split by the
// compiler into pieces of every width, and scalars).
constexpr std::uint32_t kMultiplier = kLcgMultiplier;
constexpr std::uint32_t kIncrement = kLcgIncrement;
#if defined(__AVX512F__)
constexpr int kLanes = 16;
#elif defined(__AVX2__)
constexpr int kLanes = 8;
#else
constexpr int kLanes = 4;
#endif
constexpr int kCopies = 32;
constexpr int kVectors = kCopies / kLanes;

using Lanes = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));

struct CopyStarts {
  std::uint32_t multiplier[kCopies] = {}, increment[kCopies] = {};
  constexpr CopyStarts() {
    for (int l = 0; l < kCopies; ++l) {
      const LcgSteps j = LcgStepsOf(l + 1);
      multiplier[l] = j.multiplier;
      increment[l] = j.increment;
    }
  }
};

constexpr CopyStarts kCopyStarts{};
constexpr LcgSteps kJump = LcgStepsOf(kCopies);

// The draws of one vector of copies, at values.
inline void PutDraws(Lanes lanes, int* values) {
  const Lanes drawn = (lanes >> 16) & 0x7fffu;
  std::memcpy(values, &drawn, sizeof drawn);
}

}  // namespace

std::uint32_t LcgFill(std::uint32_t state, int* values, int count) {
  int i = 0;
  if (count >= kCopies) {
    Lanes copies[kVectors];  // copy kLanes v + l in lane l of vector v
    for (int v = 0; v < kVectors; ++v) {
      for (int l = 0; l < kLanes; ++l) {
        const int copy = kLanes * v + l;
        copies[v][l] = state * kCopyStarts.multiplier[copy] + kCopyStarts.increment[copy];
      }
    }
    for (;;) {
      for (int v = 0; v < kVectors; ++v) PutDraws(copies[v], values + i + kLanes * v);
      i += kCopies;
      if (i + kCopies > count) break;
      for (int v = 0; v < kVectors; ++v) copies[v] = copies[v] * kJump.multiplier + kJump.increment;
    }
    state = copies[kVectors - 1][kLanes - 1];  // the last copy made the last draw
  }
  for (; i < count; ++i) {
    state = state * kMultiplier + kIncrement;
    values[i] = static_cast<int>((state >> 16) & 0x7fffu);
  }
  return state;
}

}  // namespace platform::KELVANE_PATH_NS

/*
 * Keeps one generator state per thread, which single draws and bulk fills both advance, so the two
 * can be mixed without breaking the sequence.
 */
#include "platform/crt_random.h"

#if defined(_WIN32)
#include <cstdlib>
#endif

#include "platform/cpu_path.h"
#include "platform/crt_random_fill.h"

namespace platform {

namespace {

thread_local std::uint32_t crtState = 1;

}  // namespace

void CrtSeed(std::uint32_t seed) {
  crtState = seed;
#if defined(_WIN32)
  std::srand(seed);
#endif
}

void CrtSyncRuntime() {
#if defined(_WIN32)
  std::srand(crtState);  // the run-time's generator continues where ours stands
#endif
}

int CrtRand() {
  // Unsigned arithmetic wraps modulo 2^32. From state 1 this gives 2745024, whose bits 16 to 30
  // are 41.
  crtState = crtState * kLcgMultiplier + kLcgIncrement;
  return static_cast<int>((crtState >> 16) & 0x7fffu);
}

void CrtRandFill(int* values, int count) {
  crtState = kLcgFill[static_cast<int>(kelvane::cpu::Active())](crtState, values, count);
}

}  // namespace platform

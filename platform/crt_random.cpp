#include "platform/crt_random.h"

#if defined(_WIN32)
#include <cstdlib>
#endif

namespace platform {

#if defined(_WIN32)

void CrtSeed(std::uint32_t seed) { std::srand(seed); }
int CrtRand() { return std::rand(); }

void CrtRandFill(int* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = std::rand();
}

#else

namespace {
thread_local std::uint32_t crtState = 1;
}

void CrtSeed(std::uint32_t seed) { crtState = seed; }

int CrtRand() {
  crtState = crtState * 214013u + 2531011u;
  return static_cast<int>((crtState >> 16) & 0x7fffu);
}

void CrtRandFill(int* values, int count) {
  std::uint32_t state = crtState;
  for (int i = 0; i < count; ++i) {
    state = state * 214013u + 2531011u;
    values[i] = static_cast<int>((state >> 16) & 0x7fffu);
  }
  crtState = state;
}

#endif

}  // namespace platform

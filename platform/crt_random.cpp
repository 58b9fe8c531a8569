#include "platform/crt_random.h"

#if defined(_WIN32)
#include <cstdlib>
#endif

namespace platform {

#if defined(_WIN32)

void CrtSeed(std::uint32_t seed) { std::srand(seed); }
int CrtRand() { return std::rand(); }

#else

namespace {
thread_local std::uint32_t crtState = 1;
}

void CrtSeed(std::uint32_t seed) { crtState = seed; }

int CrtRand() {
  crtState = crtState * 214013u + 2531011u;
  return static_cast<int>((crtState >> 16) & 0x7fffu);
}

#endif

}  // namespace platform

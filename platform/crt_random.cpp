#include "platform/crt_random.h"

#if defined(_WIN32)
#include <cstdlib>
#endif

#include "platform/cpu_path.h"
#include "platform/crt_random_fill.h"

namespace platform {

namespace {

// Initial-exec: the library is dlopened, and the general-dynamic model's __tls_get_addr on
// every draw costs a call per pixel; LeakSanitizer also misreads the dynamic block glibc
// gives the main thread (it scans a garbage range and dies at exit). Four bytes fit in the
// static TLS glibc keeps spare for dlopened libraries.
#if defined(__ELF__)
#define KELVANE_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define KELVANE_STATIC_TLS
#endif

thread_local std::uint32_t crtState KELVANE_STATIC_TLS = 1;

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

/*
 * Without the kernels compiled in, the answer is false on any CPU; otherwise a thread-safe static
 * caches it.
 */
#include "engine/simd/cpu_features.h"

namespace kelvane::simd {

bool CpuHasAvx2Fma() {
#if KELVANE_SIMD_AVX2_KERNELS
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace kelvane::simd

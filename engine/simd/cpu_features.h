// Which vector kernels this process may use.
#pragma once

#include <cstdint>  // defines __GLIBC__ on glibc

namespace kelvane::simd {

// The kernels reproduce glibc's own atan2f and powf; they are built only for x86-64 glibc.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(_WIN32)
#define KELVANE_SIMD_AVX2_KERNELS 1
#else
#define KELVANE_SIMD_AVX2_KERNELS 0
#endif

// AVX2 and FMA present (checked once). Also what makes glibc pick its FMA powf, which the
// powf kernel's safety margin was measured against.
bool CpuHasAvx2Fma();

}  // namespace kelvane::simd

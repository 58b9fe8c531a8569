#include "engine/simd/simd_math.h"

#include <cmath>

#include "engine/simd/cpu_features.h"
#if KELVANE_SIMD_AVX2_KERNELS
#include "engine/simd/atan2f_avx2.h"
#include "engine/simd/powf_avx2.h"
#endif

namespace kelvane::simd {

bool SimdMathAvailable() { return CpuHasAvx2Fma(); }

void Atan2fRow(const float* y, const float* x, float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (SimdMathAvailable()) {
    Atan2fRowAvx2(y, x, out, n);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) out[i] = atan2f(y[i], x[i]);
}

void PowfRow(const float* base, float exponent, float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (SimdMathAvailable()) {
    PowfRowAvx2(base, exponent, out, n);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) out[i] = powf(base[i], exponent);
}

}  // namespace kelvane::simd

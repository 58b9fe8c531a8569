#include "engine/simd/simd_math.h"

#include <cmath>

#include "engine/simd/cpu_features.h"
#if KELVANE_SIMD_AVX2_KERNELS
#include <xmmintrin.h>

#include "engine/simd/atan2f_avx2.h"
#include "engine/simd/powf_avx2.h"
#endif

namespace kelvane::simd {

#if KELVANE_SIMD_AVX2_KERNELS
namespace {

// The kernels assume round-to-nearest with subnormals kept; a host may have changed the
// floating-point mode (flush-to-zero, denormals-are-zero, other rounding), and then only the
// run-time's own functions give its results.
bool DefaultFloatMode() {
  constexpr unsigned kModeBits = 0x6000u /* rounding */ | 0x8000u /* FTZ */ | 0x0040u /* DAZ */;
  return (_mm_getcsr() & kModeBits) == 0;
}

}  // namespace
#endif

bool SimdMathAvailable() { return CpuHasAvx2Fma(); }

MathKernels CurrentMathKernels() {
#if KELVANE_SIMD_AVX2_KERNELS
  if (SimdMathAvailable() && DefaultFloatMode()) return MathKernels::Vector;
#endif
  return MathKernels::Library;
}

void Atan2fRow(const float* y, const float* x, float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (SimdMathAvailable() && DefaultFloatMode()) {
    Atan2fRowAvx2(y, x, out, n);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) out[i] = atan2f(y[i], x[i]);
}

void PowfRow(const float* base, float exponent, float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (SimdMathAvailable() && DefaultFloatMode()) {
    PowfRowAvx2(base, exponent, out, n);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) out[i] = powf(base[i], exponent);
}

void Atan2fRowWhere(const float* y, const float* x, const bool* wanted, float* out, int n) {
  Atan2fRowWhere(CurrentMathKernels(), y, x, wanted, out, n);
}

void Atan2fRowWhere(MathKernels kernels, const float* y, const float* x, const bool* wanted,
                    float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (kernels == MathKernels::Vector) {
    Atan2fRowWhereAvx2(y, x, wanted, out, n);
    return;
  }
#else
  (void)kernels;
#endif
  for (int i = 0; i < n; ++i)
    if (wanted[i]) out[i] = atan2f(y[i], x[i]);
}

void PowfRowWhere(const float* base, float exponent, const bool* wanted, float* out, int n) {
  PowfRowWhere(CurrentMathKernels(), base, exponent, wanted, out, n);
}

void PowfRowWhere(MathKernels kernels, const float* base, float exponent, const bool* wanted,
                  float* out, int n) {
#if KELVANE_SIMD_AVX2_KERNELS
  if (kernels == MathKernels::Vector) {
    PowfRowWhereAvx2(base, exponent, wanted, out, n);
    return;
  }
#else
  (void)kernels;
#endif
  for (int i = 0; i < n; ++i)
    if (wanted[i]) out[i] = powf(base[i], exponent);
}

}  // namespace kelvane::simd

// The maths rows of the per-path block kernels: the row forms of the correctly rounded powf and
// atan2f for the instruction set this copy is compiled for. Every form gives the scalar
// functions' bits, so every processor path, build and run-time computes the same values. For
// the per-path sources only.
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "path_math.h belongs to the sources compiled once per processor path"
#endif

#include <cstdint>

#include "engine/simd/math_rows.h"

namespace kelvane::KELVANE_PATH_NS {
namespace {

// out[j] = base[j] to the power exponent where wanted[j]; other elements of out are left
// unspecified.
inline void PowfWhere(const float* base, float exponent, const bool* wanted, float* out,
                      std::int32_t n) {
#if defined(__AVX512F__)
  simd::PowfRowWhereAvx512(base, exponent, wanted, out, n);
#elif defined(__AVX2__)
  simd::PowfRowWhereAvx2(base, exponent, wanted, out, n);
#else
  simd::PowfRowWhereBaseline(base, exponent, wanted, out, n);
#endif
}

// out[j] = the angle of (x[j], y[j]) where wanted[j]; other elements are left unspecified.
inline void Atan2fWhere(const float* y, const float* x, const bool* wanted, float* out,
                        std::int32_t n) {
#if defined(__AVX512F__)
  simd::Atan2fRowWhereAvx512(y, x, wanted, out, n);
#elif defined(__AVX2__)
  simd::Atan2fRowWhereAvx2(y, x, wanted, out, n);
#else
  simd::Atan2fRowWhereBaseline(y, x, wanted, out, n);
#endif
}

}  // namespace
}  // namespace kelvane::KELVANE_PATH_NS

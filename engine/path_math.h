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

// A powf row's exponent prepared for this path's PowfWhere, once for many calls.
inline void PreparePowf(float exponent, simd::PowfPrepared& row) {
#if defined(__AVX512F__)
  simd::PreparePowfAvx512(exponent, row);
#elif defined(__AVX2__)
  simd::PreparePowfAvx2(exponent, row);
#else
  simd::PreparePowfBaseline(exponent, row);
#endif
}

// out[j] = base[j] to the power of row's exponent where wanted[j]; other elements of out are
// left unspecified.
inline void PowfWhere(const simd::PowfPrepared& row, const float* base, const bool* wanted,
                      float* out, std::int32_t n) {
#if defined(__AVX512F__)
  simd::PowfPreparedAvx512(row, base, wanted, out, n);
#elif defined(__AVX2__)
  simd::PowfPreparedAvx2(row, base, wanted, out, n);
#else
  simd::PowfPreparedBaseline(row, base, wanted, out, n);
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

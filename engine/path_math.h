// The maths rows of the per-path block kernels. The functions are correctly rounded, so every
// processor path, build and run-time computes the same bits. For the per-path sources only.
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "path_math.h belongs to the sources compiled once per processor path"
#endif

#include <cstdint>

#include "engine/crmath/crmath.h"

namespace kelvane::KELVANE_PATH_NS {
namespace {

// out[j] = x^exponent of base[j] where wanted[j]; other elements of out are left as they are.
inline void PowfWhere(const float* base, float exponent, const bool* wanted, float* out,
                      std::int32_t n) {
  for (std::int32_t j = 0; j < n; ++j)
    if (wanted[j]) out[j] = crmath::Powf(base[j], exponent);
}

// out[j] = the angle of (x[j], y[j]) where wanted[j]; other elements are left as they are.
inline void Atan2fWhere(const float* y, const float* x, const bool* wanted, float* out,
                        std::int32_t n) {
  for (std::int32_t j = 0; j < n; ++j)
    if (wanted[j]) out[j] = crmath::Atan2f(y[j], x[j]);
}

}  // namespace
}  // namespace kelvane::KELVANE_PATH_NS

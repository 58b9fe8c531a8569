// The maths rows of one processor path: compiled once per path (cmake/KelvaneCpuPaths.cmake),
// the vector width following that path's instruction-set flags.
#include "engine/simd/math_rows.h"

#include "engine/simd/math_kernels.h"

namespace kelvane::KELVANE_PATH_NS {

void PreparePowf(float exponent, simd::PowfPrepared& row) { simd::PreparePowRow(exponent, row); }

int PowfWhere(const simd::PowfPrepared& row, const float* base, const bool* wanted, float* out,
              int n) {
  return simd::PowfPreparedImpl(row, base, wanted, out, n);
}

int Atan2fWhere(const float* y, const float* x, const bool* wanted, float* out, int n) {
  return simd::Atan2fRowImpl(y, x, wanted, out, n);
}

}  // namespace kelvane::KELVANE_PATH_NS

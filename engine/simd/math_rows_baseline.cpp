// The row forms for one instruction set (compiled with its flags, see CMakeLists.txt).
#include "engine/simd/math_kernels.h"
#include "engine/simd/math_rows.h"

namespace kelvane::simd {

// Forwards each baseline call to a shared row kernel, with a null mask standing for every element,
// and hands back the kernel's count of scalar calls unchanged.
int PowfRowBaseline(const float* base, float exponent, float* out, int n) {
  return PowfRowImpl(base, exponent, nullptr, out, n);
}
int PowfRowWhereBaseline(const float* base, float exponent, const bool* wanted, float* out, int n) {
  return PowfRowImpl(base, exponent, wanted, out, n);
}
// Must run before PowfPreparedBaseline reads row, and again for a new exponent, since the tables
// hold products with the old one.
void PreparePowfBaseline(float exponent, PowfPrepared& row) { PreparePowRow(exponent, row); }
int PowfPreparedBaseline(const PowfPrepared& row, const float* base, const bool* wanted, float* out,
                         int n) {
  return PowfPreparedImpl(row, base, wanted, out, n);
}
int Atan2fRowBaseline(const float* y, const float* x, float* out, int n) {
  return Atan2fRowImpl(y, x, nullptr, out, n);
}
// With out aliasing y or x, inputs at unwanted positions may be lost too, as out is unspecified
// there.
int Atan2fRowWhereBaseline(const float* y, const float* x, const bool* wanted, float* out, int n) {
  return Atan2fRowImpl(y, x, wanted, out, n);
}

}  // namespace kelvane::simd

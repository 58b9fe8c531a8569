// glibc's float atan2f, 8 lanes at a time, bit for bit. Only on x86-64 glibc builds, and only
// to be called when CpuHasAvx2Fma().
#pragma once

namespace kelvane::simd {

// out[i] = atan2f(y[i], x[i]); returns how many elements went to the C run-time instead
// (zeros, subnormals, infinities, not-a-numbers, x == 1, ratios beyond about 2^+-20).
int Atan2fRowAvx2(const float* y, const float* x, float* out, int n);

// out[i] = atan2f(y[i], x[i]) where wanted[i]; other elements of out are unspecified.
// Returns how many elements went to the C run-time.
int Atan2fRowWhereAvx2(const float* y, const float* x, const bool* wanted, float* out, int n);

}  // namespace kelvane::simd

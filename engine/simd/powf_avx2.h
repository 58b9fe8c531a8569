// glibc's powf for a row sharing one exponent, 8 lanes at a time, bit for bit. Only on x86-64
// glibc builds, and only to be called when CpuHasAvx2Fma().
#pragma once

namespace kelvane::simd {

// The kernel computes x^y in double to a relative error near 2^-44 and rounds it to float.
// Where that double lies within this fraction of a float ulp of a rounding midpoint, glibc's
// own (less accurate) result may round the other way, so the element goes to powf instead.
// glibc's FMA powf was seen at most 2^-8.16 ulp from a midpoint where it rounded differently
// from the correctly rounded result (over 6e9 samples); the margin leaves a factor of 3.6.
inline constexpr double kPowfMidpointMarginUlp = 1.0 / 64.0;

// glibc's error grows with the exponent's size (0.056 ulp from a midpoint was seen at -16796);
// rows with a larger |exponent| (or a non-finite one) go to powf entirely.
inline constexpr float kPowfMaxVectorExponent = 64.0f;

// out[i] = powf(base[i], exponent); returns how many elements went to powf instead.
int PowfRowAvx2(const float* base, float exponent, float* out, int n);

}  // namespace kelvane::simd

// glibc's powf for a row sharing one exponent, 16 lanes at a time, bit for bit. Only on x86-64
// glibc builds, and only to be called when CpuHasAvx2Fma().
#pragma once

namespace kelvane::simd {

// The kernel computes x^y in double and rounds it to float. Its relative error before that
// rounding is below 2^-39.8 from 2^f plus (ln 2) |y log2 m| 2^-35.8 from log2 m (|log2 m| <= 1/2),
// i.e. below 2^-11.2 float ulp for |y| <= 4, 2^-10.3 up to 8 and 2^-7.3 at 64. Where that double
// lies within a margin of a float rounding midpoint, glibc's own (less accurate) result may round
// the other way, so the element goes to powf instead. glibc's FMA powf error, measured as the
// largest distance from a midpoint at which it still rounded differently from the correctly
// rounded result (1.2e10 samples), is about 2^-9.2 ulp for |exponent| < 4 and grows with
// |exponent|: 2^-7.5 at 8..16, 2^-5.9 at 32..64. The margin, max(1/64, |exponent| / 256) ulp,
// stays at least 3 times above the two errors together (7 times for |exponent| < 4).
inline constexpr double kPowfMidpointMarginUlp = 1.0 / 64.0;
inline constexpr double kPowfMarginUlpPerExponent = 1.0 / 256.0;

// Rows with a larger |exponent| (or a non-finite one) go to powf entirely.
inline constexpr float kPowfMaxVectorExponent = 64.0f;

// out[i] = powf(base[i], exponent); returns how many elements went to powf instead.
int PowfRowAvx2(const float* base, float exponent, float* out, int n);

// out[i] = powf(base[i], exponent) where wanted[i]; other elements of out are unspecified.
// Returns how many elements went to powf.
int PowfRowWhereAvx2(const float* base, float exponent, const bool* wanted, float* out, int n);

}  // namespace kelvane::simd

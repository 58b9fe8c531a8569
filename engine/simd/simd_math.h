// Row versions of atan2f and powf for the correction's fast path. Each gives, element for
// element, exactly what the C run-time's atan2f / powf give on this build; on CPUs with AVX2
// and FMA under glibc they use 8-lane kernels, elsewhere they simply loop over the C run-time.
#pragma once

namespace kelvane::simd {

// True when the rows below run on the vector kernels (Linux glibc build, AVX2 and FMA).
bool SimdMathAvailable();

// Which implementation the row functions take. Deciding it reads the floating-point mode,
// which costs about as much as a short row call, so a caller with many calls in a row of
// work decides once (the mode does not change inside it) and passes the choice on.
enum class MathKernels : bool { Library, Vector };
MathKernels CurrentMathKernels();

// out[i] = atan2f(y[i], x[i]). out may alias y or x exactly (same pointer), not partially.
void Atan2fRow(const float* y, const float* x, float* out, int n);

// out[i] = powf(base[i], exponent). out may alias base exactly.
void PowfRow(const float* base, float exponent, float* out, int n);

// The same for the elements where wanted[i] is true; the other elements of out are left
// unspecified. Cheaper than packing when the wanted elements come in runs. out must not
// alias the inputs.
void Atan2fRowWhere(const float* y, const float* x, const bool* wanted, float* out, int n);
void PowfRowWhere(const float* base, float exponent, const bool* wanted, float* out, int n);
void Atan2fRowWhere(MathKernels kernels, const float* y, const float* x, const bool* wanted,
                    float* out, int n);
void PowfRowWhere(MathKernels kernels, const float* base, float exponent, const bool* wanted,
                  float* out, int n);

}  // namespace kelvane::simd

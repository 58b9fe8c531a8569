// Row forms of crmath::Powf and crmath::Atan2f for each instruction set; every form gives the
// scalar function's bits. A caller picks the form the processor supports (the AVX2 forms need
// AVX2 and FMA, the AVX-512 forms AVX-512 F, BW, DQ and VL). Each returns how many elements it
// handed to the scalar function.
#pragma once

namespace kelvane::simd {

// out[i] = Powf(base[i], exponent); out may alias base exactly.
// The *Where forms compute only the elements with wanted[i] set; the others of out are
// left unspecified.
int PowfRowBaseline(const float* base, float exponent, float* out, int n);
int PowfRowAvx2(const float* base, float exponent, float* out, int n);
int PowfRowAvx512(const float* base, float exponent, float* out, int n);
int PowfRowWhereBaseline(const float* base, float exponent, const bool* wanted, float* out, int n);
int PowfRowWhereAvx2(const float* base, float exponent, const bool* wanted, float* out, int n);
int PowfRowWhereAvx512(const float* base, float exponent, const bool* wanted, float* out, int n);

// out[i] = Atan2f(y[i], x[i]); out may alias y or x exactly.
int Atan2fRowBaseline(const float* y, const float* x, float* out, int n);
int Atan2fRowAvx2(const float* y, const float* x, float* out, int n);
int Atan2fRowAvx512(const float* y, const float* x, float* out, int n);
int Atan2fRowWhereBaseline(const float* y, const float* x, const bool* wanted, float* out, int n);
int Atan2fRowWhereAvx2(const float* y, const float* x, const bool* wanted, float* out, int n);
int Atan2fRowWhereAvx512(const float* y, const float* x, const bool* wanted, float* out, int n);

}  // namespace kelvane::simd

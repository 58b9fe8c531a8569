// Row forms of crmath::Powf and crmath::Atan2f for each instruction set; every form gives the
// scalar function's bits. A caller picks the form the processor supports (the AVX2 forms need
// AVX2 and FMA, the AVX-512 forms AVX-512 F, BW, DQ and VL). Each returns how many elements it
// handed to the scalar function.
#pragma once

#include <cstdint>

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

// A powf row's exponent prepared once (its checks, the rounding test's margin, the tables with
// the exponent folded in) for many calls: PreparePowf* fills it, and the PowfPrepared* forms of
// the same instruction set take it in place of the exponent (wanted may be null: every
// element). Plain doubles, read unaligned, so it may live on any stack.
struct PowfPrepared {
  float exponent;
  bool scalarOnly;  // every element by the scalar function
  bool positiveExponent;
  bool integerExponent;
  bool oddExponent;
  std::int64_t marginUnits;
  double yLog2p1Series[7];
  double yLog2C[16];
};
void PreparePowfBaseline(float exponent, PowfPrepared& row);
void PreparePowfAvx2(float exponent, PowfPrepared& row);
void PreparePowfAvx512(float exponent, PowfPrepared& row);
int PowfPreparedBaseline(const PowfPrepared& row, const float* base, const bool* wanted, float* out,
                         int n);
int PowfPreparedAvx2(const PowfPrepared& row, const float* base, const bool* wanted, float* out,
                     int n);
int PowfPreparedAvx512(const PowfPrepared& row, const float* base, const bool* wanted, float* out,
                       int n);

// out[i] = Atan2f(y[i], x[i]); out may alias y or x exactly.
int Atan2fRowBaseline(const float* y, const float* x, float* out, int n);
int Atan2fRowAvx2(const float* y, const float* x, float* out, int n);
int Atan2fRowAvx512(const float* y, const float* x, float* out, int n);
int Atan2fRowWhereBaseline(const float* y, const float* x, const bool* wanted, float* out, int n);
int Atan2fRowWhereAvx2(const float* y, const float* x, const bool* wanted, float* out, int n);
int Atan2fRowWhereAvx512(const float* y, const float* x, const bool* wanted, float* out, int n);

}  // namespace kelvane::simd

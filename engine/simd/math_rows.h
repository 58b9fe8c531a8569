// Row forms of crmath::Powf and crmath::Atan2f, compiled once per processor path
// (math_rows.cpp, into each path's namespace, platform/cpu_path.h); every form gives the scalar
// function's bits, so the path changes only the speed. Each returns how many elements it handed
// to the scalar function.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"

namespace kelvane::simd {

// A powf row's exponent prepared once (its checks, the rounding test's margin, the tables with
// the exponent folded in) for many calls: a path's PreparePowf fills it, and the same path's
// PowfWhere takes it in place of the exponent. Plain doubles, read unaligned, so it may live on
// any stack.
struct PowfPrepared {
  float exponent;
  bool scalarOnly;  // every element by the scalar function
  bool positiveExponent;
  bool integerExponent;
  bool oddExponent;
  std::int64_t marginUnits;
  double yLogSeries[7];  // y times the log series' coefficients of the path's core
  double yLog2C[64];     // y times the table core's log2 c (16 or 64 entries)
};
}  // namespace kelvane::simd

namespace kelvane {

// PowfWhere: out[i] = Powf(base[i], row's exponent) where wanted[i] (every element when wanted
// is null); the other elements of out are left unspecified. out may alias base exactly.
// Atan2fWhere: out[i] = Atan2f(y[i], x[i]) likewise; out may alias y or x exactly.
#define KELVANE_DECLARE_MATH_ROWS(ns)                                                             \
  namespace ns {                                                                                  \
  void PreparePowf(float exponent, simd::PowfPrepared& row);                                      \
  int PowfWhere(const simd::PowfPrepared& row, const float* base, const bool* wanted, float* out, \
                int n);                                                                           \
  int Atan2fWhere(const float* y, const float* x, const bool* wanted, float* out, int n);         \
  }
KELVANE_FOR_EACH_PATH_NAMESPACE(KELVANE_DECLARE_MATH_ROWS)
#undef KELVANE_DECLARE_MATH_ROWS

}  // namespace kelvane

// The maths rows of every processor path in one table, for the tests and benchmarks that
// compare them (the engine's per-path kernels call their own path's rows directly), with the
// unprepared forms made from the prepared ones as the engine's callers use them.
#pragma once

#include "engine/simd/math_rows.h"
#include "platform/cpu_path.h"

namespace kelvane::testing {

// The row functions of one path.
struct MathRows {
  int (*powf)(const float* base, float exponent, float* out, int n);
  int (*powfWhere)(const float* base, float exponent, const bool* wanted, float* out, int n);
  void (*preparePowf)(float exponent, simd::PowfPrepared& row);
  int (*powfPrepared)(const simd::PowfPrepared& row, const float* base, const bool* wanted,
                      float* out, int n);
  int (*atan2f)(const float* y, const float* x, float* out, int n);
  int (*atan2fWhere)(const float* y, const float* x, const bool* wanted, float* out, int n);
};

template <void (*Prepare)(float, simd::PowfPrepared&),
          int (*Where)(const simd::PowfPrepared&, const float*, const bool*, float*, int)>
int PowfRowWhereOf(const float* base, float exponent, const bool* wanted, float* out, int n) {
  simd::PowfPrepared row;
  Prepare(exponent, row);
  return Where(row, base, wanted, out, n);
}

template <void (*Prepare)(float, simd::PowfPrepared&),
          int (*Where)(const simd::PowfPrepared&, const float*, const bool*, float*, int)>
int PowfRowOf(const float* base, float exponent, float* out, int n) {
  return PowfRowWhereOf<Prepare, Where>(base, exponent, nullptr, out, n);
}

template <int (*Where)(const float*, const float*, const bool*, float*, int)>
int Atan2fRowOf(const float* y, const float* x, float* out, int n) {
  return Where(y, x, nullptr, out, n);
}

#define KELVANE_MATH_ROWS_OF_(ns, ...)                     \
  MathRows{PowfRowOf<ns::PreparePowf, ns::PowfWhere>,      \
           PowfRowWhereOf<ns::PreparePowf, ns::PowfWhere>, \
           ns::PreparePowf,                                \
           ns::PowfWhere,                                  \
           Atan2fRowOf<ns::Atan2fWhere>,                   \
           ns::Atan2fWhere},
inline constexpr MathRows kMathRows[cpu::kPathCount] = {KELVANE_CPU_PATHS(KELVANE_MATH_ROWS_OF_)};
#undef KELVANE_MATH_ROWS_OF_

// The rows of `path`; the caller makes sure the processor runs it (cpu::Supported).
inline const MathRows& MathRowsFor(cpu::Path path) { return kMathRows[static_cast<int>(path)]; }

}  // namespace kelvane::testing
